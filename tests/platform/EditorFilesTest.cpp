/*
 * Tests loading and saving of editor texts against real files in a temporary folder. Tables cover
 * the conversion between the editor's LF text and the bytes on disk: line breaks, encodings, byte
 * order marks and NUL. The other tests provoke failures through odd paths, permissions and a file
 * size limit, then compare the German message and check that the old file is still there.
 */
#include "EditorFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

class EditorFiles : public testing::Test {
protected:
    // The execute bits stay set so that another user can still enter the folder and reach its
    // files; only adding, renaming or removing entries is denied.
    static constexpr fs::perms ReadOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

    QTemporaryDir Dir;

    // Runs before Dir is destroyed, which gives the owner back the write access needed to delete
    // the folder's contents. The error_code overload keeps a failure here from throwing.
    void TearDown() override
    {
        std::error_code ignored;
        fs::permissions(Dir.path().toStdString(), fs::perms::owner_all, ignored);
    }

    QString PathOf(const QString& name) const { return Dir.filePath(name); }

    QString Write(const QString& name, const std::string& bytes) const
    {
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the path is returned. Binary mode keeps line breaks as given.
        std::ofstream(PathOf(name).toStdString(), std::ios::binary) << bytes;
        return PathOf(name);
    }

    static std::string Read(const QString& path)
    {
        std::ostringstream bytes;
        // An empty file makes this insertion set the fail bit, but str() still returns "". A file
        // that cannot be opened also reads as "".
        bytes << std::ifstream(path.toStdString(), std::ios::binary).rdbuf();
        return bytes.str();
    }

    // Turns a thrown TFileError into its text, so tests can compare messages with EXPECT_EQ. An
    // action that does not throw gives "no error", which then shows up as a mismatch; other
    // exception types pass through.
    template <class Action> static std::string FailureOf(Action action)
    {
        try {
            action();
        } catch (const TFileError& error) {
            return error.what();
        }
        return "no error";
    }

    // Permissions mean nothing to root, so the action runs in a child process
    // that drops to an unprivileged user first; its failure text comes back.
    template <class Action> static std::string FailureAsUser(Action action)
    {
        int channel[2];
        if (::pipe(channel) != 0)
            return "no pipe";
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            // The group has to go first: once the user id is no longer root, the process may not
            // change its group. When the tests do not run as root, the child keeps its user.
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(1);
            // The child leaves through _exit, which skips destructors and exit handlers, so it
            // does not delete the temporary folder that the parent is still using.
            const std::string text = FailureOf(action);
            const bool written = ::write(channel[1], text.data(), text.size()) == ssize_t(text.size());
            ::_exit(written ? 0 : 1);
        }
        ::close(channel[1]);
        // The parent's write end is closed by now; otherwise read would not report the end of the
        // data after the child exits. Reading comes before waitpid so that a child with a full
        // pipe cannot block forever.
        std::string text;
        char buffer[512];
        for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, size_t(got));
        ::close(channel[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "child failed";
    }
};

struct SavedCase {
    const char* name;
    friend void PrintTo(const SavedCase& c, std::ostream* out) { *out << c.name; }
    QString text;
    std::string bytes;
};

class SaveThenLoad : public EditorFiles, public testing::WithParamInterface<SavedCase> {};

TEST_P(SaveThenLoad, writesCrLfUtf8AndReadsTheSameTextBack)
{
    const QString path = PathOf("datei.txt");
    // The bytes are compared as well as the text, since a fault made alike in saving and loading
    // would cancel out in the round trip.
    SaveEditorText(path, GetParam().text);
    EXPECT_EQ(Read(path), GetParam().bytes);
    EXPECT_EQ(LoadEditorText(path), GetParam().text);
}

// Files are normally written without a byte order mark. A text that itself begins with U+FEFF gets
// an extra one: loading drops the first EF BB BF and keeps the second as text, so the round trip
// holds.
INSTANTIATE_TEST_SUITE_P(
    Texts, SaveThenLoad,
    testing::Values(SavedCase{"empty", "", ""},
                    SavedCase{"noFinalBreak", "a\nb", "a\r\nb"},
                    SavedCase{"finalBreak", "a\nb\n", "a\r\nb\r\n"},
                    SavedCase{"onlyBreaks", "\n\n", "\r\n\r\n"},
                    SavedCase{"tabsAndUmlauts", QString::fromUtf8("*1\t1\t0,r\t1\n;für Ä €\n"),
                              "*1\t1\t0,r\t1\r\n;f\xC3\xBCr \xC3\x84 \xE2\x82\xAC\r\n"},
                    SavedCase{"leadingByteOrderMarkCharacter", QString(QChar(0xFEFF)) + "x",
                              "\xEF\xBB\xBF\xEF\xBB\xBFx"}),
    [](const testing::TestParamInfo<SavedCase>& info) { return std::string(info.param.name); });

