// libFuzzer target; what it does with an input: yaxfuzz::decodeRle in FuzzReaders.h.
#define YAX_FUZZ_READER yaxfuzz::decodeRle
#include "FuzzReaders.h"
