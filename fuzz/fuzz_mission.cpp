// libFuzzer target; what it does with an input: yaxfuzz::readMission in FuzzReaders.h.
#define YAX_FUZZ_READER yaxfuzz::readMission
#include "FuzzReaders.h"
