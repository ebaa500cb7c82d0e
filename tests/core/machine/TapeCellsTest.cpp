/*
 * Checks that the tape reader, fed a file in pieces, gives the same lines as decoding and
 * splitting the whole text at once. It keeps each distinct symbol once in Names and an index per
 * cell, so LinesOf turns the cells back into lines for the comparison. The tests cut the input at
 * many places, widen the cells while reading, and read from a pipe and from a missing path.
 */
#include "TapeCells.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TLineList LinesOf(const TTapeCells& tape)
{
    TLineList lines;
    for (uint64_t i = 0; i < tape.Count; ++i)
        lines.push_back(tape.Names.at(tape.Symbol(i)));
    return lines;
}

// Feeds bytes in pieces cut at the given points.
TTapeCells ReadInPieces(const std::string& bytes, std::vector<size_t> cuts)
{
    TTapeReader reader;
    size_t from = 0;
    // The end of the input is the last cut, so the rest is fed as well; cuts must ascend, and
    // equal ones feed an empty piece.
    cuts.push_back(bytes.size());
    for (const size_t cut : cuts) {
        reader.Feed(std::string_view(bytes).substr(from, cut - from));
        from = cut;
    }
    return reader.Finish();
}

// Every way of cutting bytes into two or three pieces reads as the whole file does.
void ExpectSameLinesHoweverCut(const std::string& bytes)
{
    const TLineList expected = SplitLines(DecodeFileText(bytes));
    const TTapeCells whole = ReadInPieces(bytes, {});
    EXPECT_EQ(LinesOf(whole), expected);
    EXPECT_EQ(whole.Blank(), expected.empty() ? "" : expected.back());
    for (size_t a = 0; a <= bytes.size(); ++a) {
        for (size_t b = a; b <= bytes.size(); b += 3)
            ASSERT_EQ(LinesOf(ReadInPieces(bytes, {a, b})), expected) << "cut at " << a << " and " << b;
    }
}

TEST(TapeReader, readsEveryEdgeOfTheTextFormatAsTheLineReaderDoes)
{
    // Strings with a zero byte need their length given, or they would end at it.
    const std::string cases[] = {
        "",
        "a",
        "a\r\nb\r\n",
        "a\r\rb\n\r\nc",
        "a\n\rb",
        "a\r\n\r\n",
        "\n",
        "\r",
        "\xEF\xBB\xBF" "0\n1\n",
        "\xEF\xBB",
        "\xEF\xBB\xBF",
        "0\n\xEF\xBB\xBF\n",
        std::string("ab\ncd\0ef\n", 9),
        std::string("\xEF\xBB\0\n", 4),
        "L\xC3\xB6schen\n\xE2\x82\xAC\r\n\xF0\x9F\x98\x80",
        "\xE4\n\x80\n\xC3\xA4\n",
        "ok\n\xC3",
        "\xC3\n\xA4\n",
    };
    for (const std::string& bytes : cases)
        ExpectSameLinesHoweverCut(bytes);
}

TEST(TapeReader, randomFilesReadAsTheLineReaderDoes)
{
    const std::string alphabet[] = {"0", "1", "\r", "\n", "\r\n", "ab", "", "\xC3\xA4", "\xE4", "\xEF\xBB\xBF",
                                    std::string(1, '\0')};
    for (unsigned seed = 0; seed < 300; ++seed) {
        std::mt19937 random(seed);
        std::string bytes;
        // Odd seeds leave out the last entry, the zero byte, so half of the files are free of it.
        for (int i = 0, n = int(random() % 14); i < n; ++i)
            bytes += alphabet[random() % (seed % 2 ? 10 : 11)];
        SCOPED_TRACE("seed " + std::to_string(seed));
        ExpectSameLinesHoweverCut(bytes);
    }
}

TEST(TapeReader, cellsWidenAsTheNamesOutgrowOneAndTwoBytes)
{
    // The counts lie on both sides of 256 and 65536, the numbers of indexes that one and two bytes
    // can hold. The three extra lines repeat the names 0, 1 and 2, whose early indexes must
    // survive the widening.
    for (const int names : {256, 257, 65536, 65537}) {
        std::string bytes;
        TLineList expected;
        for (int i = 0; i < names + 3; ++i) {
            expected.push_back(std::to_string(i % names));
            bytes += expected.back() + "\n";
        }
        const TTapeCells tape = ReadInPieces(bytes, {bytes.size() / 3});
        EXPECT_EQ(tape.CellBytes, names <= 256 ? 1 : names <= 65536 ? 2 : 4) << names;
        EXPECT_EQ(tape.Names.size(), size_t(names));
        EXPECT_EQ(LinesOf(tape), expected) << names;
    }
}

TEST(TapeReader, readsFromAPipeWithoutSeeking)
{
    const fs::path fifo = fs::temp_directory_path() / ("quendal-tapefifo-" + std::to_string(::getpid()));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string bytes;
    for (int i = 0; i < 300000; ++i)
        bytes += i % 7 ? "1\r\n" : "x y\n";
    // Opening a pipe for writing waits for a reader, and the text of over 900,000 bytes does not
    // fit its usual buffer, so a second thread writes. The temporary stream closes right after the
    // write, which gives the reader its end of file.
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << bytes; });
    const TTapeCells tape = ReadTapeCells(fifo.string());
    writer.join();
    fs::remove(fifo);
    EXPECT_EQ(LinesOf(tape), SplitLines(bytes));
}

TEST(TapeReader, unreadableFileFailsLikeTheLineReader)
{
    const std::string missing = (fs::temp_directory_path() / "quendal-no-such-tape.txt").string();
    std::string expected;
    try {
        ReadTextFileLines(missing);
    } catch (const TFileError& error) {
        expected = error.what();
    }
    try {
        ReadTapeCells(missing);
        ADD_FAILURE() << "no error";
    } catch (const TFileError& error) {
        EXPECT_EQ(error.what(), expected);
    }
}

} // namespace
