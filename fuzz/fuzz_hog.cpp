// libFuzzer target; what it does with an input: yaxfuzz::readHog in FuzzReaders.h.
#define YAX_FUZZ_READER yaxfuzz::readHog
#include "FuzzReaders.h"
