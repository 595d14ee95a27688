#include "FuzzSupport.h"

// libFuzzer calls this once before the first input, in every target.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    bvst::fuzz::initialise();
    return 0;
}
