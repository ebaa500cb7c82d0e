/*
 * Runs the same Turing machine twice, stepped literally through TQuendal and in bulk through
 * TFastMachine, and requires both to end with equal fields and equally many messages. Compare
 * carries most of the tests: it takes the fast copy first, steps the caller's machine, runs the
 * copy to the same limit and stores it into a fresh TQuendal for the comparison. Because the
 * caller's machine is left at its end, tests read Halted, Steps or Position from it afterwards.
 * Other tests look at the fast machine directly: its cell width, table kind, tape limit and how it
 * reports stretches of equal symbols.
 */
#include "Engine.h"
#include "FastMachine.h"
#include "SampleMachine.h"

#include "MachineFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// Counts messages without keeping their text, so two machines are compared by how often they
// report, not by what they say.
struct Counted {
    int messages = 0;
    std::function<void(const std::string&)> Counter()
    {
        return [this](const std::string&) { ++messages; };
    }
};

// Steps the literal machine to the limit, runs a fast copy of its starting
// fields in the given chunks, and compares everything both end with.
void Compare(TQuendal& literal, int64_t limit, const std::vector<int64_t>& chunks, size_t denseLimit,
             const std::string& context)
{
    // The copy has to be taken before the loop below, which moves the literal machine away from
    // its starting fields.
    TFastMachine fast(literal, denseLimit);
    Counted literalMessages, fastMessages;
    literal.ShowMessage = literalMessages.Counter();
    fast.ShowMessage = fastMessages.Counter();
    // The limit is a total, not a number of further steps: a machine that starts at step 4 with a
    // limit of 2 does not move at all.
    while (!literal.Halted && literal.Steps < limit)
        literal.Step();
    // Each chunk is a total as well, so 5 and then 6 stops after step 5, resumes for a single step
    // and stops again. A chunk above the limit is cut down to it, or the copy would run past the
    // literal machine.
    for (const int64_t chunk : chunks)
        fast.Run(std::min(limit, chunk));
    fast.Run(limit);

    // Starts as an empty machine, so whatever matches below was put there by StoreInto.
    TQuendal result;
    fast.StoreInto(result);
    ExpectSameFields(literal, result, context);
    EXPECT_EQ(fastMessages.messages, literalMessages.messages) << context;
}

// Appends without looking for an equal state and symbol, so duplicates stay in the list in the
// order they were added.
void AddInstruction(TQuendal& machine, tqdlInstruction instruction)
{
    machine.Instructions.push_back(std::make_unique<tqdlInstruction>(std::move(instruction)));
}

std::string Named(const char* prefix, int number)
{
    std::string name = prefix;
    name += std::to_string(number);
    return name;
}

// Tallies how the random runs ended, so that the test fails if its draws stop reaching one of
// these cases.
struct PathsSeen {
    int endState = 0, noMatch = 0, leftEdge = 0, stepLimit = 0, grown = 0, unknownRead = 0;
};

} // namespace

