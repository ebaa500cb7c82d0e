// quendal-model-grading-bench: a class of 30 palindrome programs graded against a model
// solution on every word over {a, b} up to length 12 (8,191 words), in one quendal-run
// --tests call, side by side with the same class graded on the same words written out
// as cases with the model's results (the path a hand-written test file takes), and beside
// the generated cases graded on one core only.
// Each side is a whole process; the best of a few alternate turns.

#include "ChildRun.h"
#include "ModelGrading.h"

#include <sched.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int Programs = 30, Rounds = 3, Words = 8191;

const char* Palindrome = "*erstes\ta\t_,r\tmerkeA\n\tb\t_,r\tmerkeB\n\t_\tJ,r\tende\n"
                         "merkeA\ta\ta,r\tmerkeA\n\tb\tb,r\tmerkeA\n\t_\t_,l\tpruefeA\n"
                         "merkeB\ta\ta,r\tmerkeB\n\tb\tb,r\tmerkeB\n\t_\t_,l\tpruefeB\n"
                         "pruefeA\ta\t_,l\tzur\n\tb\tN,r\tende\n\t_\tJ,r\tende\n"
                         "pruefeB\tb\t_,l\tzur\n\ta\tN,r\tende\n\t_\tJ,r\tende\n"
                         "zur\ta\ta,l\tzur\n\tb\tb,l\tzur\n\t_\t_,r\terstes\n#ende\t\t\t\n";

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    return text.replace(text.find(from), from.size(), to);
}

// A third of the class is right, a third wrong on some words, a third runs for ever on every
// word that starts with b (into the step limit); each has idle instructions of its own.
std::string Handin(int number)
{
    std::string text = Palindrome;
    if (number % 3 == 1)
        text = Replaced(text, "merkeB\ta\ta,r\tmerkeB", "merkeB\ta\ta,r\tmerkeA");
    else if (number % 3 == 2)
        text = Replaced(text, "\tb\t_,r\tmerkeB", "\tb\tb,r\tspin") + "spin\ta\ta,r\tspin\n\tb\tb,r\tspin\n\t_\t_,r\tspin\n";
    for (int i = 0; i < number; ++i)
        text += "I" + std::to_string(i) + "\tx\tx,r\tI" + std::to_string(i + 1) + "\n";
    return text;
}

// The generated cases written out by hand, as a test file without a model would hold them.
std::string WrittenCases(const std::string& modelTests)
{
    std::string text = "Schrittgrenze: 2000\n";
    for (const TTestCase& test : ReadTestFileWithModel(modelTests, false)) {
        text += test.Input;
        for (const TExpectation& expectation : test.Expectations)
            text += "\t" + expectation.Text;
        text += "\n";
    }
    return text;
}

// quendal-run held to one core, where it grades one program at a time.
TChildResult RunOnOneCore(const std::vector<std::string>& args)
{
    return RunChild([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(0, &one);
        return sched_setaffinity(0, sizeof one, &one) == 0 ? ExecQuendal(args) : 126;
    });
}

} // namespace

int main()
{
    const fs::path dir = fs::temp_directory_path() / ("quendal-model-grading-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string model = (dir / "muster.txt").string(), modelTests = (dir / "muster-tests.txt").string(),
                      written = (dir / "written-tests.txt").string();
    std::ofstream(model, std::ios::binary) << Palindrome;
    std::ofstream(modelTests, std::ios::binary)
        << "Musterl\xC3\xB6sung: muster.txt\nSchrittgrenze: 2000\nW\xC3\xB6rter: ab bis 12\n";
    std::ofstream(written, std::ios::binary) << WrittenCases(modelTests);
    std::vector<std::string> programFiles;
    for (int p = 0; p < Programs; ++p) {
        programFiles.push_back((dir / ("abgabe-" + std::to_string(p) + ".txt")).string());
        std::ofstream(programFiles.back(), std::ios::binary) << Handin(p);
    }
    const auto args = [&](const std::string& tests) {
        std::vector<std::string> list{"--tests", tests};
        list.insert(list.end(), programFiles.begin(), programFiles.end());
        return list;
    };

    TChildResult graded, plain, oneCore;
    bool failed = false;
    for (int round = 0; round < Rounds; ++round) {
        const TChildResult a = RunQuendalChild(args(modelTests));
        const TChildResult b = RunQuendalChild(args(written));
        const TChildResult c = RunOnOneCore(args(modelTests));
        failed = failed || a.Status != 4 || b.Status != 4 || c.Status != 4; // two thirds of the class fail
        KeepFaster(graded, a, &TChildResult::Seconds);
        KeepFaster(plain, b, &TChildResult::Seconds);
        KeepFaster(oneCore, c, &TChildResult::Seconds);
    }
    fs::remove_all(dir);
    if (failed) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    const double runs = double(Programs) * Words;
    std::printf("%d programs x %d words over {a, b} up to length 12, against a model\n", Programs, Words);
    std::printf("  generated, with the model         %7.3f s wall, %7.3f s CPU, %6.1f MB\n", graded.Seconds,
                graded.CpuSeconds, graded.PeakMB);
    std::printf("  the same cases written out        %7.3f s wall, %7.3f s CPU, %6.1f MB\n", plain.Seconds,
                plain.CpuSeconds, plain.PeakMB);
    std::printf("  generated, held to one core       %7.3f s wall, %7.3f s CPU, %6.1f MB\n", oneCore.Seconds,
                oneCore.CpuSeconds, oneCore.PeakMB);
    std::printf("  per run (model's runs included)   %7.2f us wall, %7.2f us CPU\n",
                graded.Seconds / (runs + Words) * 1e6, graded.CpuSeconds / (runs + Words) * 1e6);
    std::printf("  ratio to the written cases %.2f, to one core %.2f (wall)\n", graded.Seconds / plain.Seconds,
                graded.Seconds / oneCore.Seconds);
    return 0;
}
