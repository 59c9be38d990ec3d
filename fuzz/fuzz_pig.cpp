// libFuzzer target; what it does with an input: yaxfuzz::readPig in FuzzReaders.h.
#define YAX_FUZZ_READER yaxfuzz::readPig
#include "FuzzReaders.h"