// Each seed yields one machine in three equal copies: one run straight through, one stopped twice
// on the way, and one with a dense limit of 0, which forces the hash index.
TEST(FastMachine, matchesTheLiteralMachineOnRandomProgramsAndTapes)
{
    // Few states and symbols, so runs meet duplicates, the end state, missing
    // instructions, the left edge and growth all the time.
    const std::vector<std::string> states = {"", "a", "b", "c"};
    const std::vector<std::string> symbols = {"", "0", "1", "x"};
    // Strangers turn up on tapes and among the last values but in no instruction, so reading one
    // finds no match.
    const std::vector<std::string> strangers = {"?", "ein langes Zeichen mit Leerzeichen"};
    PathsSeen seen;

    for (unsigned seed = 0; seed < 1500; ++seed) {
        std::mt19937 random(seed);
        const auto pick = [&](const std::vector<std::string>& from) {
            return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
        };
        const auto chance = [&](int percent) { return int(random() % 100) < percent; };

        TQuendal literal;
        const int count = int(random() % 14);
        for (int i = 0; i < count; ++i) {
            AddInstruction(literal, {pick(states), pick(symbols), pick(symbols), chance(40), pick(states)});
            literal.InstructionLines.push_back(2 * i + 3);
        }
        literal.StartState = pick(states);
        // No instruction leads to \"z\", so these machines have an end state they cannot reach.
        literal.EndState = chance(20) ? "z" : pick(states);
        TLineList tape(random() % 7);
        for (std::string& cell : tape)
            cell = chance(10) ? pick(strangers) : pick(symbols);
        literal.LoadTape(tape);
        literal.Reset();
        if (chance(25)) { // a machine that has run before keeps its last values
            literal.LastRead = pick(strangers);
            literal.LastWritten = pick(symbols);
            literal.LastMoveLeft = chance(50);
            literal.Current = {pick(states), pick(symbols), pick(strangers), chance(50), pick(states)};
            // Ranges from 0 to 8 while at most six cells were drawn, so the head may stand beyond
            // the tape.
            literal.Position = random() % 9;
            literal.Steps = random() % 5;
            literal.LastLine = random() % 9;
        }
        const int64_t limit = random() % 80;
        const int64_t split = random() % 20;
        // Both values describe the start and must be taken before Compare steps the literal
        // machine. The position is checked against the size first, since the head may stand
        // outside.
        const auto startCells = literal.Tape.size();
        const bool startsOnStranger =
            literal.Position < int64_t(startCells) &&
            std::find(strangers.begin(), strangers.end(), literal.Tape[literal.Position]) != strangers.end();

        TQuendal copy, sparse;
        for (TQuendal* other : {&copy, &sparse}) {
            // The list owns its instructions through unique pointers, so each copy gets
            // instructions of its own.
            for (const auto& instruction : literal.Instructions)
                AddInstruction(*other, *instruction);
            other->InstructionLines = literal.InstructionLines;
            other->StartState = literal.StartState;
            other->EndState = literal.EndState;
            other->LoadTape(literal.Tape);
            other->Reset();
            // These come after Reset, as they did for the first machine, so that the values of an
            // earlier run are what the copy starts with.
            other->LastRead = literal.LastRead;
            other->LastWritten = literal.LastWritten;
            other->LastMoveLeft = literal.LastMoveLeft;
            other->Current = literal.Current;
            other->Position = literal.Position;
            other->Steps = literal.Steps;
            other->LastLine = literal.LastLine;
        }
        const std::string context = "seed " + std::to_string(seed);
        Compare(literal, limit, {}, TFastMachine::DefaultDenseLimit, context);
        Compare(copy, limit, {split, split + 1}, TFastMachine::DefaultDenseLimit, context + ", in chunks");
        Compare(sparse, limit, {split}, 0, context + ", hash index");

        // Sorts each run into one outcome, the first that fits: a machine that leaves the tape on
        // the left while entering its end state counts as leftEdge. Growth is counted separately,
        // since it can go with any outcome.
        if (!literal.Halted)
            ++seen.stepLimit;
        else if (literal.Position < 0)
            ++seen.leftEdge;
        else if (literal.State == literal.EndState)
            ++seen.endState;
        else
            ++seen.noMatch;
        seen.grown += literal.Tape.size() > startCells;
        seen.unknownRead += startsOnStranger && literal.Steps > 0;
    }
    EXPECT_GT(seen.endState, 50);
    EXPECT_GT(seen.noMatch, 50);
    EXPECT_GT(seen.leftEdge, 50);
    EXPECT_GT(seen.stepLimit, 50);
    EXPECT_GT(seen.grown, 50);
    EXPECT_GT(seen.unknownRead, 10);
}

