#include "Unit1.h"

#include "HaltReason.h"
#include "ProgramEditorAid.h"
#include "Strings.h"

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
    const THaltReason reason = HaltReasonOf(m.Halted, m.Position, m.State, m.EndState, m.EndMarked);
    // An empty machine halts at once; it is not its end state that stopped it.
    const QString text = m.Halted && !FMachineLoaded ? QString::fromUtf8(ui_text::NoProgramLoaded)
                                                     : QString::fromStdString(HaltReasonText(reason, m.State, m.LastRead));
    lab_reason->setText(text);
    lab_reason->setToolTip(text); // a long state or symbol may not fit
    FProgramAid->ShowExecutedLine(ExecutedLine(m, FShownSteps));
    FProgramAid->RevealExecutedLine();
    FShownSteps = m.Steps;
}

void TForm1::ForgetHaltReasonAndLine()
{
    lab_reason->clear();
    lab_reason->setToolTip({});
    FProgramAid->ShowExecutedLine(0);
    FShownSteps = FMachine->Steps;
}
