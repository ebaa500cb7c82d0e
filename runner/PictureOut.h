#pragma once

#include "Engine.h"
#include "FastMachine.h"
#include "TapeCells.h"

#include <functional>
#include <limits>
#include <string>

struct TPictureSettings {
    std::string Path;
    int Width = 800, Height = 600;
    TEngineKind Engine = TEngineKind::Auto;
    // The steps shown; the last one at most the run's end.
    int64_t First = 0, Last = std::numeric_limits<int64_t>::max();
};

// Saves the space-time picture of a run as a PNG (core/insight/RunPicture.h) with its legend
// in a text chunk, whole or not at all. fresh stands where the run started and is run
// again; end and endTape are where the run ended (endTape null where the engine keeps no
// tape). legend, if given, gets the legend. Returns 0 or the errno value of the failure,
// EINTR once cancelled() is true.
int WritePictureFile(const TPictureSettings& settings, TFastMachine& fresh, const TFastMachine& end,
                     const TEngine* endTape, const std::function<bool()>& cancelled = {},
                     std::string* legend = nullptr);

// A copy of a tape, for the run that draws the picture after the one that reports.
TTapeCells CopyTape(const TTapeCells& tape);
