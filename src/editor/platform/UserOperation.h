// The edge of a user operation: a file error thrown by the core ends the operation and is
// shown in one error box; the program goes on. Running out of memory, or any other exception
// a handler lets through, ends the operation the same way instead of the program.
#pragma once

#include <QString>
#include <exception>
#include <new>
#include <utility>

#include "Dialogs.h"
#include "FileError.h"

namespace yaxui {

inline void showFileError(const yax::FileError& error) {
    dialogs().error(QString::fromStdString(error.what()));
}

inline const char* const kOutOfMemory = "There is not enough memory to finish this operation.";

// Runs an operation; returns false when an error ended it.
template <class Operation>
bool runUserOperation(Operation&& operation) {
    try {
        std::forward<Operation>(operation)();
        return true;
    } catch (const yax::FileError& error) {
        showFileError(error);
    } catch (const std::bad_alloc&) {
        dialogs().error(kOutOfMemory);
    } catch (const std::exception& error) {
        dialogs().error(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        dialogs().error("The operation failed.");
    }
    return false;
}

// A slot that runs `operation` at the edge of a user operation.
template <class Operation>
auto userOperation(Operation operation) {
    return [operation] { runUserOperation(operation); };
}

}  // namespace yaxui