TEST_F(EditorFiles, savesEveryKindOfBreakInTheTextAsCrLf)
{
    // The editor cannot hold a lone CR; a text handed over with one gets a break there.
    const QString path = PathOf("datei.txt");
    // Four breaks are expected: the lone CR, the CR LF pair counted once, then LF and CR counted
    // separately because LF CR is not a pair.
    SaveEditorText(path, "a\rb\r\nc\n\r");
    EXPECT_EQ(Read(path), "a\r\nb\r\nc\r\n\r\n");
}

struct LoadedCase {
    const char* name;
    friend void PrintTo(const LoadedCase& c, std::ostream* out) { *out << c.name; }
    std::string bytes;
    QString text;
};

class Load : public EditorFiles, public testing::WithParamInterface<LoadedCase> {};

TEST_P(Load, givesTheEditorsText)
{
    EXPECT_EQ(LoadEditorText(Write("datei.txt", GetParam().bytes)), GetParam().text);
}

// In mixedBreaks, CR LF, CR, LF and CR LF give four breaks, two on each side of b. The bytes FC,
// 80 and C4 of the windows1252 case are not valid UTF-8 there, so they are read as ü, € and Ä. The
// NUL case passes its length, 8, because a std::string built from the bare literal would stop at
// the NUL.
INSTANTIATE_TEST_SUITE_P(
    Files, Load,
    testing::Values(LoadedCase{"lfOnly", "a\nb\n", "a\nb\n"},
                    LoadedCase{"crOnly", "a\rb\r", "a\nb\n"},
                    LoadedCase{"mixedBreaks", "a\r\n\rb\n\r\nc", "a\n\nb\n\nc"},
                    LoadedCase{"lfCrIsTwoBreaks", "a\n\rb", "a\n\nb"},
                    LoadedCase{"windows1252", ";f\xFCr \x80\r\n\xC4", QString::fromUtf8(";für €\nÄ")},
                    LoadedCase{"byteOrderMarkDropped", "\xEF\xBB\xBF*1\r\n", "*1\n"},
                    LoadedCase{"secondByteOrderMarkIsText", "\xEF\xBB\xBF\xEF\xBB\xBF*1", QString(QChar(0xFEFF)) + "*1"},
                    LoadedCase{"nulEndsTheText", std::string("a\r\nb\0c\r\n", 8), "a\nb"}),
    [](const testing::TestParamInfo<LoadedCase>& info) { return std::string(info.param.name); });

TEST_F(EditorFiles, savingOverAFileReplacesItWhole)
{
    // The old content is longer than the new one, so any rest of it left behind would show in the
    // comparison.
    const QString path = Write("alt.txt", "ein viel längerer alter Inhalt\r\n");
    SaveEditorText(path, "neu");
    EXPECT_EQ(Read(path), "neu");
}

TEST_F(EditorFiles, loadingRefusesFilesAboveTheLimit)
{
    const QString atLimit = PathOf("genau.txt");
    const QString above = PathOf("gross.txt");
    Write("genau.txt", "");
    Write("gross.txt", "");
    // The limit is inclusive: a file of exactly EditorFileLimit bytes loads, one byte more is
    // refused. Both files were created above because resize_file needs an existing file.
    fs::resize_file(atLimit.toStdString(), EditorFileLimit); // sparse: zeros, so the text is empty
    fs::resize_file(above.toStdString(), EditorFileLimit + 1);

    EXPECT_EQ(LoadEditorText(atLimit), "");
    EXPECT_EQ(FailureOf([&] { LoadEditorText(above); }),
              "Die Datei \"" + above.toStdString() + "\" ist zu groß für den Editor (höchstens 64 MiB)");
}

