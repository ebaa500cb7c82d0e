#pragma once

#include "LineList.h"

#include <cstdint>
#include <string>
#include <vector>

// The five-state busy beaver champion 1RB1LC_1RC1RB_1RD0LE_1LA1LD_1RZ0LA. It visits
// about 12,300 cells left of where it starts, so it starts on cell 13,001, after a
// walk over 13,000 cells and a marker.
inline constexpr int BusyBeaverPadding = 13'000;
inline constexpr long long BusyBeaverSteps = 47'176'870;

inline TLineList BusyBeaverProgram()
{
    return {"*P\t0\t0,r\tP", "P\tS\t0,r\tA",
            "A\t0\t1,r\tB",  "A\t1\t1,l\tC",
            "B\t0\t1,r\tC",  "B\t1\t1,r\tB",
            "C\t0\t1,r\tD",  "C\t1\t0,l\tE",
            "D\t0\t1,l\tA",  "D\t1\t1,l\tD",
            "E\t0\t1,r\tZ",  "E\t1\t0,l\tA",
            "#Z"};
}

inline TLineList BusyBeaverTape()
{
    TLineList tape(BusyBeaverPadding, "0");
    tape.push_back("S");
    tape.push_back("0");
    return tape;
}

// A ring of states, two instructions each, that swings between cells 0 and 1
// and visits every state in turn: the whole table is in use.
inline TLineList RingProgram(int instructions)
{
    const int states = instructions / 2 / 2 * 2;
    TLineList program;
    for (int i = 0; i < states; ++i) {
        std::string line = i == 0 ? "*q" : "q";
        line += std::to_string(i);
        line += '\t';
        const std::string tail = i % 2 ? ",l\tq" : ",r\tq";
        const std::string next = std::to_string((i + 1) % states);
        program.push_back(line + "0\t0" + tail + next);
        program.push_back(line.substr(i == 0) + "1\t1" + tail + next);
    }
    return program;
}

// A binary counter in a register of width cells, lowest digit on the right, that
// walks the whole register on every increment: from the left marker to the end,
// carrying back, then back to the marker. It halts when the register overflows.
inline TLineList CounterProgram()
{
    return {"*r\t<\t<,r\tr", "r\t0\t0,r\tr", "r\t1\t1,r\tr", "r\t_\t_,l\tc",
            "c\t1\t0,l\tc",  "c\t0\t1,l\tb", "c\t<\t<,r\th",
            "b\t0\t0,l\tb",  "b\t1\t1,l\tb", "b\t<\t<,r\tr", "#h"};
}

inline TLineList CounterTape(int width)
{
    TLineList tape(size_t(width) + 2, "0");
    tape.front() = "<";
    tape.back() = "_";
    return tape;
}

// A binary counter that never overflows: the number right of $, least digit
// first; each pass carries right from its low digit and walks back to the $.
inline TLineList GrowingCounterProgram()
{
    return {"*c\t$\t$,r\tc", "c\t1\t0,r\tc", "c\t0\t1,l\tb", "c\t_\t1,l\tb",
            "b\t0\t0,l\tb",  "b\t1\t1,l\tb", "b\t$\t$,r\tc"};
}

// Bouncers: walk right to the end of what they wrote, add to it, walk back to
// the marker $. Every sweep is longer than the last, so no cycle or shift
// shows, but a rule does. "plain" walks over 1s; "pattern" over pairs ab;
// "drifting" adds two cells at the right and moves the marker one cell right,
// so the whole stretch drifts along the tape.
inline TLineList BouncerProgram(const std::string& kind = "plain")
{
    if (kind == "pattern")
        return {"*A\t$\t$,r\tA", "A\ta\ta,r\tA", "A\tb\tb,r\tA", "A\t_\ta,r\tC", "C\t_\tb,l\tB",
                "B\ta\ta,l\tB",  "B\tb\tb,l\tB", "B\t$\t$,r\tA"};
    if (kind == "drifting")
        return {"*A\t$\t$,r\tA", "A\t1\t1,r\tA", "A\t_\t1,r\tC", "C\t_\t1,l\tB", "B\t1\t1,l\tB",
                "B\t$\t0,r\tD",  "D\t1\t$,r\tA"};
    return {"*A\t$\t$,r\tA", "A\t1\t1,r\tA", "A\t_\t1,l\tB", "B\t1\t1,l\tB", "B\t$\t$,r\tA"};
}

