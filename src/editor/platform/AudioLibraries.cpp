#include "AudioLibraries.h"

#include <dlfcn.h>

#include <QStringList>
#include <mutex>

namespace yaxui {

namespace {

// The run-time names of the versions whose interface the players use.
QStringList sdlNames{"libSDL2-2.0.so.0"};
QStringList fluidSynthNames{"libfluidsynth.so.3", "libfluidsynth.so.2"};

template <class Table>
struct Loaded {
    std::once_flag once;
    Table table;
    bool ok = false;
    QString whyNot;
};

// Opens the first of `names` that loads and looks up each function of the table; the library
// stays loaded for the rest of the run.
template <class Table, class Bind>
const Table* load(Loaded<Table>& loaded, const QStringList& names, const char* what, Bind bind,
                  QString* whyNot) {
    std::call_once(loaded.once, [&] {
        QString errors;
        void* handle = nullptr;
        for (const QString& name : names) {
            handle = ::dlopen(name.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
            if (handle) break;
            if (const char* error = ::dlerror()) errors = QString::fromLocal8Bit(error);
        }
        if (!handle) {
            loaded.whyNot = QStringLiteral("the %1 library could not be loaded (%2)").arg(what, errors);
            return;
        }
        const char* missing = bind(handle, loaded.table);
        if (missing) {
            loaded.whyNot = QStringLiteral("the %1 library has no %2").arg(what, missing);
            ::dlclose(handle);
            return;
        }
        loaded.ok = true;
    });
    if (!loaded.ok && whyNot) *whyNot = loaded.whyNot;
    return loaded.ok ? &loaded.table : nullptr;
}

// Looks each function up by its own name; returns the first one missing, or null.
#define YAX_BIND_FUNCTION(name)                                                  \
    table.name = reinterpret_cast<decltype(table.name)>(::dlsym(handle, #name)); \
    if (!table.name) return #name;

const char* bindSdl(void* handle, SdlLibrary& table) {
    YAX_SDL_FUNCTIONS(YAX_BIND_FUNCTION)
    return nullptr;
}

const char* bindFluidSynth(void* handle, FluidSynthLibrary& table) {
    YAX_FLUIDSYNTH_FUNCTIONS(YAX_BIND_FUNCTION)
    return nullptr;
}

Loaded<SdlLibrary>& loadedSdl() {
    static Loaded<SdlLibrary> loaded;
    return loaded;
}

Loaded<FluidSynthLibrary>& loadedFluidSynth() {
    static Loaded<FluidSynthLibrary> loaded;
    return loaded;
}

}  // namespace

const SdlLibrary* sdlLibrary(QString* whyNot) { return load(loadedSdl(), sdlNames, "SDL2", bindSdl, whyNot); }

const FluidSynthLibrary* fluidSynthLibrary(QString* whyNot) {
    return load(loadedFluidSynth(), fluidSynthNames, "FluidSynth", bindFluidSynth, whyNot);
}

void setAudioLibraryNames(QStringList sdl, QStringList fluidSynth) {
    sdlNames = std::move(sdl);
    fluidSynthNames = std::move(fluidSynth);
}

}  // namespace yaxui
