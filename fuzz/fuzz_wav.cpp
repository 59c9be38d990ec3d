// libFuzzer target; what it does with an input: yaxfuzz::importWav in FuzzReaders.h.
#define YAX_FUZZ_READER yaxfuzz::importWav
#include "FuzzReaders.h"
