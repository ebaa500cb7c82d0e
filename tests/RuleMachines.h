#pragma once

// Machines for the rule engine's tests and for tests of what is written from its tape.
#include "LineList.h"

#include <random>
#include <string>
#include <vector>

inline std::string Named(const char* prefix, size_t number) { return prefix + std::to_string(number); }

// Two to four states on two or three symbols, nearly complete.
inline TLineList RandomProgram(std::mt19937& random, size_t symbols)
{
    const auto below = [&](size_t n) { return size_t(random() % n); };
    const size_t states = 2 + below(3);
    TLineList program;
    for (size_t state = 0; state < states; ++state)
        for (size_t symbol = 0; symbol < symbols; ++symbol) {
            if (below(100) < 3)
                continue;
            const std::string next = below(100) < 2 ? "Z" : Named("q", below(states));
            program.push_back(std::string(program.empty() ? "*" : "") + Named("q", state) + '\t' +
                              std::to_string(symbol) + '\t' + std::to_string(below(symbols)) +
                              (below(2) ? ",l\t" : ",r\t") + next);
        }
    program.push_back("#Z");
    return program;
}

// The champion with one or two of its nine rules changed at random: many such
// machines still sweep and count as it does, which is where rules are proven.
inline TLineList ChampionMutant(std::mt19937& random)
{
    const char* rules[3][3] = {{"0,R\tB", "2,L\tA", "1,R\tA"}, {"1,L\tA", "2,R\tB", "1,R\tC"}, {"1,R\tZ", "1,L\tB", "1,L\tC"}};
    std::string changed[2];
    TLineList program = {"*P\t0\t0,R\tP", "P\tS\t0,R\tA"};
    const size_t first = random() % 9, second = random() % 9;
    for (size_t i = 0; i < 9; ++i) {
        std::string rule = rules[i / 3][i % 3];
        if (i == first || (i == second && random() % 2)) {
            const char* next[] = {"A", "B", "C", "A", "B", "C", "Z"};
            rule = std::to_string(random() % 3) + (random() % 2 ? ",L\t" : ",R\t") + next[random() % 7];
        }
        program.push_back(std::string(1, char('A' + i / 3)) + '\t' + std::to_string(i % 3) + '\t' + rule);
    }
    program.push_back("#Z");
    return program;
}

// The 3-state 3-symbol champion behind a walk over padding cells.
inline TLineList ChampionProgram()
{
    return {"*P\t0\t0,R\tP", "P\tS\t0,R\tA", "A\t0\t0,R\tB", "A\t1\t2,L\tA", "A\t2\t1,R\tA", "B\t0\t1,L\tA",
            "B\t1\t2,R\tB",  "B\t2\t1,R\tC", "C\t0\t1,R\tZ", "C\t1\t1,L\tB", "C\t2\t1,L\tC", "#Z"};
}

inline TLineList ChampionTape(size_t padding)
{
    TLineList tape(padding, "0");
    tape.push_back("S");
    tape.push_back("0");
    return tape;
}


// A random machine (a champion's mutant on odd seeds) over a short tape of 0s, with an "S" on odd seeds;
// random is left where callers draw their limits from it.
struct TRandomCase {
    TLineList Program, Tape;
};

inline TRandomCase RandomCase(std::mt19937& random, unsigned seed)
{
    TRandomCase c;
    c.Tape.assign(random() % 12, "0");
    if (seed % 2)
        c.Tape.push_back("S");
    c.Tape.push_back("0");
    c.Program = seed % 2 ? ChampionMutant(random) : RandomProgram(random, 2 + seed % 2);
    return c;
}

// Machines on a tape far longer than the cells a block engine takes at first.
struct TLongTapeMachine {
    const char* Name;
    TLineList Program, Tape;
    int64_t Position;
};

inline std::vector<TLongTapeMachine> LongTapeMachines()
{
    std::mt19937 random(99);
    const auto noise = [&](size_t count) {
        TLineList cells;
        for (size_t i = 0; i < count; ++i)
            cells.push_back(random() % 2 ? "x" : "y");
        return cells;
    };
    // Sweeps between S and E, flipping cells on the way right, amid cells it never visits.
    TLineList middle = noise(200'000);
    middle.push_back("S");
    middle.insert(middle.end(), 50, "0");
    middle.push_back("E");
    const TLineList after = noise(200'000);
    middle.insert(middle.end(), after.begin(), after.end());
    middle.push_back("_");
    // Walks left from the middle to <, then right flipping every cell to the end, where it halts.
    TLineList across = {"<"};
    const TLineList cells = noise(300'000);
    across.insert(across.end(), cells.begin(), cells.end());
    across.push_back("_");
    return {
        {"work area amid untouched cells",
         {"*r\tS\tS,r\tr", "r\t0\t1,r\tr", "r\t1\t0,r\tr", "r\tE\tE,l\tl", "l\t0\t0,l\tl", "l\t1\t1,l\tl", "l\tS\tS,r\tr"},
         middle, 200'000},
        {"across from the middle",
         {"*a\tx\tx,l\ta", "a\ty\ty,l\ta", "a\t<\t<,r\tb", "b\tx\ty,r\tb", "b\ty\tx,r\tb", "b\t_\t_,r\tc"},
         across, 150'000},
    };
}
