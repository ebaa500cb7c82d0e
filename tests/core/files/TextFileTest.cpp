/*
 * Checks how raw file bytes become lines of UTF-8 text: the bytes are decoded, the text is split
 * at its line breaks, and a file that cannot be opened or read gives a German message. Tables of
 * inputs and results hold the decoding and splitting rules without touching the disk. The fixture
 * writes real files into a temporary folder to try the whole path, and device and proc files
 * supply reads that fail or never end.
 */
#include "TapeCells.h"
#include "TextFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The name becomes part of the test's name, so it must be unique within its table and hold only
// letters, digits and underscores.
struct DecodeCase {
    const char* name;
    // GoogleTest finds this through argument-dependent lookup and prints the name in place of the
    // raw bytes.
    friend void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }
    std::string bytes;
    std::string text;
};

class DecodeFileTextTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeFileTextTest, givesUtf8)
{
    EXPECT_EQ(DecodeFileText(GetParam().bytes), GetParam().text);
}

// Bytes that are not valid UTF-8 are read as Windows-1252, one character a byte: the surrogate ED
// A0 80 becomes C3 AD, C2 A0 and E2 82 AC. The NUL case passes its length, 5, because a string
// made from the plain literal would already end after ab.
INSTANTIATE_TEST_SUITE_P(
    Bytes, DecodeFileTextTest,
    testing::Values(
        DecodeCase{"asciiUnchanged", "*1\t1\t0,r\t1\r\n", "*1\t1\t0,r\t1\r\n"},
        DecodeCase{"validUtf8Kept", "L\xC3\xB6schen \xE2\x82\xAC \xF0\x9F\x98\x80", "L\xC3\xB6schen \xE2\x82\xAC \xF0\x9F\x98\x80"},
        DecodeCase{"byteOrderMarkDropped", "\xEF\xBB\xBF*1", "*1"},
        DecodeCase{"onlyLeadingMarkDropped", "a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},
        DecodeCase{"nulEndsTheText", std::string("ab\0cd", 5), "ab"},
        DecodeCase{"windows1252Umlauts", "L\xF6schen f\xFCr \xC4", "L\xC3\xB6schen f\xC3\xBCr \xC3\x84"},
        DecodeCase{"windows1252HighRange", "\x80\x84\x9F", "\xE2\x82\xAC\xE2\x80\x9E\xC5\xB8"},
        DecodeCase{"windows1252UndefinedBytesBecomeC1", "\x81\x8D\x8F\x90\x9D\xE4",
                   "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D\xC3\xA4"},
        DecodeCase{"overlongIsNotUtf8", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        DecodeCase{"surrogateIsNotUtf8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        DecodeCase{"truncatedSequenceIsNotUtf8", "a\xC3", "a\xC3\x83"}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

struct SplitCase {
    const char* name;
    friend void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }
    std::string text;
    TLineList lines;
};

class SplitLinesTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesTest, splitsAtEveryKindOfBreak)
{
    EXPECT_EQ(SplitLines(GetParam().text), GetParam().lines);
}

// A break ends a line and does not start another, so "a\r\n\r\n" gives a and one empty line, while
// an empty text gives no line at all. CR directly before LF is one break; in the other order they
// are two, with an empty line between.
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitLinesTest,
    testing::Values(SplitCase{"empty", "", {}},
                    SplitCase{"noBreak", "a", {"a"}},
                    SplitCase{"crlf", "a\r\nb\r\n", {"a", "b"}},
                    SplitCase{"lfOnly", "a\nb", {"a", "b"}},
                    SplitCase{"crOnly", "a\rb\r", {"a", "b"}},
                    SplitCase{"mixed", "a\r\rb\n\r\nc", {"a", "", "b", "", "c"}},
                    SplitCase{"lfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
                    SplitCase{"finalEmptyLineKept", "a\r\n\r\n", {"a", ""}},
                    SplitCase{"loneBreak", "\n", {""}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

class ReadTextFile : public testing::Test {
protected:
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("quendal-textfile-" + std::to_string(::getpid()));

    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override
    {
        // Owner rights come back first, since a folder without them cannot be emptied. With an
        // error code neither call throws for a file system error, so cleaning up cannot fail a
        // test.
        std::error_code ignored;
        fs::permissions(dir, fs::perms::owner_all, ignored);
        fs::remove_all(dir, ignored);
    }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        // Binary mode keeps each \r\n as given. The temporary stream closes at the end of its
        // statement, so the bytes are in the file before the path is returned.
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    static std::string FailureOf(const std::string& path)
    {
        // Only TFileError is turned into text; an exception of another type leaves the function
        // and fails the test.
        try {
            ReadTextFileLines(path);
        } catch (const TFileError& error) {
            return error.what();
        }
        return "no error";
    }
};

TEST_F(ReadTextFile, readsAWindowsFileAsUtf8Lines)
{
    const std::string path = Write("prog.txt", "\xEF\xBB\xBF*1\t1\t0,rechts\t1\r\n;f\xC3\xBCr\r\n");
    EXPECT_EQ(ReadTextFileLines(path), TLineList({"*1\t1\t0,rechts\t1", ";f\xC3\xBCr"}));

    // FC and E4 are not valid UTF-8 here, so this file takes the Windows-1252 route; it also mixes
    // both kinds of line end.
    const std::string ansi = Write("ansi.txt", ";f\xFCr\r\n\xE4\n");
    EXPECT_EQ(ReadTextFileLines(ansi), TLineList({";f\xC3\xBCr", "\xC3\xA4"}));
}

TEST_F(ReadTextFile, readsLongLinesWhole)
{
    const std::string cell(100000, 'x');
    EXPECT_EQ(ReadTextFileLines(Write("long.txt", cell + "\n")), TLineList({cell}));
}

TEST_F(ReadTextFile, failuresNameTheFileInGerman)
{
    const std::string missing = (dir / "fehlt.txt").string();
    // The literal is split after B6 because the f that follows is a hex digit and would become
    // part of the escape.
    EXPECT_EQ(FailureOf(missing), "Die Datei \"" + missing + "\" kann nicht ge\xC3\xB6" "ffnet werden: die Datei existiert nicht");
    EXPECT_EQ(FailureOf(dir.string()), "\"" + dir.string() + "\" ist ein Ordner und keine Datei");
}

TEST_F(ReadTextFile, readErrorAfterOpeningFails)
{
    // Opens fine but every read fails, also for root.
    EXPECT_EQ(FailureOf("/proc/self/mem"), "Die Datei \"/proc/self/mem\" kann nicht gelesen werden");
}

} // namespace

namespace {

TEST(TextFileRules, namesAreUtf8AndMarksKeepTheFirstLineWhole)
{
    EXPECT_EQ(BytesToUtf8("b\xC3\xA4nd"), "b\xC3\xA4nd");
    EXPECT_EQ(BytesToUtf8("b\xE4nd\x80"), "b\xC3\xA4nd\xE2\x82\xAC");
    // Unlike the contents of a file, a name keeps a leading mark.
    EXPECT_EQ(BytesToUtf8("\xEF\xBB\xBF" "a"), "\xEF\xBB\xBF" "a");

    const std::string mark = "\xEF\xBB\xBF";
    // Decoding drops one leading mark, so a text that starts with a mark of its own needs a second
    // one in front to come back whole. A mark further in, as in the last text, is not at risk.
    for (const std::string& text : {mark + "a\r\nb", mark, std::string("a"), std::string(), "a" + mark}) {
        const std::string file = std::string(MarkToKeep(text)) + text;
        EXPECT_EQ(DecodeFileText(file), text) << file;
    }
}

TEST(TextFileRules, failureReasonsAreGerman)
{
    // An error without a wording of its own gives an empty reason, as EIO does.
    const std::pair<int, std::string> cases[] = {
        {ENOENT, "die Datei existiert nicht"},
        {EACCES, "Zugriff verweigert"},
        {EPERM, "Zugriff verweigert"},
        {ENOSPC, "kein Platz mehr auf dem Datentr\xC3\xA4ger"},
        {EDQUOT, "kein Platz mehr auf dem Datentr\xC3\xA4ger"},
        {EROFS, "das Dateisystem ist schreibgesch\xC3\xBCtzt"},
        {EFBIG, "die Datei w\xC3\xBCrde zu gro\xC3\x9F"},
        {EIO, ""},
    };
    for (const auto& [error, reason] : cases)
        EXPECT_EQ(FileErrorReason(error), reason) << error;
}

TEST(TextFileRules, readingStopsAtTheFirstNul)
{
    // /dev/zero never ends; its first byte ends the text.
    EXPECT_EQ(ReadTextFileLines("/dev/zero"), TLineList());
    // The tape reader has to stop at the NUL too, or this call would never return.
    EXPECT_EQ(ReadTapeCells("/dev/zero").Count, 0u);
}

} // namespace
