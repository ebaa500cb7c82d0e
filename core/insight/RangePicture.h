// The picture of a stretch of a run, and what a cell of it held: what the Verlauf window shows.
#pragma once

#include "RunPicture.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct TRangePicture {
    TPictureGrid Grid;
    std::vector<uint8_t> Pixels; // RGB, Grid.Width() * 3 bytes a row, top to bottom
};

// Draws steps first..last of the run that fresh (standing where it starts) makes to end
// (the same run's machine at a step not before last, its tape its own), width x height,
// as --picture draws a whole run: the columns are every cell the run reached up to end.
// Nothing once stop() says so.
std::optional<TRangePicture> DrawRange(int width, int height, TFastMachine& fresh, const TFastMachine& end,
                                       int64_t first, int64_t last, const std::function<bool()>& stop = {});

// What a cell holds after a step of a run, for pointing at its picture: the run goes on
// from where the probe stands, and starts again from a fresh machine for an earlier step.
class TRunProbe {
public:
    // Whether step needs a fresh machine (Start) first: none yet, or it stands past step.
    bool NeedsFresh(int64_t step) const;
    // fresh stands where the run starts.
    void Start(std::unique_ptr<TFastMachine> fresh);
    // The symbol of cell after step (the blank where the tape has not grown to); a step
    // after the run's halt gives the halted tape. Nothing once stop() says so: the probe
    // then stands between where it stood and step.
    std::optional<std::string> SymbolAt(int64_t step, uint64_t cell, const std::function<bool()>& stop = {});

private:
    // The engine refers to the machine, so it goes first.
    std::unique_ptr<TFastMachine> FMachine;
    std::unique_ptr<TEngine> FEngine;
};
