#pragma once

#include "QuendalImpl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A machine loaded and reset as the window's Start leaves it, on the heap:
// TQuendal is neither copied nor moved. position: where the head starts.
inline std::unique_ptr<TQuendal> Loaded(const TLineList& program, const TLineList& tape, int64_t position = 0)
{
    auto machine = std::make_unique<TQuendal>();
    machine->LoadProgram(program);
    machine->LoadTape(tape);
    machine->Reset();
    machine->Position = position;
    return machine;
}

// Every field of the machine and its tape, as a run leaves them, against the
// machine that plain stepping gives. The tape is compared whole, not printed.
inline void ExpectSameFields(const TQuendal& expected, const TQuendal& actual, const std::string& context = {})
{
    EXPECT_EQ(actual.Blank, expected.Blank) << context;
    EXPECT_EQ(actual.Current, expected.Current) << context;
    EXPECT_EQ(actual.State, expected.State) << context;
    EXPECT_EQ(actual.Steps, expected.Steps) << context;
    EXPECT_EQ(actual.Position, expected.Position) << context;
    EXPECT_EQ(actual.LastRead, expected.LastRead) << context;
    EXPECT_EQ(actual.LastWritten, expected.LastWritten) << context;
    EXPECT_EQ(actual.LastMoveLeft, expected.LastMoveLeft) << context;
    EXPECT_EQ(actual.StartState, expected.StartState) << context;
    EXPECT_EQ(actual.EndState, expected.EndState) << context;
    EXPECT_EQ(actual.EndMarked, expected.EndMarked) << context;
    EXPECT_EQ(actual.Halted, expected.Halted) << context;
    EXPECT_EQ(actual.LastLine, expected.LastLine) << context;
    EXPECT_EQ(actual.Tape.size(), expected.Tape.size()) << context;
    EXPECT_TRUE(actual.Tape == expected.Tape) << context;
}
