// libFuzzer target; what it does with an input: yaxfuzz::convertHmpToMidi in FuzzReaders.h.
#define YAX_FUZZ_READER yaxfuzz::convertHmpToMidi
#include "FuzzReaders.h"
