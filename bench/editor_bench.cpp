// The editor's list rows and start-up, against baselines in the same run:
//   editor_bench YAX.DAT DEMO_DIR [rounds]
// - filling the Image Manager's list model with a line for every image of the demo PIG (its
//   4000 images at --scale 400), beside building the same texts into a plain vector;
// - starting the editor on the demo's yax.ini (main HOG and PIG loaded, the window shown), beside
//   starting an empty QMainWindow, each in a fresh process, alternately. Medians are printed.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "DescMain.h"
#include "DescTables.h"
#include "ListLines.h"
#include "PigDoc.h"
#include "ResourceListModel.h"

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A child: start, show, let the first events run, leave without shutdown work.
enum class Child { Empty, WithText, Editor };

int startChild(int argc, char** argv, Child kind, const char* dat, const char* ini) {
    // A real display when there is one (xvfb-run), else offscreen.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::unique_ptr<QWidget> window;
    if (kind == Child::Editor) {
        StartOptions options;
        options.iniPath = ini;
        options.datPath = dat;
        window = std::make_unique<TMainForm>(options);
    } else {
        auto plain = std::make_unique<QMainWindow>();
        if (kind == Child::WithText) {
            // The least a window with text pays: the font database's first start.
            plain->menuBar()->addMenu("&File");
            plain->setCentralWidget(new QLabel("Main HOG file: (not loaded)"));
        }
        window = std::move(plain);
    }
    window->show();
    QApplication::processEvents();
    // The first frame is painted for both.
    window->grab();
    std::fflush(stdout);
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--child-empty") return startChild(argc, argv, Child::Empty, "", "");
    if (argc >= 3 && std::string(argv[1]) == "--child-text") return startChild(argc, argv, Child::WithText, "", "");
    if (argc >= 4 && std::string(argv[1]) == "--child-editor")
        return startChild(argc, argv, Child::Editor, argv[2], argv[3]);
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
        std::printf("list model: %zu image lines  texts only %.2f ms  model filled %.2f ms (goal: at most 20 ms)\n",
                    doc->images().size(), median(plain) * 1000, median(model) * 1000);
    }

    // Start-up.
    std::vector<double> empty, text, editor;
    const std::string self = argv[0];
    for (int i = 0; i < rounds; ++i) {
        empty.push_back(bench::run({self, "--child-empty", "x"}).seconds);
        text.push_back(bench::run({self, "--child-text", "x"}).seconds);
        editor.push_back(bench::run({self, "--child-editor", dat, demo + "/yax.ini"}).seconds);
    }
    const double e = median(empty), t = median(text), y = median(editor);
    std::printf("start: empty main window %.1f ms  main window with a menu and a label %.1f ms  "
                "editor on the demo %.1f ms\n       ratio to the empty window %.2f (goal: at most 1.2), "
                "to the window with text %.2f\n",
                e * 1000, t * 1000, y * 1000, y / e, y / t);
    return 0;
}
