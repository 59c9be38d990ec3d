// libFuzzer target; what it does with an input: yaxfuzz::importPng in FuzzReaders.h.
#define YAX_FUZZ_READER yaxfuzz::importPng
#include "FuzzReaders.h"
