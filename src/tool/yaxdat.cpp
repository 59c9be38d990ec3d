// Build helper: turns the readable description table of data/ into yax.dat.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "AtomicFile.h"
#include "DescTables.h"
#include "FileError.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: yaxdat TABLE OUT.dat\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) throw yax::FileError(argv[1], "open", "cannot be read");
        std::stringstream text;
        text << in.rdbuf();
        const auto bytes = yax::parseDescTableText(text.str(), argv[1]).toBytes();
        yax::AtomicFile out(argv[2]);
        out.file().write(bytes);
        out.commit();
    } catch (const yax::FileError& e) {
        std::fprintf(stderr, "yaxdat: %s\n", e.what());
        return 1;
    }
    return 0;
}
