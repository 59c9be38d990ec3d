// A C library the core needs for one rarely used task (zip archives, high-quality resampling),
// loaded by its file name when that task first runs rather than when the program starts:
// loading such a library, with what it brings in turn (libzip brings a cryptography library),
// costs every start of every program a few milliseconds.
#pragma once

#include <initializer_list>
#include <string>

namespace yax {

class LoadedLibrary {
public:
    // The first of `names` that loads; it stays loaded for the life of the process.
    explicit LoadedLibrary(std::initializer_list<const char*> names);
    bool loaded() const { return handle_ != nullptr; }
    // Why the library or one of its functions is missing, as a reason for a FileError.
    const std::string& whyNot() const { return whyNot_; }

    // Points `function` at the library's function `name`; false when it has none.
    template <class Function>
    bool bind(Function& function, const char* name) {
        function = reinterpret_cast<Function>(symbol(name));
        return function != nullptr;
    }

private:
    void* symbol(const char* name);
    void* handle_ = nullptr;
    std::string name_;  // the one loaded, or the first tried
    std::string whyNot_;
};

}  // namespace yax
