#include "Runner.h"

#include "RunReport.h"
#include "RunnerMessages.h"
#include "RunnerOptions.h"
#include "TextFile.h"

namespace {

constexpr int ExitUsage = 2;

} // namespace

int RunQuendal(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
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

    TLineList program, tape;
    try {
        program = ReadTextFileLines(options->ProgramFile);
        tape = ReadTextFileLines(options->TapeFile);
    } catch (const TFileError& failure) {
        err << failure.what() << '\n';
        return ExitUsage;
    }

    TQuendal machine;
    machine.ShowMessage = [&err](const std::string& message) { err << message << '\n'; };
    machine.LoadProgram(program);
    machine.LoadTape(tape);
    machine.Reset();

    if (options->Trace)
        WriteTraceHeader(out);
    while (!machine.Halted && machine.Steps < options->MaxSteps) {
        machine.Step();
        if (options->Trace)
            WriteTraceLine(out, machine);
    }

    const TRunOutcome outcome = OutcomeOf(machine);
    if (!options->TapeOut.empty() && !WriteTapeFile(options->TapeOut, machine.Tape)) {
        err << runmsg::Format(runmsg::CannotWriteFile, options->TapeOut) << '\n';
        return ExitUsage;
    }
    if (options->Json)
        WriteJsonReport(out, machine, outcome);
    else
        WriteTextReport(out, machine, outcome);
    return ExitCodeOf(outcome);
}
