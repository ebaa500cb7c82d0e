/*
 * Compares two finished runs of one case field by field: a difference counts where the case lists
 * that field, but halting against not halting counts regardless.
 */
#include "ModelDifference.h"

#include <algorithm>

TModelDifference DifferenceFromModel(const TTestCase& test, const TCaseResult& model, const TCaseResult& program)
{
    const auto compared = [&](TCompareField field) {
        return std::find(test.Compare.begin(), test.Compare.end(), field) != test.Compare.end();
    };
    // Left edge against missing instruction is no difference here; comparing the Reason field
    // tells those apart.
    const bool endStates = (model.Reason == THaltReason::EndState) != (program.Reason == THaltReason::EndState);
    return {compared(TCompareField::Tape) && model.Tape != program.Tape,
            compared(TCompareField::State) && model.State != program.State,
            compared(TCompareField::Position) && model.Position != program.Position,
            model.Halted() != program.Halted() || (compared(TCompareField::EndState) && endStates) ||
                (compared(TCompareField::Reason) && model.Reason != program.Reason)};
}
