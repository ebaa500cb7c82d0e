// Engines: the second check of every proof that a machine never halts.
#pragma once

#include "FastMachine.h"

#include <cstdint>
#include <vector>

// Each check takes a finding's certificate and the machine as it stands where
// the finding was made, and confirms from the program alone, by its own
// stepping, that the machine never halts from there. It shares nothing with the
// code that found the proof, so a mistake there cannot pass here as well.

// A cycle: after Period steps the state, the head and every cell are as now.
struct TCycleCertificate {
    int64_t Period = 0;
    int64_t Low = 0, High = 0; // set by the check: the cells the cycle reads
};

// A shift: right of the head every cell is blank; after Period steps the head
// stands Shift cells further right in the same state, has read nothing left of
// the Behind cells left of where it started, and those cells, moved by Shift,
// are again left of it, with blanks beyond.
struct TShiftCertificate {
    int64_t Period = 0, Shift = 0, Behind = 0;
};

// A rule over runs of equal blocks of BlockLength cells. Where the head faces
// (the nearest run on the side it faces, entered on its near cell), the runs of
// the window, nearest first on each side, with lengths Count plus an unknown's
// value. Replaying Moves block moves gives the same runs with every unknown
// changed by its Delta: with no Delta below zero, that repeats without end.
struct TRuleCertificate {
    struct TRun {
        std::vector<uint32_t> Cells;
        int64_t Count = 0;
        int Unknown = -1;
    };
    int BlockLength = 1;
    uint32_t State = 0;
    bool FacingRight = true;
    std::vector<TRun> Left, Right;
    bool LeftWhole = false;  // the left runs reach the tape's first cell
    bool RightWhole = false; // the farthest right run is the blank rest of the tape, however long
    std::vector<int64_t> Values, Delta; // by unknown
    int64_t Moves = 0;
};

// A set of configurations the machine never leaves: the tape starts with the
// Wall cells, which stay; beyond them each cell holds one of Symbols, and where
// Symbols has no blank, the cells from the wall to the head are not blank and
// no cell right of a blank is anything else. The head stands on wall cell Cell
// in State (OnWall), or beyond the wall in State reading Read (Beyond). If a
// step from every such configuration is defined and leads to another, the
// machine, standing in one, never halts.
struct TClosedSetCertificate {
    struct TOnWall {
        int64_t Cell = 0;
        uint32_t State = 0;
        bool operator==(const TOnWall&) const = default;
    };
    struct TBeyond {
        uint32_t State = 0, Read = 0;
        bool operator==(const TBeyond&) const = default;
    };
    std::vector<uint32_t> Wall, Symbols;
    std::vector<TOnWall> OnWall;
    std::vector<TBeyond> Beyond;
};

bool CheckCycle(const TFastMachine& machine, TCycleCertificate& cycle);
bool CheckShift(const TFastMachine& machine, const TShiftCertificate& shift);
bool CheckRule(const TFastMachine& machine, const TRuleCertificate& rule);
bool CheckClosedSet(const TFastMachine& machine, const TClosedSetCertificate& set);
