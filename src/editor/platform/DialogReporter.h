// The core's messages shown in the editor's boxes: information boxes, plain boxes, the
// "Problem" box and the error report box all go to the dialogs in force.
#pragma once

#include "Reporter.h"

namespace yaxui {

class DialogReporter : public yax::Reporter {
public:
    DialogReporter();
    ~DialogReporter() override;
    DialogReporter(const DialogReporter&) = delete;
    DialogReporter& operator=(const DialogReporter&) = delete;
    void show(const yax::Message& message) override;

private:
    yax::Reporter* previous_;
};

}  // namespace yaxui
