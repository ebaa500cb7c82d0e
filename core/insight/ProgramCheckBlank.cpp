/*
 * Compares the tape's last line with the symbols the program reads, and stops at the first one
 * that looks like a blank but is missing from the tape.
 */
#include "ProgramCheckBlank.h"

#include "Messages.h"
#include "ProgramLines.h"
#include "SampleMachine.h"

#include <unordered_set>

namespace {

bool LooksLikeBlank(const std::string &symbol)
{
    return symbol == "_" || symbol == SampleTapeLines().back();
}

} // namespace

std::string CheckTapeBlank(const TLineList &program, const TLineList &tape)
{
    // The test for an empty tape comes first, as back() needs a line.
    if (tape.empty() || LooksLikeBlank(tape.back()))
        return {};
    const std::unordered_set<std::string> onTape(tape.begin(), tape.end());
    for (const TProgramLine &line : ReadProgramLines(program).Lines) {
        const std::string &read = line.Instruction.ReadSymbol;
        if (LooksLikeBlank(read) && !onTape.contains(read))
            return msg::FormatAll(msg::CheckTapeBlank, {tape.back(), read});
    }
    return {};
}
