// Engines: assertions for proof code, on in debug builds and wherever tests switch them on.
#pragma once

#include <cstdio>
#include <cstdlib>

// A broken invariant in a proof gives a wrong answer, not a crash, so release
// builds cannot afford to miss it in tests: the tests switch these on.
namespace proof {

inline bool& Checking()
{
#ifdef NDEBUG
    static bool on = false;
#else
    static bool on = true;
#endif
    return on;
}

[[noreturn]] inline void Fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: proof invariant broken: %s\n", file, line, what);
    std::abort();
}

} // namespace proof

#define PROOF_ASSERT(condition)                                                                                         \
    do {                                                                                                               \
        if (proof::Checking() && !(condition))                                                                         \
            proof::Fail(#condition, __FILE__, __LINE__);                                                               \
    } while (false)
