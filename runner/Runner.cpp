#include "Runner.h"

#include "RunReport.h"
#include "RunnerMessages.h"
#include "RunnerOptions.h"
#include "TextFile.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

constexpr int ExitUsage = 2;
constexpr int ExitOtherState = 4;
constexpr int ExitNoMemory = 5;
constexpr int ExitInterrupted = 130;

std::unique_ptr<TFastMachine> LoadMachine(const TLineList& program, const std::string& tapeFile)
{
    TQuendal machine;
    machine.LoadProgram(program);
    machine.LoadTape(ReadTextFileLines(tapeFile));
    machine.Reset();
    return std::make_unique<TFastMachine>(machine);
}

class TBatch {
public:
    TBatch(const TRunnerOptions& options, const TRunEnvironment& environment, std::ostream& out,
           std::ostream& err)
        : FOptions(options), FEnvironment(environment), FOut(out), FErr(err)
    {
    }

    bool Interrupted() const { return FInterrupted; }

    // Runs the tape with this 1-based number on a freshly loaded machine; returns its exit status.
    int Run(const TLineList& program, size_t number)
    {
        const std::string& tapeFile = FOptions.TapeFiles[number - 1];
        try {
            return RunLoaded(LoadMachine(program, tapeFile), tapeFile, number);
        } catch (const TFileError& failure) {
            FErr << failure.what() << '\n';
            return ExitUsage;
        } catch (const TTapeTooLong&) {
            FErr << runmsg::Format(runmsg::TapeTooLong, tapeFile) << '\n';
            return ExitNoMemory;
        } catch (const std::bad_alloc&) {
            FErr << runmsg::Format(runmsg::OutOfMemory, tapeFile) << '\n';
            return ExitNoMemory;
        }
    }

private:
    const TRunnerOptions& FOptions;
    const TRunEnvironment& FEnvironment;
    std::ostream& FOut;
    std::ostream& FErr;
    bool FInterrupted = false;

    bool Several() const { return FOptions.TapeFiles.size() > 1; }

    int RunLoaded(std::unique_ptr<TFastMachine> machine, const std::string& tapeFile, size_t number)
    {
        machine->ShowMessage = [this](const std::string& message) { FErr << message << '\n'; };
        if (Several() && !FOptions.Json) {
            if (number > 1)
                FOut << '\n';
            WriteFileHeader(FOut, tapeFile);
        }
        if (FOptions.Trace)
            WriteTraceHeader(FOut);
        const TRunSettings settings{FOptions.MaxSteps, FOptions.Trace, FOptions.Progress};
        FInterrupted = !RunMachine(*machine, settings, FEnvironment, FOut, FErr);

        const TRunOutcome outcome = OutcomeOf(*machine);
        if (!FOptions.TapeOut.empty()) {
            const std::string path = TapeOutPath(FOptions, number);
            if (!WriteTapeFile(path, *machine)) {
                FErr << runmsg::Format(msg::CannotWriteFile, path) << '\n';
                return ExitUsage;
            }
        }
        if (FOptions.Json)
            WriteJsonReport(FOut, *machine, outcome, Several() ? &tapeFile : nullptr);
        else
            WriteTextReport(FOut, *machine, outcome);
        FOut.flush();

        if (outcome == TRunOutcome::Halted && FOptions.ExpectState && machine->State() != *FOptions.ExpectState)
            return ExitOtherState;
        return ExitCodeOf(outcome);
    }
};

} // namespace

int RunQuendal(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const TRunEnvironment& environment)
{
    std::string error;
    const auto options = ParseRunnerOptions(args, error);
    if (!options) {
        err << error << '\n' << runmsg::HelpHint << '\n';
        return ExitUsage;
    }
    if (options->Help) {
        out << RunnerUsage();
        return 0;
    }
    if (options->Version) {
        out << RunnerVersion() << '\n';
        return 0;
    }

    TLineList program;
    try {
        program = ReadTextFileLines(options->ProgramFile);
    } catch (const TFileError& failure) {
        err << failure.what() << '\n';
        return ExitUsage;
    } catch (const std::bad_alloc&) {
        err << runmsg::Format(runmsg::OutOfMemory, options->ProgramFile) << '\n';
        return ExitNoMemory;
    }

    TBatch batch(*options, environment, out, err);
    int status = 0;
    for (size_t number = 1; number <= options->TapeFiles.size(); ++number) {
        status = std::max(status, batch.Run(program, number));
        if (batch.Interrupted())
            return ExitInterrupted;
    }
    return status;
}
