// libFuzzer target; what it does with an input: yaxfuzz::readSongFile in FuzzReaders.h.
#define YAX_FUZZ_READER yaxfuzz::readSongFile
#include "FuzzReaders.h"
