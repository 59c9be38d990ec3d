// libFuzzer target; what it does with an input: yaxfuzz::scaleVolume in FuzzReaders.h.
#define YAX_FUZZ_READER yaxfuzz::scaleVolume
#include "FuzzReaders.h"
