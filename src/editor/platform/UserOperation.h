// The edge of a user operation: a file error thrown by the core ends the operation and is
// shown in one error box; the program goes on.
#pragma once

#include <QString>
#include <utility>

#include "Dialogs.h"
#include "FileError.h"

namespace yaxui {

inline void showFileError(const yax::FileError& error) {
    dialogs().error(QString::fromStdString(error.what()));
}

// Runs an operation; returns false when a file error ended it.
template <class Operation>
bool runUserOperation(Operation&& operation) {
    try {
        std::forward<Operation>(operation)();
        return true;
    } catch (const yax::FileError& error) {
        showFileError(error);
        return false;
    }
}

}  // namespace yaxui