TEST_F(EditorFiles, loadFailuresNameTheFile)
{
    const std::string missing = PathOf("fehlt.txt").toStdString();
    const std::string folder = Dir.path().toStdString();
    // This path treats a regular file as a folder, so opening fails for a reason other than a
    // missing file, and the expected message ends without naming a cause.
    const std::string underFile = Write("datei.txt", "x").toStdString() + "/x.txt";

    EXPECT_EQ(FailureOf([&] { LoadEditorText(QString::fromStdString(missing)); }),
              "Die Datei \"" + missing + "\" kann nicht geöffnet werden: die Datei existiert nicht");
    EXPECT_EQ(FailureOf([&] { LoadEditorText(QString::fromStdString(folder)); }),
              "\"" + folder + "\" ist ein Ordner und keine Datei");
    EXPECT_EQ(FailureOf([&] { LoadEditorText(QString::fromStdString(underFile)); }),
              "Die Datei \"" + underFile + "\" kann nicht geöffnet werden");
}

TEST_F(EditorFiles, loadingAFileWithoutReadPermissionFails)
{
    const QString path = Write("geheim.txt", "x");
    fs::permissions(path.toStdString(), fs::perms::none);
    // QTemporaryDir creates its folder for the owner only. Opening it for reading and entering
    // lets the unprivileged child get as far as the file, so the refusal comes from the file's own
    // permissions.
    fs::permissions(Dir.path().toStdString(), ReadOnly);
    EXPECT_EQ(FailureAsUser([&] { LoadEditorText(path); }),
              "Die Datei \"" + path.toStdString() + "\" kann nicht geöffnet werden: Zugriff verweigert");
}

TEST_F(EditorFiles, saveFailuresNameTheFile)
{
    const std::string folder = Dir.path().toStdString();
    const std::string inMissingFolder = PathOf("fehlt/datei.txt").toStdString();
    // Saving reports a regular file in the place of a folder like a missing folder, unlike
    // loading, which gives no cause for it.
    const std::string underFile = Write("datei.txt", "x").toStdString() + "/x.txt";

    EXPECT_EQ(FailureOf([&] { SaveEditorText(QString::fromStdString(folder), "a"); }),
              "\"" + folder + "\" ist ein Ordner und keine Datei");
    EXPECT_EQ(FailureOf([&] { SaveEditorText(QString::fromStdString(inMissingFolder), "a"); }),
              "Die Datei \"" + inMissingFolder + "\" kann nicht angelegt werden: der Ordner existiert nicht");
    EXPECT_EQ(FailureOf([&] { SaveEditorText(QString::fromStdString(underFile), "a"); }),
              "Die Datei \"" + underFile + "\" kann nicht angelegt werden: der Ordner existiert nicht");
    // A failed save must not create the missing folder on the way.
    EXPECT_FALSE(fs::exists(inMissingFolder));
}

TEST_F(EditorFiles, savingIntoAReadOnlyFolderFailsAndKeepsTheOldFile)
{
    const QString path = Write("alt.txt", "alt");
    fs::permissions(path.toStdString(), fs::perms::all); // the file itself is writable
    fs::permissions(Dir.path().toStdString(), ReadOnly);
    // The refusal comes from the folder although the file could be written: saving has to create a
    // new entry there rather than write into the old file.
    EXPECT_EQ(FailureAsUser([&] { SaveEditorText(path, "neu"); }),
              "Die Datei \"" + path.toStdString() + "\" kann nicht angelegt werden: Zugriff verweigert");
    EXPECT_EQ(Read(path), "alt");
}

// Lets no file of this process grow past a few bytes, which fails writes also for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &Old);
        // By default SIGXFSZ ends the process when a write passes the limit. With the signal
        // ignored, the write returns an error that the saving code can report.
        OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = Old;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without special rights.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &Old);
        std::signal(SIGXFSZ, OldHandler);
    }

private:
    rlimit Old{};
    void (*OldHandler)(int) = nullptr;
};

TEST_F(EditorFiles, aFailedWriteKeepsTheOldFile)
{
    const QString path = Write("alt.txt", "alt\r\n");
    {
        // 100000 characters are far beyond the 1000 bytes allowed, so the write has to fail. The
        // inner block lifts the limit again before the checks that follow.
        FileSizeLimit limit(1000);
        EXPECT_EQ(FailureOf([&] { SaveEditorText(path, QString(100000, 'x')); }),
                  "Die Datei \"" + path.toStdString() + "\" kann nicht geschrieben werden");
    }
    EXPECT_EQ(Read(path), "alt\r\n");
    // Hidden files are listed too, so a temporary file left over from the failed save would be
    // noticed.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"alt.txt"});
}

} // namespace
