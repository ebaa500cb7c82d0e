#include "Runner.h"

#include "CheckReport.h"
#include "DotReport.h"
#include "Interrupt.h"
#include "LongRun.h"
#include "PictureOut.h"
#include "ProgramLines.h"
#include "RunReport.h"
#include "RunnerMessages.h"
#include "RunnerOptions.h"
#include "TapeCells.h"
#include "TapeOut.h"
#include "TestRun.h"
#include "TextFile.h"

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>

namespace {

constexpr int ExitUsage = 2;
constexpr int ExitOtherState = 4;
constexpr int ExitNoMemory = 5;
constexpr int ExitInterrupted = 130;

constexpr const char* StandardInput = "-";

std::string OutOfMemoryFor(const std::string& file) { return msg::Format(msg::OutOfMemoryFor, file) + '.'; }

// A program file as lines; "-" reads standard input, decoded as a file is.
TLineList ReadInputLines(const std::string& name, const TRunEnvironment& environment)
{
    // A read that waits on a pipe would never come round to look at the interrupt flag.
    const TInterruptEndsProcess atOnce;
    if (name != StandardInput)
        return ReadTextFileLines(name);
    std::istream& in = environment.In ? *environment.In : std::cin;
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    return SplitLines(DecodeFileText(bytes));
}

// A tape file straight into cells; "-" reads standard input, piece by piece as a file.
TTapeCells ReadInputTape(const std::string& name, const TRunEnvironment& environment)
{
    const TInterruptEndsProcess atOnce;
    if (name != StandardInput)
        return ReadTapeCells(name);
    std::istream& in = environment.In ? *environment.In : std::cin;
    TTapeReader reader;
    std::vector<char> buffer(size_t(1) << 18);
    while (in.read(buffer.data(), std::streamsize(buffer.size())) || in.gcount() > 0)
        reader.Feed(std::string_view(buffer.data(), size_t(in.gcount())));
    return reader.Finish();
}

// The first breakpoint line that holds no instruction of the program, if any.
std::optional<int64_t> LineWithoutInstruction(const TLineList& program, const std::set<int64_t>& breakLines)
{
    std::set<int64_t> instructionLines;
    for (const TProgramLine& line : ReadProgramLines(program).Lines)
        instructionLines.insert(line.Number);
    for (const int64_t line : breakLines)
        if (!instructionLines.contains(line))
            return line;
    return std::nullopt;
}

// The program is read, checked and numbered once for a whole batch; a tape
// with a blank not seen before has it numbered again, as the blank is symbol 0.
class TProgramCache {
public:
    TProgramCache(const TLineList& program, const std::set<int64_t>& breakLines) : FBreakLines(breakLines)
    {
        FMachine.LoadProgram(program);
        FMachine.Reset();
    }

    // A machine as a freshly loaded and reset TQuendal would stand with this tape.
    std::unique_ptr<TFastMachine> LoadMachine(TTapeCells tape)
    {
        auto& program = FPrograms[tape.Blank()];
        if (!program) {
            if (FPrograms.size() > MaxBlanks) {
                FPrograms.clear(); // a batch of many blanks: keep the memory of one table
                return LoadMachine(std::move(tape));
            }
            FMachine.Blank = tape.Blank();
            program = std::make_shared<const TFastProgram>(FMachine, TFastProgram::DefaultDenseLimit, FBreakLines);
        }
        return std::make_unique<TFastMachine>(program, std::move(tape));
    }

private:
    static constexpr size_t MaxBlanks = 4;
    TQuendal FMachine;
    std::set<int64_t> FBreakLines;
    std::map<std::string, std::shared_ptr<const TFastProgram>> FPrograms;
};

class TBatch {
public:
    TBatch(const TRunnerOptions& options, const TRunEnvironment& environment, std::ostream& out,
           std::ostream& err)
        : FOptions(options), FEnvironment(environment), FOut(out), FErr(err)
    {
    }

    bool Interrupted() const { return FInterrupted; }