TEST(FastMachine, classicMachinesEndAsTheLiteralMachine)
{
    // The four-state busy beaver champion, after a walk to cell 20 so it has room on the left.
    const TLineList busyBeaver = {
        "*P\t0\t0,r\tP", "P\tS\t0,r\tA", "A\t0\t1,r\tB", "A\t1\t1,l\tB", "B\t0\t1,l\tA",
        "B\t1\t0,l\tC",  "C\t0\t1,r\tH", "C\t1\t1,l\tD", "D\t0\t1,r\tD", "D\t1\t0,r\tA",
        "#H",
    };
    // Twenty zeros take P twenty steps and the S one more, which makes the 21 in the step count
    // below. S tells P where to stop and is overwritten with 0, so the champion meets only zeros.
    TLineList padded(20, "0");
    padded.push_back("S");
    padded.push_back("0");
    const struct {
        const char* name;
        TLineList program, tape;
    } machines[] = {
        {"sample", SampleProgramLines(), SampleTapeLines()},
        {"busy beaver", busyBeaver, padded},
        {"unary adder", {"*s\t1\t1,r\ts", "s\t+\t1,r\tt", "t\t1\t1,r\tt", "t\t_\t_,l\tu", "u\t1\t_,l\te", "#e"},
         {"1", "1", "1", "+", "1", "1", "_"}},
    };
    for (const auto& m : machines) {
        TQuendal literal;
        literal.LoadProgram(m.program);
        literal.LoadTape(m.tape);
        literal.Reset();
        Compare(literal, 1'000'000, {}, TFastMachine::DefaultDenseLimit, m.name);
        EXPECT_TRUE(literal.Halted) << m.name;
    }

    TQuendal beaver;
    beaver.LoadProgram(busyBeaver);
    beaver.LoadTape(padded);
    beaver.Reset();
    TFastMachine fast(beaver);
    fast.Run(1'000'000);
    int ones = 0;
    fast.ForEachCell([&](const std::string& cell) { ones += cell == "1"; });
    EXPECT_EQ(fast.Steps(), 21 + 107 + 1); // walk, the champion's 107 steps, the halting step
    EXPECT_EQ(ones, 13);
    EXPECT_EQ(fast.State(), "H");
}

