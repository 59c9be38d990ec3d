/*
 * Composes one message from the three parts of a failure, and turns errno into an exception that
 * carries them.
 */
#include "FileError.h"

#include <cerrno>
#include <cstring>

#include "TextUtil.h"

namespace yax {

static std::string composeMessage(const std::string& file, const std::string& operation,
                                  const std::string& reason) {
    return escapeControlCharacters("Cannot " + operation + " \"" + file + "\": " + reason);
}

// The base is initialised before the members, so the message is composed while the three strings
// still hold their text.
FileError::FileError(std::string file, std::string operation, std::string reason)
    : std::runtime_error(composeMessage(file, operation, reason)),
      file_(std::move(file)),
      operation_(std::move(operation)),
      reason_(std::move(reason)) {}

void throwSystemError(const std::string& file, const std::string& operation) {
    // Copied first, since the string work below may change errno.
    const int error = errno;
    throw FileError(file, operation, std::strerror(error));
}

}  // namespace yax
