// The Sound Manager's list against a baseline in the same run:
//   editor_sound_bench YAX.DAT [rounds]
// Filling the list with 400 sounds of one category (grpShowClick: rows, sorting, selection and
// the enabled states), beside building the same 400 line texts into a plain vector and sorting
// it. Medians of the rounds are printed in milliseconds.
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "DescSoun.h"
#include "DescTables.h"
#include "ListBoxT.h"
#include "ListLines.h"
#include "Workspace.h"

namespace {
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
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
                median(baseline), form.soundList->count());
    return 0;
}
