#pragma once

#include "TestCase.h"

// Where a program's run differs from the model's in what the case compares ("Vergleich:").
// A run that halts where the other does not always differs in its reason.
struct TModelDifference {
    bool Tape = false, State = false, Position = false, Reason = false;
};

TModelDifference DifferenceFromModel(const TTestCase& test, const TCaseResult& model, const TCaseResult& program);
