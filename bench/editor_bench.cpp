// The editor's list rows and start-up, against baselines in the same run:
//   editor_bench YAX.DAT DEMO_DIR [rounds]
// - filling the Image Manager's list model with a line for every image of the demo PIG (its
//   4000 images at --scale 400), beside building the same texts into a plain vector;
// - starting the editor on the demo's yax.ini (main HOG and PIG loaded, the window shown and
//   painted), beside the peer program qt_window (its own binary, Qt Widgets only: a main window
//   with a menu and a label, and an empty one; and the one with a menu and a label at the size
//   the editor restores from yax.ini, since painting more pixels costs any program more), each
//   in a fresh process, in paired rounds in rotating order (bench::runCases): medians and
//   quartiles.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "DescMain.h"
#include "DescTables.h"
#include "FontConfiguration.h"
#include "ListLines.h"
#include "PigDoc.h"
#include "ResourceListModel.h"
#include "Resources.h"

namespace {

// The editor as a child: start, show, paint the first frame, leave without shutdown work.
int startEditor(int argc, char** argv, const char* dat, const char* ini) {
    // A real display when there is one (xvfb-run), else offscreen.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program's main() starts.
    const yaxui::FontConfigurationAhead fonts;
    QApplication app(argc, argv);
    QApplication::setWindowIcon(yaxui::programIcon());
    StartOptions options;
    options.iniPath = ini;
    options.datPath = dat;
    TMainForm window(options);
    window.show();
    QApplication::processEvents();
    window.grab();
    std::fflush(stdout);
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "--child-editor")
        return startEditor(argc, argv, argv[2], argv[3]);
    if (argc < 3) {
        std::fprintf(stderr, "usage: editor_bench YAX.DAT DEMO_DIR [rounds]\n");
        return 2;
    }
    const std::string dat = argv[1];
    const std::string demo = argv[2];
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 11;

    // List rows.
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        int qargc = 1;
        QApplication app(qargc, argv);
        const yax::DescTables tables = yax::DescTables::load(dat);
        auto doc = yaxui::PigDoc::open(QString::fromStdString(demo + "/descent.pig"), true);
        auto lines = [&] {
            QVector<yaxui::ResourceListModel::Row> rows;
            rows.reserve(static_cast<qsizetype>(doc->images().size()));
            for (const auto& image : doc->images())
                rows.push_back({QString::fromStdString(yax::imageListLine(tables, *image)), image.get()});
            return rows;
        };
        std::vector<double> plain, model;
        yaxui::ResourceListModel list;
        for (int i = 0; i < rounds; ++i) {
            double t = bench::now();
            std::vector<std::string> texts;
            texts.reserve(doc->images().size());
            for (const auto& image : doc->images()) texts.push_back(yax::imageListLine(tables, *image));
            plain.push_back(bench::now() - t);
            t = bench::now();
            list.setBuilder(lines);
            model.push_back(bench::now() - t);
        }
        std::printf(
            "list model: %zu image lines  texts only %.2f ms  model filled %.2f ms (goal: at most 20 ms)\n",
            doc->images().size(), bench::median(plain) * 1000, bench::median(model) * 1000);
    }

    // Start-up.
    std::string size = "0x0";  // the editor's window, as the demo's yax.ini places it
    {
        std::ifstream ini(demo + "/yax.ini");
        int width = 0, height = 0;
        for (std::string line; std::getline(ini, line);) {
            if (line.rfind("Width=", 0) == 0) width = std::atoi(line.c_str() + 6);
            if (line.rfind("Height=", 0) == 0) height = std::atoi(line.c_str() + 7);
        }
        size = std::to_string(width) + "x" + std::to_string(height);
    }
    const std::string sized = "Qt menu + label " + size;
    const std::string self = argv[0];
    const std::string peer = self.substr(0, self.find_last_of('/') + 1) + "qt_window";
    const std::vector<bench::Case> cases = {
        {"Qt menu + label", {}, {}, [&] { return bench::run({peer}); }},
        {"Qt empty window",
         {},
         {},
         [&] {
             return bench::run({peer, "--empty"});
         }},
        {sized,
         {},
         {},
         [&] {
             return bench::run({peer, "--size", size});
         }},
        {"editor",
         {},
         {},
         [&] {
             return bench::run({self, "--child-editor", dat, demo + "/yax.ini"});
         }},
        // Once more, for its ratio to the peer of the same size.
        {"editor, same size",
         {},
         {},
         [&] {
             return bench::run({self, "--child-editor", dat, demo + "/yax.ini"});
         },
         "",
         sized},
    };
    std::printf("start to first paint:\n");
    bench::runCases(cases, rounds, "Qt menu + label");
    return 0;
}