    // Runs the tape with this 1-based number on a freshly loaded machine; returns its exit status.
    int Run(TProgramCache& program, size_t number)
    {
        const std::string& tapeFile = FOptions.TapeFiles[number - 1];
        // The file whose contents are being taken in, for a message when memory runs out.
        const std::string* reading = &tapeFile;
        try {
            TTapeCells tape = ReadInputTape(tapeFile, FEnvironment);
            // The picture runs the tape a second time, from its start.
            std::optional<TTapeCells> start;
            if (!FOptions.Picture.empty())
                start = CopyTape(tape);
            reading = &FOptions.ProgramFile;
            std::unique_ptr<TFastMachine> machine = program.LoadMachine(std::move(tape));
            reading = &tapeFile;
            return RunLoaded(std::move(machine), tapeFile, number, program, start);
        } catch (const TFileError& failure) {
            WriteError(FErr, failure.what());
            return ExitUsage;
        } catch (const TTapeTooLong&) {
            WriteError(FErr, runmsg::Format(runmsg::TapeTooLong, tapeFile));
            return ExitNoMemory;
        } catch (const std::bad_alloc&) {
            WriteError(FErr, OutOfMemoryFor(*reading));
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

    int RunLoaded(std::unique_ptr<TFastMachine> machine, const std::string& tapeFile, size_t number,
                  TProgramCache& program, std::optional<TTapeCells>& start)
    {
        machine->ShowMessage = [this](const std::string& message) { WriteError(FErr, message); };
        if (Several() && !FOptions.Json) {
            if (number > 1)
                FOut << '\n';
            WriteFileHeader(FOut, tapeFile);
        }
        if (FOptions.Trace)
            WriteTraceHeader(FOut);
        const TRunSettings settings{FOptions.MaxSteps, FOptions.Trace, FOptions.Progress, FOptions.Engine,
                                    FOptions.DetectLoops};
        // The engine keeps the tape as runs: the report and the tape file are written from
        // them, so a tape of hundreds of millions of cells is never laid out as cells.
        std::unique_ptr<TEngine> tape;
        std::string endless, proof;
        const TRunEnd end = RunMachine(*machine, settings, FEnvironment, FOut, FErr, &tape, &endless, &proof);
        FInterrupted = end == TRunEnd::Interrupted;

        const TRunOutcome outcome =
            end == TRunEnd::Endless ? TRunOutcome::Endless : OutcomeOf(*machine, end == TRunEnd::Breakpoint);
        // The report comes first, so a tape file that cannot be written loses nothing else.
        if (FOptions.Json)
            WriteJsonReport(FOut, *machine, outcome, Several() ? &tapeFile : nullptr, FInterrupted, tape.get(),
                            endless, proof);
        else
            WriteTextReport(FOut, *machine, outcome, FInterrupted, tape.get(), endless, proof);
        if (FOptions.Rules)
            WriteRulesUsed(FOut, tape.get(), FOptions.Json);
        FOut.flush();
        if (!FOptions.TapeOut.empty() && !SaveTape(*machine, tape.get(), number))
            return ExitUsage;
        if (start && !SavePicture(program.LoadMachine(std::move(*start)), *machine, tape.get(), number))
            return ExitUsage;

        if (outcome == TRunOutcome::Halted && FOptions.ExpectState && machine->State() != *FOptions.ExpectState)
            return ExitOtherState;
        return ExitCodeOf(outcome);
    }

    // An interrupted run leaves the old tape file alone, and so does a Ctrl+C while it is written.
    bool SaveTape(const TFastMachine& machine, const TEngine* tape, size_t number)
    {
        const std::string path = TapeOutPath(FOptions, number);
        int error = EINTR;
        if (!FInterrupted) {
            const TInterruptsHeld held;
            error = WriteTapeFile(path, machine, [&] {
                return (FEnvironment.Interrupted && *FEnvironment.Interrupted) || held.Pending();
            }, tape);
        }
        FInterrupted = FInterrupted || error == EINTR;
        if (error != 0)
            WriteError(FErr, TapeOutFailure(path, error));
        return error == 0;
    }

    // As the tape file: not written after an interrupt, nor when one comes while it is drawn.
    bool SavePicture(std::unique_ptr<TFastMachine> fresh, const TFastMachine& end, const TEngine* endTape,
                     size_t number)
    {
        // Every engine draws the same rows (the tests compare them), so stepping, which never
        // pays, leaves them to the default engine.
        const TEngineKind engine = FOptions.Engine == TEngineKind::Step ? TEngineKind::Auto : FOptions.Engine;
        const TPictureSettings settings{PicturePath(FOptions, number), FOptions.PictureWidth, FOptions.PictureHeight,
                                        engine, FOptions.PictureFirst, FOptions.PictureLast};
        std::string legend;
        int error = EINTR;
        if (!FInterrupted) {
            const TInterruptsHeld held;
            error = WritePictureFile(settings, *fresh, end, endTape, [&] {
                return (FEnvironment.Interrupted && *FEnvironment.Interrupted) || held.Pending();
            }, &legend);
        }
        FInterrupted = FInterrupted || error == EINTR;
        if (error != 0) {
            WriteError(FErr, TapeOutFailure(settings.Path, error));
            return false;
        }
        if (FOptions.PictureLegend)
            FOut << runmsg::Format(runmsg::PictureLegendHeader, settings.Path) << '\n' << legend << std::flush;
        return true;
    }
};

// --check: a read error counts before any warning, as the check of that file is missing.
int CheckPrograms(const std::vector<std::string>& files, const TRunEnvironment& environment, std::ostream& out,
                  std::ostream& err)
{
    int warned = 0, failed = 0;
    for (const std::string& file : files) {
        try {
            warned = std::max(warned, WriteCheckReport(out, file, ReadInputLines(file, environment)));
        } catch (const TFileError& failure) {
            WriteError(err, failure.what());
            failed = ExitUsage;
        } catch (const std::bad_alloc&) {
            WriteError(err, OutOfMemoryFor(file));
            failed = std::max(failed, ExitNoMemory);
        }
    }
    return failed != 0 ? failed : warned;
}

int RunAll(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const TRunEnvironment& environment)
{
    std::string error;
    const auto options = ParseRunnerOptions(args, error);
    if (!options) {
        WriteError(err, error);
        err << runmsg::HelpHint << '\n';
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

    if (options->TestsFile)
        return RunTests(*options, environment, out, err);
    if (options->CheckFile)
        return CheckPrograms(options->ProgramFiles, environment, out, err);

    const std::string& programFile = options->DotFile ? *options->DotFile : options->ProgramFile;
    std::unique_ptr<TProgramCache> program;
    try {
        TLineList lines = ReadInputLines(programFile, environment);
        if (options->DotFile)
            return WriteDotReport(out, lines);
        if (const auto line = LineWithoutInstruction(lines, options->BreakLines)) {
            WriteError(err, runmsg::Format(runmsg::BreakNoInstruction, std::to_string(*line)));
            return ExitUsage;
        }
        program = std::make_unique<TProgramCache>(lines, options->BreakLines);
    } catch (const TFileError& failure) {
        WriteError(err, failure.what());
        return ExitUsage;
    } catch (const std::bad_alloc&) {
        WriteError(err, OutOfMemoryFor(programFile));
        return ExitNoMemory;
    }

    TBatch batch(*options, environment, out, err);
    int status = 0;
    // Once the output fails, the results of the tapes still to come would be lost as well.
    for (size_t number = 1; number <= options->TapeFiles.size() && out; ++number) {
        status = std::max(status, batch.Run(*program, number));
        if (batch.Interrupted())
            return ExitInterrupted;
    }
    return status;
}

// Every result counts only once it has reached standard output whole.
int FinishOutput(int status, std::ostream& out, std::ostream& err, const TRunEnvironment& environment)
{
    out.flush();
    const bool closed = !environment.CloseOutput || environment.CloseOutput();
    if (out && closed)
        return status;
    WriteError(err, runmsg::OutputFailed);
    return ExitUsage;
}

} // namespace

int RunQuendal(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const TRunEnvironment& environment)
{
    return FinishOutput(RunAll(args, out, err, environment), out, err, environment);
}
