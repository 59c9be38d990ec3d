// libFuzzer target; what it does with an input: yaxfuzz::readGameTables in FuzzReaders.h.
#define YAX_FUZZ_READER yaxfuzz::readGameTables
#include "FuzzReaders.h"
