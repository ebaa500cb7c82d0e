// libFuzzer's entry for one target, named by QUENDAL_FUZZ_TARGET when compiled.
#include "FuzzTargets.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        return QUENDAL_FUZZ_TARGET(data, size);
    } catch (const TFuzzFailure& failure) {
        std::fprintf(stderr, "quendal fuzz check failed: %s\n", failure.what());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "quendal fuzz: uncaught exception: %s\n", failure.what());
    }
    std::abort();
}
