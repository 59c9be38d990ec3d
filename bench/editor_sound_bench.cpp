// The Sound Manager's list against a baseline in the same run:
//   editor_sound_bench YAX.DAT [rounds]
// Filling the list with 400 sounds of one category (grpShowClick: rows, sorting, selection and
// the enabled states), beside building the same 400 line texts into a plain vector and sorting
// it. Then Play of a sound of 64000 samples until its first sample reaches the audio device
// (SDL's disk driver), beside the device's own wait for its next buffer. Medians of the rounds
// are printed in milliseconds.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "AudioOutput.h"
#include "BenchTiming.h"
#include "DescSoun.h"
#include "DescTables.h"
#include "ListBoxT.h"
#include "ListLines.h"
#include "PigDoc.h"
#include "SdlSoundPlayer.h"
#include "Workspace.h"

namespace {

// A control of a window, by its objectName.
template <class T>
T* named(const QObject& window, const char* name) {
    return window.findChild<T*>(QString::fromLatin1(name));
}
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Registered after the player, so it sees what the player mixed into each buffer.
struct Probe : yaxui::AudioSource {
    std::atomic<double> calledAt{0};
    std::atomic<double> heardAt{0};
    void mixInto(std::int16_t* out, int frames) override {
        const double t = bench::now();
        if (calledAt == 0) calledAt = t;
        if (heardAt != 0) return;
        for (int i = 0; i < frames * yaxui::AudioOutput::kChannels; ++i)
            if (out[i] != 0) {
                heardAt = t;
                return;
            }
    }
};

void waitUntil(const std::atomic<double>& value) {
    while (value == 0) QApplication::processEvents(QEventLoop::AllEvents, 1);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: editor_sound_bench YAX.DAT [rounds]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 21;
    yaxui::Workspace ws;
    ws.setTables(yax::DescTables::load(argv[1]));
    yaxui::PigDoc* doc = ws.newPatchDocument();
    for (int i = 0; i < 400; ++i) {
        auto sound = std::make_unique<yax::TSound>();
        sound->Name = "s" + std::to_string(i * 7919 % 400);  // no description: all under Other
        sound->Length = sound->DataLength = 1000 + i * 37;
        sound->DataHandle = std::vector<std::uint8_t>(static_cast<std::size_t>(sound->Length), 128);
        doc->sounds().push_back(std::move(sound));
    }
    TSoundForm form(nullptr, *doc, ws);
    form.show();
    QApplication::processEvents();

    std::vector<double> list, baseline;
    for (int r = 0; r < rounds; ++r) {
        double t = bench::now();
        std::vector<std::string> texts;
        for (const auto& sound : doc->sounds()) texts.push_back(yax::soundListLine(*ws.tables(), *sound));
        std::sort(texts.begin(), texts.end(), yax::listLineLess);
        baseline.push_back((bench::now() - t) * 1000);

        form.setShowItem(0);  // Weapons is empty here, so each round fills Other anew
        t = bench::now();
        form.setShowItem(5);
        list.push_back((bench::now() - t) * 1000);
    }
    std::printf("sound list of 400\t%.3f ms\tbaseline (texts only)\t%.3f ms\trows\t%d\n", median(list),
                median(baseline), named<TListBoxTabs>(form, "soundList")->count());

    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", "/dev/null");
    QString whyNot;
    auto output = yaxui::AudioOutput::shared(&whyNot);
    if (!output) {
        std::fprintf(stderr, "no disk audio: %s\n", qPrintable(whyNot));
        return 1;
    }
    yaxui::SdlSoundPlayer player(output);
    yaxui::setSoundPlayer(&player);
    Probe probe;
    output->add(&probe);
    auto loud = std::make_unique<yax::TSound>();
    loud->Name = "zzplay";
    loud->Length = loud->DataLength = 64000;
    loud->DataHandle = std::vector<std::uint8_t>(64000);
    for (std::size_t i = 0; i < loud->DataHandle->size(); ++i) (*loud->DataHandle)[i] = i % 2 ? 40 : 220;
    const yax::TSound* played = loud.get();
    doc->sounds().push_back(std::move(loud));
    doc->markChanged();
    form.setShowItem(5);
    const int row = named<TListBoxTabs>(form, "soundList")->rowOf(played);
    named<TListBoxTabs>(form, "soundList")->setCurrentRow(row);
    named<TListBoxTabs>(form, "soundList")->clearSelection();
    named<TListBoxTabs>(form, "soundList")->selectRow(row);
    // Once the first sample is at the device the rest is not waited for.
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (probe.heardAt != 0 && player.isPlaying()) player.stop();
    });
    stopper.start(1);

    std::vector<double> play, device;
    for (int r = 0; r < rounds; ++r) {
        probe.calledAt = 0;
        double t = bench::now();
        waitUntil(probe.calledAt);
        device.push_back((probe.calledAt - t) * 1000);

        probe.heardAt = 0;
        t = bench::now();
        named<QPushButton>(form, "BtnPlay")->click();
        waitUntil(probe.heardAt);
        play.push_back((probe.heardAt - t) * 1000);
    }
    output->remove(&probe);
    yaxui::setSoundPlayer(nullptr);
    std::printf("play to first sample\t%.3f ms\tbaseline (next device buffer)\t%.3f ms\n", median(play),
                median(device));
    return 0;
}
