// libFuzzer target; what it does with an input: yaxfuzz::exportNames in FuzzReaders.h.
#define YAX_FUZZ_READER yaxfuzz::exportNames
#include "FuzzReaders.h"
