// The audio libraries, SDL2 (the output, WAV reading) and FluidSynth (songs), loaded when sound
// or music is first needed instead of when the program starts: the editor neither pays for
// them at start nor needs them to run. Each is loaded once; when it cannot be, the players
// stay silent and say why. The players call the libraries only through these tables.
#pragma once

#include <SDL.h>
#include <fluidsynth.h>

#include <QString>
#include <QStringList>

namespace yaxui {

// clang-format off
#define YAX_SDL_FUNCTIONS(F) \
    F(SDL_GetError) F(SDL_SetHint) F(SDL_InitSubSystem) F(SDL_QuitSubSystem) \
    F(SDL_OpenAudioDevice) F(SDL_CloseAudioDevice) F(SDL_PauseAudioDevice) \
    F(SDL_LockAudioDevice) F(SDL_UnlockAudioDevice) \
    F(SDL_RWFromConstMem) F(SDL_LoadWAV_RW) F(SDL_FreeWAV) F(SDL_BuildAudioCVT) F(SDL_ConvertAudio)

#define YAX_FLUIDSYNTH_FUNCTIONS(F) \
    F(new_fluid_settings) F(delete_fluid_settings) F(fluid_settings_setnum) F(fluid_settings_setstr) \
    F(fluid_settings_dupstr) F(fluid_free) \
    F(new_fluid_synth) F(delete_fluid_synth) F(fluid_synth_sfload) F(fluid_synth_system_reset) \
    F(fluid_synth_all_notes_off) F(fluid_synth_get_active_voice_count) F(fluid_synth_write_s16) \
    F(new_fluid_player) F(delete_fluid_player) F(fluid_player_add_mem) F(fluid_player_play) \
    F(fluid_player_stop) F(fluid_player_seek) F(fluid_player_get_status) F(fluid_player_get_total_ticks) \
    F(fluid_player_get_current_tick)
// clang-format on

#define YAX_AUDIO_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;

struct SdlLibrary {
    YAX_SDL_FUNCTIONS(YAX_AUDIO_FUNCTION_POINTER)
};

struct FluidSynthLibrary {
    YAX_FLUIDSYNTH_FUNCTIONS(YAX_AUDIO_FUNCTION_POINTER)
};

// The loaded library, or null with the reason in `whyNot` (a sentence without its full stop).
const SdlLibrary* sdlLibrary(QString* whyNot = nullptr);
const FluidSynthLibrary* fluidSynthLibrary(QString* whyNot = nullptr);

// The file names tried for each library, in turn; for tests, before the first load.
void setAudioLibraryNames(QStringList sdl, QStringList fluidSynth);

}  // namespace yaxui
