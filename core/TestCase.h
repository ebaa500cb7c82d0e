#pragma once

#include "FastProgram.h"
#include "HaltReason.h"
#include "LineList.h"
#include "QuendalImpl.h"
#include "TestFile.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What one case's run ended with, and whether it passed.
struct TCaseResult {
    bool Passed = false;
    bool StepLimit = false; // the run reached the case's step limit without halting
    bool NoMemory = false;  // the tape outgrew the memory or the longest tape
    // A generated case where neither the model nor this run halted within the step limit:
    // neither passed nor failed.
    bool Undecided = false;
    THaltReason Reason = THaltReason::None;
    std::string State;
    int64_t Position = 0;
    int64_t Steps = 0;
    std::vector<std::string> Tape; // without the blanks at its right end
    std::vector<bool> Held;        // per expectation of the case
    std::string ReasonText;        // German: why the run ended
    std::string Endless;           // what proved the run endless; empty if nothing did

    // "Band=WORT", "Zustand=NAME" or "Position=N": what the run gave where the expectation looked.
    std::string Observed(const TExpectation& expectation) const;
    std::string TapeWord() const { return WordOf(Tape); }
    // "Band=WORT, Zustand=NAME, Position=N (GRUND)": what happened, in full.
    std::string HappenedText() const;
    // "end-state", "no-instruction", "left-edge", "step-limit", "endless" or "no-memory".
    const char* ReasonCode() const;
    // Halted by itself: in the end state, without an instruction or at the left edge.
    bool Halted() const { return !NoMemory && Reason != THaltReason::None; }
};

// A program read once and numbered once per blank, on which every case runs on a
// freshly loaded machine with the default engine.
class TTestProgram {
public:
    // detectLoops: a case proven never to halt ends there (TCaseResult::Endless)
    // instead of running into its step limit.
    explicit TTestProgram(const TLineList& program, bool detectLoops = false);

    // True when the program check finds a warning (what quendal-run --check warns about).
    bool Warned() const { return !FFirstWarning.empty(); }
    // How many findings the program check has, and the first warning's text (empty if none).
    size_t FindingCount() const { return FFindingCount; }
    const std::string& FirstWarning() const { return FFirstWarning; }

    // Runs the case; nothing when stop returned true (it is asked between slices of steps).
    std::optional<TCaseResult> Run(const TTestCase& test, const std::function<bool()>& stop = {});

private:
    TQuendal FMachine;
    std::map<std::string, std::shared_ptr<const TFastProgram>> FPrograms; // by blank
    size_t FFindingCount = 0;
    std::string FFirstWarning;
    bool FDetectLoops = false;

    std::shared_ptr<const TFastProgram> ProgramFor(const std::string& blank);
};

// The failed case as one German line: "Fall 3: Eingabe 111, erwartet Band=1000, erhalten Band=000 (GRUND)".
std::string FailureText(size_t number, const TTestCase& test, const TCaseResult& result);

// The input as shown: the word, or "(leer)" for the empty word.
std::string InputText(const TTestCase& test);
