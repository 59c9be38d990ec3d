// libFuzzer target; what it does with an input: yaxfuzz::readMidi in FuzzReaders.h.
#define YAX_FUZZ_READER yaxfuzz::readMidi
#include "FuzzReaders.h"
