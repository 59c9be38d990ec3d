// libFuzzer target; what it does with an input: yaxfuzz::readHmp in FuzzReaders.h.
#define YAX_FUZZ_READER yaxfuzz::readHmp
#include "FuzzReaders.h"
