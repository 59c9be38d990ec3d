// Image Manager speed on a full-size main PIG: opening the manager with its list filled,
// showing a 320 x 200 RLE image in the preview (decode and paint), and switching category or
// filter. The baseline, measured in the same run, is reading the PIG's headers
// (openPigDocument), which every open of the main PIG does anyway. Also what the game tables
// cost: reading and classifying them (done once when the main PIG is loaded) and opening the
// manager with their descriptions behind yax.dat's, against opening it with yax.dat's alone
// (goal: together at most 10% of that opening).
//   image_manager_bench YAX.DAT DESCENT.PIG [ROUNDS]     (goals: 100 ms, 2 ms, 20 ms)
#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <algorithm>
#include <iostream>
#include <vector>

#include "../BenchTiming.h"
#include "DescText.h"
#include "GameTables.h"
#include "ImageView.h"
#include "ListBoxT.h"
#include "PigDocument.h"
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
void report(const char* what, double seconds, double goal) {
    std::cout << what << ": " << seconds * 1000 << " ms (goal " << goal * 1000 << " ms)\n";
}
// Median with the first and third quartiles, in milliseconds.
void quartiles(const char* what, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    auto at = [&](double q) {
        return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)] * 1000;
    };
    std::cout << what << ": median " << at(0.5) << " ms (quartiles " << at(0.25) << " to " << at(0.75)
              << ")\n";
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: image_manager_bench YAX.DAT DESCENT.PIG [ROUNDS]\n";
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    yaxui::Workspace ws;
    ws.setTables(yax::DescTables::load(argv[1]));

    std::vector<double> baseline, open, preview, category, filter, classify, openPlain;
    for (int r = 0; r < rounds; ++r) {
        double t = bench::now();
        const yax::PigDocument headers = yax::openPigDocument(argv[2], false);
        baseline.push_back(bench::now() - t);
        yaxui::PigDoc* pig = ws.loadMainPig(argv[2]);

        // The game tables, read and classified as loading the main PIG does.
        t = bench::now();
        auto game =
            std::make_shared<yax::GameDescriptions>(yax::loadGameDescriptions(argv[2], &pig->contents(), ""));
        classify.push_back(bench::now() - t);
        // The workspace's tables, for this measurement only: yax.dat's alone, then with the layer.
        auto* tables = const_cast<yax::DescTables*>(ws.tables());
        tables->setGameDescriptions(nullptr);
        t = bench::now();
        { TTextureForm plain(nullptr, *pig, ws); }
        openPlain.push_back(bench::now() - t);
        tables->setGameDescriptions(game);

        t = bench::now();
        TTextureForm form(nullptr, *pig, ws);
        open.push_back(bench::now() - t);
        form.show();

        // The largest RLE image there is, shown and painted.
        int best = -1, bestRow = -1, bestItem = 0;
        for (int item = 0; item < 8; ++item) {
            form.setCategory(item);
            for (int row = 0; row < named<TListBoxTabs>(form, "TextureListT")->count(); ++row) {
                const yax::TTexture* image =
                    named<TListBoxTabs>(form, "TextureListT")->recordAt<yax::TTexture>(row);
                const int area = image->isCompressed() ? image->Width * image->Height : 0;
                if (area > best) best = area, bestRow = row, bestItem = item;
            }
        }
        form.setCategory(bestItem);
        named<TListBoxTabs>(form, "TextureListT")->setCurrentRow(bestRow == 0 ? 1 : 0);
        QPixmap canvas(named<yaxui::ImageView>(form, "paintBox1")->size());
        t = bench::now();
        named<TListBoxTabs>(form, "TextureListT")->setCurrentRow(bestRow);
        named<yaxui::ImageView>(form, "paintBox1")->render(&canvas);
        preview.push_back(bench::now() - t);

        t = bench::now();
        form.setCategory((bestItem + 1) % 8);
        category.push_back(bench::now() - t);
        t = bench::now();
        named<QLineEdit>(form, "filterEdit")->setText("door");
        filter.push_back(bench::now() - t);
    }
    std::cout << "rounds: " << rounds << ", images: " << ws.mainPig()->images().size() << "\n";
    report("baseline: reading the PIG headers", median(baseline), 0);
    report("opening the Image Manager with its list filled", median(open), 0.1);
    report("showing the largest RLE image (decode and paint)", median(preview), 0.002);
    report("switching category", median(category), 0.02);
    report("filtering", median(filter), 0.02);
    quartiles("opening the Image Manager, yax.dat descriptions alone", openPlain);
    quartiles("opening the Image Manager, with the game tables' descriptions", open);
    quartiles("reading and classifying the game tables", classify);
    const double added = median(classify) + median(open) - median(openPlain);
    std::cout << "the game tables add " << 100 * added / median(openPlain)
              << "% to opening the Image Manager (goal 10%)\n";
    return 0;
}
