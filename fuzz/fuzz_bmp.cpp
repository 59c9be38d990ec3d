// libFuzzer target; what it does with an input: yaxfuzz::importBmp in FuzzReaders.h.
#define YAX_FUZZ_READER yaxfuzz::importBmp
#include "FuzzReaders.h"
