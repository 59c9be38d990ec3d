// libFuzzer target; what it does with an input: yaxfuzz::readYaxDat in FuzzReaders.h.
#define YAX_FUZZ_READER yaxfuzz::readYaxDat
#include "FuzzReaders.h"