// The marker after padding cells of 0, then ones cells already written (1s, or ab pairs for "pattern").
inline TLineList BouncerTape(const std::string& kind = "plain", size_t padding = 0, size_t ones = 0)
{
    TLineList tape(padding, "0");
    tape.push_back("$");
    for (size_t i = 0; i < ones; ++i)
        tape.push_back(kind == "pattern" ? (i % 2 ? "b" : "a") : "1");
    tape.push_back("_");
    return tape;
}

// states states in a ring, each writing 1 on a blank and moving right to the
// next: every pass adds states cells, then the last walks back to the marker
// $. The head stands on a fresh cell in every state, in turn, every pass.
inline TLineList ManyStateSweeper(int states)
{
    TLineList program = {"*b\t$\t$,r\tr", "b\t1\t1,l\tb", "r\t1\t1,r\tr", "r\t_\t1,r\tq1"};
    for (int i = 1; i < states; ++i) {
        const std::string next = i + 1 < states ? "q" + std::to_string(i + 1) : "b";
        program.push_back("q" + std::to_string(i) + "\t_\t1," + (i + 1 < states ? "r\t" : "l\t") + next);
    }
    return program;
}

// The comparison: what a hand-written simulator for exactly this machine does.
inline long long PlainBusyBeaver()
{
    struct Action {
        uint8_t write;
        int8_t move;
        uint8_t next;
    };
    constexpr uint8_t Halt = 5;
    static const Action table[5][2] = {
        {{1, +1, 1}, {1, -1, 2}}, {{1, +1, 2}, {1, +1, 1}}, {{1, +1, 3}, {0, -1, 4}},
        {{1, -1, 0}, {1, -1, 3}}, {{1, +1, Halt}, {0, -1, 0}},
    };
    std::vector<uint8_t> tape(1 << 16, 0);
    size_t head = 20'000;
    uint8_t state = 0;
    long long steps = 0;
    while (state != Halt) {
        const Action& action = table[state][tape[head]];
        tape[head] = action.write;
        head += action.move;
        state = action.next;
        ++steps;
    }
    return steps;
}

// Writes one "x" per round and shifts a binary counter of ShiftingCounterBits cells one cell to the
// right behind it, until the counter is down to zero: count rounds of about 2 * ShiftingCounterBits
// steps each, a tape of count + ShiftingCounterBits + 2 cells.
inline constexpr int ShiftingCounterBits = 24;

inline TLineList ShiftingCounter()
{
    return {"*go\tS\tS,r\tgo", "go\t0\t0,r\tgo", "go\t1\t1,r\tgo", "go\t_\t_,l\tdec",
            "dec\t1\t0,l\tleft", "dec\t0\t1,l\tdec", "left\t0\t0,l\tleft", "left\t1\t1,l\tleft",
            "left\tx\tx,r\tfirst", "left\tS\tS,r\tfirst", "first\t0\tx,r\tc0", "first\t1\tx,r\tc1",
            "c0\t0\t0,r\tc0", "c0\t1\t0,r\tc1", "c0\t_\t0,r\tback", "c1\t0\t1,r\tc0",
            "c1\t1\t1,r\tc1", "c1\t_\t1,r\tback", "back\t_\t_,l\tdec"};
}

inline TLineList ShiftingCounterTape(int64_t count)
{
    TLineList tape = {"S"};
    for (int bit = ShiftingCounterBits - 1; bit >= 0; --bit)
        tape.push_back((count >> bit) & 1 ? "1" : "0");
    tape.push_back("_");
    return tape;
}
