// The HOG document side of the editor:
// - opening the HOG Manager (construction, the list built and shown) on a HOG of 3000 entries;
// - saving a 200 MB HOG document beside a durable copy of the same file (cp, then an fsync of
//   the copy: our writer flushes its file to disk before the rename), side by side in one run.
//   editor_hog_bench WORK_DIR [ROUNDS]      (QT_QPA_PLATFORM=offscreen without a display)
#include <QApplication>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "DescOthe.h"
#include "Hog.h"
#include "ListBoxT.h"
#include "Workspace.h"

namespace {

using bench::now;
using bench::run;

void fsyncFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) std::exit(1);
    ::close(fd);
}

// A HOG of `count` entries of `size` bytes each, written by the core's writer.
void writeHog(const std::string& path, const std::string& scratch, int count, std::size_t size) {
    {
        std::FILE* f = std::fopen(scratch.c_str(), "wb");
        std::vector<char> data(size, 'x');
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    }
    yax::HogEntryList entries;
    yax::MusicList songs;
    for (int i = 0; i < count; ++i) {
        auto entry = std::make_unique<yax::THogDirEntry>("e" + std::to_string(i) + ".dat",
                                                         static_cast<std::int32_t>(size), 0);
        entry->SourcePath = scratch;
        entries.push_back(std::move(entry));
    }
    yax::WriteHogFile(path, entries, songs, "");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: editor_hog_bench WORK_DIR [ROUNDS]\n");
        return 2;
    }
    const std::string work = std::string(argv[1]) + "/";
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    std::map<std::string, std::vector<double>> ms;

    writeHog(work + "many.hog", work + "small.bin", 3000, 100);
    yaxui::Workspace ws;
    yaxui::HogDoc* many = ws.openHogDocument(QString::fromStdString(work + "many.hog"));
    for (int r = 0; r < rounds; ++r) {
        const double start = now();
        THogResForm form(nullptr, *many, ws);
        form.show();
        QApplication::processEvents();
        ms["HOG Manager shown, 3000 entries"].push_back((now() - start) * 1000);
        if (form.findChild<TListBoxTabs*>("hogResList")->count() != 3000) return 1;
    }

    writeHog(work + "big.hog", work + "block.bin", 400, 500 * 1000);
    yaxui::HogDoc* big = ws.openHogDocument(QString::fromStdString(work + "big.hog"));
    for (int r = 0; r < rounds; ++r) {
        const std::string from = big->fileName().toStdString();
        const double copyStart = now();
        run({"cp", from, work + "cp.hog"});
        fsyncFile(work + "cp.hog");
        ms["cp + fsync, 200 MB"].push_back((now() - copyStart) * 1000);
        const std::string target = work + (r % 2 ? "big.hog" : "big2.hog");
        const double saveStart = now();
        big->save(QString::fromStdString(target));
        ms["HOG document save, 200 MB"].push_back((now() - saveStart) * 1000);
    }

    for (auto& [name, values] : ms)
        std::printf("%-34s median %8.1f ms\n", name.c_str(), bench::median(values));
    std::printf("save / durable copy: %.2f\n",
                bench::median(ms["HOG document save, 200 MB"]) / bench::median(ms["cp + fsync, 200 MB"]));
    return 0;
}
