/*
 * Sets the model's run and the program's run side by side as plain text. Both runs are turned into
 * the same five fields, the column widths are measured over all of them, and only then are the
 * lines written. Widths count characters instead of bytes, so umlauts do not shift the columns.
 */
#include "CounterexampleText.h"

#include "Messages.h"
#include "RunnerMessages.h"

#include <algorithm>
#include <array>

namespace {

size_t Characters(const std::string& utf8)
{
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: the two bytes of "ü"
    // make one character.
    return size_t(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Band, Zustand, Position, Schritte, Grund of one run; nothing but the reason when the memory ran out.
std::array<std::string, 5> Fields(const TCaseResult& run)
{
    if (run.NoMemory)
        return {"", "", "", "", run.ReasonText};
    const std::string tape = run.Tape.empty() ? msg::TestEmptyWord : run.TapeWord();
    return {tape, run.State, std::to_string(run.Position), std::to_string(run.Steps), run.ReasonText};
}

std::string Padded(const std::string& text, size_t width)
{
    // The min keeps the unsigned difference from wrapping when the text is wider than the column.
    return text + std::string(width - std::min(width, Characters(text)), ' ');
}

} // namespace

void WriteCounterexample(std::ostream& out, const std::string& file, size_t number, const TTestCase& test,
                         const TCaseResult& result)
{
    const std::array<std::string, 5> labels{msg::ColumnTape, msg::CompareState, msg::ComparePosition, msg::ColumnSteps,
                                            msg::ColumnReason};
    // Without a model its column stays empty under the heading.
    const std::array<std::string, 5> model = test.Model ? Fields(*test.Model) : std::array<std::string, 5>{};
    const std::array<std::string, 5> program = Fields(result);
    size_t labelWidth = 0, modelWidth = Characters(msg::ColumnModel);
    for (size_t i = 0; i < labels.size(); ++i) {
        labelWidth = std::max(labelWidth, Characters(labels[i]));
        modelWidth = std::max(modelWidth, Characters(model[i]));
    }
    out << msg::FormatAll(runmsg::TestsCounterexample, {file, std::to_string(number), InputText(test)}) << '\n';
    const auto line = [&](const std::string& label, const std::string& left, const std::string& right) {
        std::string text = "  " + Padded(label, labelWidth) + "  " + Padded(left, modelWidth) + "  " + right;
        // Cuts the padding at the end of the line. If there is nothing but spaces, npos + 1 is 0
        // and the whole text goes.
        text.erase(text.find_last_not_of(' ') + 1);
        out << text << '\n';
    };
    line("", msg::ColumnModel, msg::ColumnProgram);
    for (size_t i = 0; i < labels.size(); ++i)
        line(labels[i], model[i], program[i]);
}
