// libFuzzer target; what it does with an input: yaxfuzz::listLines in FuzzReaders.h.
#define YAX_FUZZ_READER yaxfuzz::listLines
#include "FuzzReaders.h"
