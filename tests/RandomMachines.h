#pragma once

// Small random machines for tests that compare a way of running with plain stepping.
#include "LineList.h"

#include <random>
#include <string>
#include <vector>

struct TProgramAndTape {
    TLineList program, tape;
};

// Small machines that halt, leave the tape on the left, grow it, or run on.
inline TProgramAndTape RandomMachine(std::mt19937& random)
{
    const auto below = [&](size_t n) { return size_t(random() % n); };
    const std::vector<std::string> symbols = {"_", "a", "bb"};
    const size_t states = 1 + below(3);
    TProgramAndTape m;
    for (size_t state = 0; state < states; ++state)
        for (const std::string& symbol : symbols) {
            if (below(100) < 5)
                continue;
            const std::string next = below(100) < 4 ? "Z" : "q" + std::to_string(below(states));
            m.program.push_back((m.program.empty() ? "*q" : "q") + std::to_string(state) + '\t' + symbol + '\t' +
                                symbols[below(3)] + (below(2) ? ",l\t" : ",r\t") + next);
        }
    m.program.push_back("#Z");
    m.tape.resize(below(12));
    for (std::string& cell : m.tape)
        cell = symbols[below(3)];
    return m;
}
