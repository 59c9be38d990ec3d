/*
 * Registers itself as the core's reporter for its lifetime and passes each message on as a box.
 */
#include "DialogReporter.h"

#include <QString>

#include "Dialogs.h"

namespace yaxui {

DialogReporter::DialogReporter() : previous_(yax::setReporter(this)) {}
// Puts the earlier reporter back, so nested reporters have to be destroyed in reverse order of
// creation.
DialogReporter::~DialogReporter() { yax::setReporter(previous_); }

void DialogReporter::show(const yax::Message& message) {
    const QString text = QString::fromStdString(message.text);
    const QString caption = QString::fromStdString(message.caption);
    switch (message.kind) {
        case yax::MessageKind::Information:
            dialogs().information(text, message.helpContext);
            break;
        // The help context is not passed on for these kinds.
        case yax::MessageKind::Plain:
        case yax::MessageKind::Problem:
        case yax::MessageKind::DebugReport:
            dialogs().plain(text, caption);
            break;
    }
}

}  // namespace yaxui