TEST(FastMachine, cellWidthFollowsTheNumberOfSymbols)
{
    // A machine that walks right rewriting each of n different symbols as another.
    for (const auto& [n, bytes] : {std::pair{200, 1}, {1000, 2}, {70'000, 4}}) {
        // Symbol i becomes 7i+1 modulo n, so s0 turns into s1 and s1 into s8. It never stays
        // itself, because 6i+1 is odd and each n is even. The widths follow from the counts: 1000
        // symbols do not fit into the 256 values of one byte, nor 70,000 into the 65,536 of two.
        TQuendal literal;
        TLineList tape;
        for (int i = 0; i < n; ++i) {
            AddInstruction(literal, {"w", Named("s", i), Named("s", (i * 7 + 1) % n), false, "w"});
            tape.push_back(Named("s", n - 1 - i));
        }
        literal.StartState = "w";
        literal.LoadTape(tape);
        literal.Reset();
        EXPECT_EQ(TFastMachine(literal).CellBytes(), bytes) << n;
        Compare(literal, n + 5, {}, TFastMachine::DefaultDenseLimit, Named("symbols ", n));
    }
}

TEST(FastMachine, largeTablesUseTheHashIndexAndStillMatch)
{
    // 3000 states, each reading its own symbol: a dense table would need 9 million entries.
    TQuendal literal;
    TLineList tape;
    for (int i = 0; i < 3000; ++i) {
        AddInstruction(literal, {Named("q", i), Named("s", i), Named("t", i), false, Named("q", i + 1)});
        tape.push_back(Named("s", i));
    }
    literal.StartState = "q0";
    literal.EndState = "q2999";
    literal.LoadTape(tape);
    literal.Reset();
    EXPECT_FALSE(TFastMachine(literal).DenseTable());
    Compare(literal, 10'000, {}, TFastMachine::DefaultDenseLimit, "3000 states");
    // 2999 moves lead from q0 to q2999, and the halting step is counted too. q2999 has an
    // instruction for the symbol under the head, but the end state comes first; otherwise the
    // count would be higher.
    EXPECT_EQ(literal.Steps, 3000);
}

TEST(FastMachine, tapeBeyondAddressableCellsIsRefused)
{
    TQuendal machine;
    // Setting the position directly spares the test from building a tape of that size.
    machine.Position = TFastMachine::MaxCells - 1; // the next step would need MaxCells + 1 cells
    TFastMachine fast(machine);
    EXPECT_THROW(fast.Run(1), TTapeTooLong);
    // Refusing is not halting: the exception must not leave the machine looking finished.
    EXPECT_FALSE(fast.Halted());
}

// Stretches of one symbol are read a word at a time: every cell width, stretches ending on and
// off word boundaries, and ranges that start and end inside them.
TEST(FastMachine, symbolRunsAreMaximalAndSpellTheTapeAtEveryCellWidth)
{
    for (const auto& [n, bytes] : {std::pair{3, 1}, {1000, 2}, {70'000, 4}}) {
        std::mt19937 random{unsigned(n)};
        TQuendal literal;
        AddInstruction(literal, {"w", "s0", "s0", false, "w"});
        literal.StartState = "w";
        TLineList tape;
        for (int stretch = 0; stretch < 400; ++stretch) {
            const int lengths[] = {1, 2, 3, 7, 8, 9, 15, 16, 17, 33, 100};
            // Neighbouring stretches may draw the same symbol and then form one longer stretch,
            // which has to be reported whole.
            tape.insert(tape.end(), size_t(lengths[random() % std::size(lengths)]), Named("s", random() % 3));
        }
        for (int i = 3; i < n; ++i) // the wider cells
            tape.push_back(Named("s", i));
        literal.LoadTape(tape);
        literal.Reset();
        const TFastMachine fast(literal);
        ASSERT_EQ(fast.CellBytes(), bytes);
        for (int range = 0; range < 50; ++range) {
            // The end may lie up to nine cells past the tape, and both ends may coincide. Cells
            // past the tape must not be reported, and an empty range must yield nothing.
            uint64_t from = random() % fast.TapeSize(), to = random() % (fast.TapeSize() + 10);
            if (from > to)
                std::swap(from, to);
            std::vector<uint32_t> cells, fromRuns, fromCellRuns;
            uint64_t cell = 0;
            fast.ForEachSymbol([&](uint32_t symbol) {
                if (cell >= from && cell < to)
                    cells.push_back(symbol);
                ++cell;
            });
            // No 32-bit symbol equals -1 once widened, so the first stretch passes the check for a
            // repeated symbol.
            int64_t last = -1;
            fast.ForEachSymbolRun(from, to, [&](uint32_t symbol, uint64_t count) {
                EXPECT_NE(int64_t(symbol), last) << "a stretch cut in two at " << fromRuns.size();
                EXPECT_GT(count, 0u);
                last = symbol;
                fromRuns.insert(fromRuns.end(), size_t(count), symbol);
            });
            ForEachCellRun(fast, from, to, [&](const uint32_t* run, int cellCount, int64_t repeat) {
                // A run is either a block of cells given once or a single cell repeated at least
                // 16 times. Writing the block out as often as it repeats must give back the same
                // cells.
                EXPECT_TRUE(repeat == 1 || (cellCount == 1 && repeat >= 16)) << cellCount << 'x' << repeat;
                for (int64_t r = 0; r < repeat; ++r)
                    fromCellRuns.insert(fromCellRuns.end(), run, run + cellCount);
            });
            ASSERT_EQ(fromRuns, cells) << n << " symbols, cells " << from << " to " << to;
            ASSERT_EQ(fromCellRuns, cells) << n << " symbols, cells " << from << " to " << to;
        }
    }
}
