// Playing songs, against baselines in the same run:
//   editor_music_bench SOUNDFONT [rounds]
// - from Play on a loaded song (soundfont loaded) to the first frames the music player hands to
//   the audio device, beside the device's own delay: a source that is added and waits for its
//   first callback;
// - rendering a busy 60-second song with the calls the player makes (FluidSynth, the same
//   settings, 512 frames at a time) as fast as it goes, as a multiple of real time, beside the
//   fluidsynth program rendering the same MIDI file to a file.
// SDL's dummy driver stands in for a sound card unless SDL_AUDIODRIVER says otherwise.
#include <fluidsynth.h>

#include <QCoreApplication>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "AudioOutput.h"
#include "BenchTiming.h"
#include "FluidSynthMusicPlayer.h"
#include "Hmp.h"
#include "Midi.h"
#include "Paths.h"

namespace {

// Eight channels of chords, a note every 1/8 second on each for 60 seconds.
yax::THMPFile busySong() {
    yax::THMPFile song;
    std::copy_n("HMIMIDIP", 8, song.Header.begin());
    const int tracks = 8;
    song.setHeaderInt(yax::hmp::kTrackCountOffset, tracks);
    song.setHeaderInt(yax::hmp::kTiming1Offset, 120);
    song.setHeaderInt(yax::hmp::kTiming2Offset, 120);
    song.setHeaderInt(yax::hmp::kSecondsOffset, 60);
    song.TotalLength = static_cast<std::int32_t>(yax::kHmpHeaderSize);
    for (int t = 0; t < tracks; ++t) {
        yax::HmpTrack track;
        track.ChunkNumber = t;
        track.TrackNumber = t;
        auto& d = track.Data;
        yax::appendHmpDelta(d, 0);
        d.insert(d.end(), {static_cast<std::uint8_t>(0xC0 | t), static_cast<std::uint8_t>(t * 8)});
        for (int i = 0; i < 480; ++i) {
            const auto note = static_cast<std::uint8_t>(40 + (i * 7 + t * 5) % 40);
            yax::appendHmpDelta(d, 0);
            d.insert(d.end(), {static_cast<std::uint8_t>(0x90 | t), note, 0x60});
            yax::appendHmpDelta(d, 15);
            d.insert(d.end(), {static_cast<std::uint8_t>(0x80 | t), note, 0x40});
        }
        yax::appendHmpDelta(d, 0);
        d.insert(d.end(), {0xFF, 0x2F, 0x00});
        track.ChunkLength = static_cast<std::int32_t>(12 + d.size());
        song.TotalLength += track.ChunkLength;
        song.Tracks.push_back(std::move(track));
    }
    return song;
}

// The device's own delay: from adding a source to its first callback.
struct FirstCallback : yaxui::AudioSource {
    std::atomic<bool> called{false};
    void mixInto(std::int16_t*, int) override { called = true; }
};

double deviceDelay(yaxui::AudioOutput& output) {
    FirstCallback source;
    const double started = bench::now();
    output.add(&source);
    while (!source.called) std::this_thread::yield();
    const double delay = bench::now() - started;
    output.remove(&source);
    return delay;
}

double playDelay(yaxui::MusicPlayer& player, const std::vector<std::uint8_t>& midi) {
    player.load(midi, "bench");
    const double started = bench::now();
    player.play();
    while (player.positionMs() == 0 && bench::now() - started < 2) std::this_thread::yield();
    const double delay = bench::now() - started;
    player.stop();
    return delay;
}

// Seconds to render the whole song, the player's way.
double renderTime(const std::string& soundFont, const std::vector<std::uint8_t>& midi, double* songSeconds) {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", yaxui::AudioOutput::kRate);
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_synth_t* synth = new_fluid_synth(settings);
    fluid_synth_sfload(synth, soundFont.c_str(), 1);
    fluid_player_t* player = new_fluid_player(synth);
    fluid_player_add_mem(player, midi.data(), midi.size());
    std::vector<std::int16_t> buffer(512 * 2);
    long frames = 0;
    const double started = bench::now();
    fluid_player_play(player);
    while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING) {
        fluid_synth_write_s16(synth, 512, buffer.data(), 0, 2, buffer.data(), 1, 2);
        frames += 512;
    }
    const double took = bench::now() - started;
    delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    *songSeconds = static_cast<double>(frames) / yaxui::AudioOutput::kRate;
    return took;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: editor_music_bench SOUNDFONT [rounds]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    QCoreApplication app(argc, argv);
    const std::string soundFont = argv[1];
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 11;
    const std::vector<std::uint8_t> midi = yax::MIDIBytes(busySong(), "YAX 1.0");

    QString whyNot;
    auto output = yaxui::AudioOutput::shared(&whyNot);
    if (!output) {
        std::fprintf(stderr, "no audio output: %s\n", qPrintable(whyNot));
        return 1;
    }
    auto player = yaxui::FluidSynthMusicPlayer::create(output, QString::fromStdString(soundFont), &whyNot);
    if (!player) {
        std::fprintf(stderr, "no player: %s\n", qPrintable(whyNot));
        return 1;
    }
    std::vector<double> device, play;
    for (int i = 0; i < rounds; ++i) {
        device.push_back(deviceDelay(*output));
        play.push_back(playDelay(*player, midi));
    }
    std::printf("play to first frames: median %.1f ms (the device's own delay %.1f ms; goal at most 50 ms)\n",
                1000 * bench::median(play), 1000 * bench::median(device));

    double songSeconds = 0;
    std::vector<double> ours, peer;
    const std::string midiPath = yax::privateTempDir() + "/bench.mid";
    const std::string rawPath = yax::privateTempDir() + "/bench.raw";
    std::ofstream(midiPath, std::ios::binary).write(reinterpret_cast<const char*>(midi.data()), midi.size());
    for (int i = 0; i < std::max(1, rounds / 3); ++i) {
        ours.push_back(renderTime(soundFont, midi, &songSeconds));
        peer.push_back(
            bench::run({"fluidsynth", "-n", "-i", "-q", "-r", "44100", "-F", rawPath, soundFont, midiPath})
                .seconds);
    }
    std::printf(
        "rendering %.1f s of song: %.0f times real time (the fluidsynth program %.0f times, with its "
        "start-up; goal at least 20)\n",
        songSeconds, songSeconds / bench::median(ours), songSeconds / bench::median(peer));
    return 0;
}
