// Engines: what a proof that a machine never halts shows, in a form to check by hand.
#pragma once

#include "EndlessCheck.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The state and the cells the cycle reads (as CheckCycle set them), and its period; the machine as the cycle starts.
std::string CycleProofText(const TFastMachine& machine, const TCycleCertificate& cycle);
// The state, the cells behind the head that repeat, and how far and in how many steps; the machine as it starts.
std::string ShiftProofText(const TFastMachine& machine, const TShiftCertificate& shift);

// A rule's steps per application: Constant plus Coef[u] times unknown u.
struct TRuleSteps {
    int64_t Constant = 0;
    std::vector<int64_t> Coef;
};
// "before → after in steps Schritten, für n ≥ 1": runs as [cells]^count, the head as A> or <A.
// Least: each unknown's least value; the blank rest of the tape, if the window holds it, is ^∞.
std::string RuleProofText(const TFastMachine& machine, const TRuleCertificate& rule, const TRuleSteps& steps,
                          const std::vector<int64_t>& least);

// The wall, the symbols beyond it and where the head stands in which states; the machine as the set was found.
std::string ClosedSetProofText(const TFastMachine& machine, const TClosedSetCertificate& set);
