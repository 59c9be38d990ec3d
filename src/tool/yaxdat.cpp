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
        // The table is read and converted in full before the output file is set up, so a table
        // that fails with a FileError does not get as far as touching OUT.dat.
        const auto bytes = yax::readDescTableFile(argv[1]).toBytes();
        yax::AtomicFile out(argv[2]);
        out.file().write(bytes);
        out.commit();
    } catch (const yax::FileError& e) {
        std::fprintf(stderr, "yaxdat: %s\n", e.what());
        return 1;
    }
    return 0;
}
