// libFuzzer target; what it does with an input: yaxfuzz::decodeAdpcm in FuzzReaders.h.
#define YAX_FUZZ_READER yaxfuzz::decodeAdpcm
#include "FuzzReaders.h"
