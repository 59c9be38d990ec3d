// Mission read: the text beside a HOG, reconciled with the HOG's level entries, then written.
#include "FileError.h"
#include "FuzzSupport.h"
#include "Mission.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    yaxfuzz::quiet();
    const std::string msn = yaxfuzz::inputFile(data, size, ".MSN");
    const std::string hog = msn.substr(0, msn.size() - 4) + ".hog";
    yax::HogEntryList entries;
    for (const char* name : {"level01.rdl", "LEVEL02.RDL", "music.hmp", "level03.rdl"})
        entries.push_back(std::make_unique<yax::THogDirEntry>(name, 10, 20));
    try {
        yax::MissionFields mission = yax::ReadMissionFile(hog, entries);
        mission.MsnFileName = yaxfuzz::inputFile(nullptr, 0, ".out");
        yax::WriteMissionFile(mission);
    } catch (const yax::FileError&) {
    }
    return 0;
}
