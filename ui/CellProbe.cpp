#include "CellProbe.h"

#include <new>

TCellProbe::TCellProbe(QObject* parent)
    : QObject(parent), FWorker([this](TQuestion& question, uint64_t generation) { Answer(question, generation); })
{
}

TCellProbe::~TCellProbe() = default;

void TCellProbe::Forget()
{
    FLastStep.reset();
    FWorker.Drop(); // an answer on its way is of the run before
}

void TCellProbe::Ask(int64_t step, uint64_t cell, std::function<std::unique_ptr<TFastMachine>()> fresh)
{
    // The probe stands at or before the last step asked, so only an earlier one needs a
    // fresh machine: made here, as the loaded machine is the window's.
    TQuestion question{step, cell, nullptr};
    if (!FLastStep || step < *FLastStep)
        question.Fresh = fresh();
    FLastStep = step;
    FWorker.Post(std::move(question), [](TQuestion& replaced, TQuestion& question) {
        // An unanswered question's fresh machine is still wanted by this one.
        if (replaced.Fresh && !question.Fresh)
            question.Fresh = std::move(replaced.Fresh);
    });
}

void TCellProbe::Answer(TQuestion& question, uint64_t generation)
{
    if (question.Fresh)
        FProbe.Start(std::move(question.Fresh));
    if (FProbe.NeedsFresh(question.Step))
        return; // cannot happen: the window sends one whenever it may be needed
    std::optional<std::string> symbol;
    try {
        symbol = FProbe.SymbolAt(question.Step, question.Cell, [this, generation] { return FWorker.Stale(generation); });
    } catch (const std::exception&) {
        // Memory or the tape's length, which the run itself got past: no answer then.
    }
    if (!symbol)
        return;
    // Dropped with this object if the window is gone by then.
    QMetaObject::invokeMethod(
        this,
        [this, generation, step = question.Step, cell = question.Cell, symbol = *symbol] {
            if (generation == FWorker.Generation() && OnAnswer)
                OnAnswer(step, cell, symbol);
        },
        Qt::QueuedConnection);
}
