#include "LoadedLibrary.h"

#include <dlfcn.h>

namespace yax {

LoadedLibrary::LoadedLibrary(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        handle_ = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (handle_) {
            name_ = name;
            return;
        }
    }
    // Named as the first, most usual name; the system says what it missed last.
    name_ = names.size() ? *names.begin() : "";
    const char* error = ::dlerror();
    whyNot_ = "the library " + name_ + " cannot be loaded" + (error ? std::string(" (") + error + ")" : "");
}

void* LoadedLibrary::symbol(const char* name) {
    if (!handle_) return nullptr;
    void* found = ::dlsym(handle_, name);
    if (!found && whyNot_.empty()) whyNot_ = "the library " + name_ + " has no " + name;
    return found;
}

}  // namespace yax
