#include "CellProbe.h"

#include <new>

TCellProbe::TCellProbe(QObject* parent) : QObject(parent), FWorker([this] { Work(); }) {}

TCellProbe::~TCellProbe()
{
    {
        const std::lock_guard lock(FMutex);
        FQuit = true;
        FPending.reset();
    }
    FWanted = 0;
    FWake.notify_one();
    FWorker.join();
}

void TCellProbe::Forget()
{
    FLastStep.reset();
    FWanted = ++FGeneration; // an answer on its way is of the run before
}

void TCellProbe::Ask(int64_t step, uint64_t cell, std::function<std::unique_ptr<TFastMachine>()> fresh)
{
    // The probe stands at or before the last step asked, so only an earlier one needs a
    // fresh machine: made here, as the loaded machine is the window's.
    TQuestion question{step, cell, nullptr};
    if (!FLastStep || step < *FLastStep)
        question.Fresh = fresh();
    FLastStep = step;
    FWanted = ++FGeneration;
    {
        const std::lock_guard lock(FMutex);
        // An unanswered question's fresh machine is still wanted by this one.
        if (FPending && FPending->second.Fresh && !question.Fresh)
            question.Fresh = std::move(FPending->second.Fresh);
        FPending.emplace(FGeneration, std::move(question));
    }
    FWake.notify_one();
}

void TCellProbe::Work()
{
    for (;;) {
        std::unique_lock lock(FMutex);
        FWake.wait(lock, [this] { return FQuit || FPending; });
        if (FQuit)
            return;
        auto [generation, question] = std::move(*FPending);
        FPending.reset();
        lock.unlock();

        if (question.Fresh)
            FProbe.Start(std::move(question.Fresh));
        if (FProbe.NeedsFresh(question.Step))
            continue; // cannot happen: the window sends one whenever it may be needed
        std::optional<std::string> symbol;
        try {
            symbol = FProbe.SymbolAt(question.Step, question.Cell, [this, generation = generation] {
                return FWanted != generation;
            });
        } catch (const std::exception&) {
            // Memory or the tape's length, which the run itself got past: no answer then.
        }
        if (!symbol)
            continue;
        // Dropped with this object if the window is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, generation = generation, step = question.Step, cell = question.Cell, symbol = *symbol] {
                if (generation == FGeneration && OnAnswer)
                    OnAnswer(step, cell, symbol);
            },
            Qt::QueuedConnection);
    }
}
