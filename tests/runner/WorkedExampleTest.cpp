#include "RunnerFixture.h"
#include "StrictJson.h"

#include <map>
#include <optional>
#include <set>

// The worked grading example in examples/anbn-*: a model solution for "some a, then as many b",
// and three hand-ins whose failures follow from what each machine does.

namespace {

const std::string Tests = Examples + "/anbn-tests.txt";
const std::string Model = Examples + "/anbn-muster.txt";
const std::string Right = Examples + "/anbn-abgabe-richtig.txt";
const std::string Counter = Examples + "/anbn-abgabe-zaehler.txt";
const std::string Endless = Examples + "/anbn-abgabe-endlos.txt";
const size_t LongestWord = 10;           // the test file's "Wörter: ab bis 10"
const size_t LongestHandWrittenWord = 6; // the counter hand-in is right on every word up to this length

struct TVerdict {
    bool passed = false;
    bool counterexample = false;
    std::string reason;
};

// Per program, the verdicts on the generated words, by word.
std::map<std::string, std::map<std::string, TVerdict>> Grade(const std::vector<std::string>& programs,
                                                              const std::vector<std::string>& extra = {})
{
    std::vector<std::string> args{"--tests", Tests, "--json"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), programs.begin(), programs.end());
    const RunResult run = RunWith(args);
    EXPECT_EQ(run.status, 4) << run.err;
    std::map<std::string, std::map<std::string, TVerdict>> verdicts;
    for (const std::string& line : Lines(run.out)) {
        std::string error;
        const auto row = fuzz::ParseStrictJson(line, error);
        EXPECT_TRUE(row) << error << line;
        if (!row || !row->Member("generated")->Bool)
            continue;
        verdicts[row->Member("program")->Text][row->Member("input")->Text] = {
            row->Member("passed")->Bool, row->Member("counterexample")->Bool, row->Member("reason")->Text};
    }
    return verdicts;
}

// The word's a, then b, if it is a^n b^m.
std::optional<std::pair<size_t, size_t>> AsThenBs(const std::string& word)
{
    const size_t as = word.find_first_not_of('a');
    const size_t n = as == std::string::npos ? word.size() : as;
    if (word.find_first_not_of('b', n) != std::string::npos)
        return std::nullopt;
    return std::pair{n, word.size() - n};
}

// The counter hand-in stops counting at three a: from four a on it says yes to three b and no to
// as many b as a.
bool CounterFails(const std::string& word)
{
    const auto form = AsThenBs(word);
    return form && form->first >= 4 && (form->second == 3 || form->second == form->first);
}

// The endless hand-in walks to and fro for ever once every a is matched and a b is left over.
bool EndlessLoops(const std::string& word)
{
    const auto form = AsThenBs(word);
    return form && form->first >= 1 && form->second > form->first;
}

std::set<std::string> Failed(const std::map<std::string, TVerdict>& verdicts)
{
    std::set<std::string> words;
    for (const auto &[word, verdict] : verdicts)
        if (!verdict.passed)
            words.insert(word);
    return words;
}

std::string Counterexample(const std::map<std::string, TVerdict>& verdicts)
{
    std::string found;
    for (const auto &[word, verdict] : verdicts)
        if (verdict.counterexample) {
            EXPECT_EQ(found, "") << "a second counterexample " << word;
            found = word;
        }
    return found;
}

// Every word over {a, b} up to the test file's length.
std::vector<std::string> AllWords()
{
    std::vector<std::string> words{""};
    for (size_t i = 0; i < words.size(); ++i)
        if (words[i].size() < LongestWord)
            for (const char c : {'a', 'b'})
                words.push_back(words[i] + c);
    return words;
}

std::set<std::string> WordsWhere(bool (*holds)(const std::string &))
{
    std::set<std::string> words;
    for (const std::string& word : AllWords())
        if (holds(word))
            words.insert(word);
    return words;
}

TEST(WorkedExample, theRightHandInPassesEveryWordAndTheCounterFailsOnlyBeyondHandWrittenLengths)
{
    auto verdicts = Grade({Model, Right, Counter});
    ASSERT_EQ(verdicts[Model].size(), AllWords().size());
    for (const std::string& program : {Model, Right}) {
        EXPECT_EQ(Failed(verdicts[program]), std::set<std::string>{}) << program;
        EXPECT_EQ(Counterexample(verdicts[program]), "") << program;
    }
    const std::set<std::string> counterFails = Failed(verdicts[Counter]);
    EXPECT_EQ(counterFails, WordsWhere(CounterFails));
    for (const std::string& word : counterFails)
        EXPECT_GT(word.size(), LongestHandWrittenWord) << word;
    // The shortest failing word is named: four a and three b.
    EXPECT_EQ(Counterexample(verdicts[Counter]), "aaaabbb");
}

TEST(WorkedExample, theEndlessHandInRunsIntoTheLimitOrIsProvenEndlessWhereBsAreLeftOver)
{
    for (const bool detect : {false, true}) {
        const std::vector<std::string> extra = detect ? std::vector<std::string>{"--detect-loops"} : std::vector<std::string>{};
        auto verdicts = Grade({Endless}, extra);
        const std::map<std::string, TVerdict>& endless = verdicts[Endless];
        EXPECT_EQ(Failed(endless), WordsWhere(EndlessLoops)) << detect;
        for (const std::string& word : Failed(endless))
            EXPECT_EQ(endless.at(word).reason, detect ? "endless" : "step-limit") << word;
        EXPECT_EQ(Counterexample(endless), "abb") << detect;
    }
}

} // namespace
