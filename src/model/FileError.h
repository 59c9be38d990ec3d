// The one exception type of the core: every I/O or format failure ends the user's
// operation with it. It names the file, what was being done, and why it failed.
#pragma once

#include <stdexcept>
#include <string>

namespace yax {

class FileError : public std::runtime_error {
public:
    FileError(std::string file, std::string operation, std::string reason);

    const std::string& file() const { return file_; }
    const std::string& operation() const { return operation_; }
    const std::string& reason() const { return reason_; }

private:
    std::string file_;
    std::string operation_;
    std::string reason_;
};

// Throws FileError with the text of the current errno as the reason.
[[noreturn]] void throwSystemError(const std::string& file, const std::string& operation);

}  // namespace yax
