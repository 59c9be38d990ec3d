// libFuzzer target; what it does with an input: yaxfuzz::readPicture in FuzzReaders.h.
#define YAX_FUZZ_READER yaxfuzz::readPicture
#include "FuzzReaders.h"
