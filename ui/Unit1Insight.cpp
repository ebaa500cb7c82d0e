#include "Unit1.h"

#include "HaltReason.h"
#include "ProgramEditorAid.h"

#include <QLabel>

namespace {

// The line a step executed: the step counted (a halted machine's Step does not)
// and ran an instruction, which a halting step never does except off the left edge.
int64_t ExecutedLine(const TQuendal& m, int64_t stepsBefore)
{
    const bool stepped = m.Steps != stepsBefore;
    return stepped && (!m.Halted || m.Position < 0) ? m.LastLine : 0;
}

} // namespace

void TForm1::ShowHaltReasonAndLine()
{
    const TQuendal& m = *FMachine;
    const THaltReason reason = HaltReasonOf(m.Halted, m.Position, m.State, m.EndState);
    const QString text = QString::fromStdString(HaltReasonText(reason, m.State, m.LastRead));
    lab_reason->setText(text);
    lab_reason->setToolTip(text); // a long state or symbol may not fit
    FProgramAid->ShowExecutedLine(ExecutedLine(m, FShownSteps));
    FShownSteps = m.Steps;
}

void TForm1::ForgetHaltReasonAndLine()
{
    lab_reason->clear();
    lab_reason->setToolTip({});
    FProgramAid->ShowExecutedLine(0);
    FShownSteps = FMachine->Steps;
}
