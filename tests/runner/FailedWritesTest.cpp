/*
 * Makes writing fail in many ways, on standard output and on the file of --tape-out, and checks
 * the exit status, the message and that the old file keeps its bytes. What a stream or a
 * TRunEnvironment can imitate runs in process; a size limit, another user, a mount or a real
 * signal needs the executable as a child, whose output goes to files in dir. FailedWrites prepares
 * a program, a tape and an old out.txt, and Leftovers then finds temporary files that a failed
 * write left beside them. TLockedFolder and SmallFileSystem supply places where writing is
 * refused.
 */
#include "ChildProcess.h"
#include "RunnerFixture.h"

#include <algorithm>
#include <optional>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Walks right over the blank for ever, writing y: the tape grows by a cell a step.
const char* Walker = "*w\t\ty,r\tw\n";

// A stream whose every write fails, as on a full disk.
class TFailingBuffer : public std::streambuf {
protected:
    // The buffer sets up no area of its own, so text reaches one of these two functions at once,
    // and the end-of-file value or a count of 0 puts the stream into an error state.
    int overflow(int) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

class FailedWrites : public Runner {
protected:
    std::string program, tape;
    // These paths are built while the fixture is constructed, from the dir of the base class, so
    // dir must have its value before SetUp runs.
    std::string target = (dir / "out.txt").string();
    std::string stdoutFile = (dir / "stdout.txt").string();
    std::string stderrFile = (dir / "stderr.txt").string();

    void SetUp() override
    {
        Runner::SetUp();
        program = Write("p.txt", Walker);
        tape = Write("t.txt", "\n");
        // ExpectOldFileKept compares with exactly these bytes; change both together.
        Write("out.txt", "alt\r\n");
    }

    // Everything in the folder besides the files the fixture made: a temporary file left behind.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            // The list also covers what the tests further down put into the folder, such as sub
            // and mount.sh. A test that adds another file must name it here or remove it before
            // the call, as the test with link.txt does.
            const std::string name = entry.path().filename().string();
            if (name != "p.txt" && name != "t.txt" && name != "out.txt" && name != "stdout.txt" &&
                name != "stderr.txt" && name != "sub" && name != "mount.sh" && name != "kept.txt" &&
                name != "listed.txt")
                names.push_back(name);
        }
        return names;
    }

    void ExpectOldFileKept(const std::string& context)
    {
        // Comparing bytes catches a file that was emptied, written in part or given other line
        // ends, not just one that is gone.
        EXPECT_EQ(ReadBytes(target), "alt\r\n") << context;
        EXPECT_EQ(Leftovers(), std::vector<std::string>()) << context;
    }

    // Both streams go to files, which the tests read back once the child has ended.
    TChild Child(std::vector<std::string> args) const { return {std::move(args), stdoutFile, stderrFile, {}}; }
};

TEST_F(FailedWrites, aFailingStandardOutputGivesStatusTwoAndAMessage)
{
    const std::string sample[] = {SampleProgram, SampleTape};
    const struct {
        const char* name;
        // The device /dev/full can be opened, but writing to it fails as on a full disk. An empty
        // name leaves standard output closed: the next file the process opens could then get
        // descriptor 1, and report text would land in the tape file.
        std::string out;
        // A run cut off by --max-steps ends with status 3 in the link test below; lost output
        // outranks that and gives 2.
        std::vector<std::string> args;
    } cases[] = {
        {"full disk, text", "/dev/full", {sample[0], sample[1]}},
        {"full disk, json", "/dev/full", {"--json", sample[0], sample[1]}},
        {"full disk, help", "/dev/full", {"--help"}},
        {"full disk, failed run", "/dev/full", {"--max-steps", "3", sample[0], sample[1]}},
        {"closed, text", "", {sample[0], sample[1]}},
        {"closed, with a tape file", "", {"--tape-out", target, sample[0], sample[1]}},
    };
    for (const auto& c : cases) {
        const TChild child{c.args, c.out, stderrFile, {}};
        EXPECT_EQ(child.Run(), 2) << c.name;
        EXPECT_NE(ReadBytes(stderrFile).find("Die Standardausgabe kann nicht geschrieben werden"), std::string::npos)
            << c.name << ": " << ReadBytes(stderrFile);
    }
    // With standard output closed the tape file is still written, and nothing else takes the output's place.
    EXPECT_EQ(ReadBytes(target).substr(0, 3), "0\r\n");
    EXPECT_EQ(Leftovers(), std::vector<std::string>());
}

TEST_F(FailedWrites, anOutputThatFailsInProcessOrWhenClosedIsReported)
{
    TFailingBuffer failing;
    std::ostream out(&failing);
    std::ostringstream err;
    EXPECT_EQ(RunQuendal({SampleProgram, SampleTape, SampleTape}, out, err), 2);
    // The second tape is not run once the output is lost.
    EXPECT_EQ(err.str(), "quendal-run: Die Standardausgabe kann nicht geschrieben werden; die Ausgabe ist unvollst\xC3\xA4ndig.\n");

    TRunEnvironment closeFails;
    // Writing into the string stream succeeds here, so the false from closing is the only sign
    // that output was lost. Real files can behave like this when buffered text is written out only
    // at the close.
    closeFails.CloseOutput = [] { return false; };
    const RunResult run = RunWith({SampleProgram, SampleTape}, closeFails);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("Standardausgabe"), std::string::npos);

    TRunEnvironment closes;
    // The counterpart: a close that succeeds must leave the status at 0.
    closes.CloseOutput = [] { return true; };
    EXPECT_EQ(RunWith({SampleProgram, SampleTape}, closes).status, 0);
}

TEST_F(FailedWrites, aTapeFileThatCannotBeWrittenKeepsTheReportAndTheOldFile)
{
    // The second case uses this folder as the path of the tape file.
    fs::create_directory(dir / "sub");
    const struct {
        const char* name;
        std::string path;
        std::string message;
    } cases[] = {
        {"no such folder", (dir / "no" / "out.txt").string(), "kann nicht geschrieben werden: der Ordner existiert nicht"},
        {"a folder", (dir / "sub").string(), "ist ein Ordner und keine Datei"},
        {"a file as folder", (dir / "out.txt" / "x.txt").string(), "der Ordner existiert nicht"},
    };
    // The same run without a tape file gives the report to expect: a tape file that fails may
    // change the status and the messages, but not a byte of standard output. The step limit is
    // needed because the program itself never halts.
    const RunResult plain = RunWith({"--max-steps", "5", program, tape});
    for (const auto& c : cases) {
        const RunResult run = RunWith({"--max-steps", "5", "--tape-out", c.path, program, tape});
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_EQ(run.out, plain.out) << c.name;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.path), std::string::npos) << c.name << ": " << run.err;
        ExpectOldFileKept(c.name);
    }
}

TEST_F(FailedWrites, aFileSizeLimitFailsTheWriteAndLeavesTheOldFile)
{
    // 2,000,000 steps give a tape file of 6 MB, far beyond a limit of 1 MiB.
    TChild child = Child({"--json", "--max-steps", "2000000", "--tape-out", target, program, tape});
    // One step adds one cell, and a cell is written as "y\r\n", 3 bytes, so 2,000,000 steps come
    // to about 6,000,000 bytes against the 1,048,576 allowed here.
    child.Prepare = [] {
        // By default this signal would kill the child at the limit. Ignored, it lets the write
        // fail with an error that the program can report, and an ignored signal stays ignored in
        // the program that is then started.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1 << 20, 1 << 20};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    EXPECT_EQ(child.Run(), 2);
    // With position 0, rfind looks at the start of the text only, so this is a test for a prefix;
    // the same form is used for the other reports below.
    EXPECT_EQ(ReadBytes(stdoutFile).rfind("{\"outcome\":\"step-limit\"", 0), 0u) << ReadBytes(stdoutFile);
    EXPECT_NE(ReadBytes(stderrFile).find("die Datei w\xC3\xBCrde zu gro\xC3\x9F"), std::string::npos)
        << ReadBytes(stderrFile);
    ExpectOldFileKept("file size limit");
}

// Whether a user other than the owner may pass through every folder on the way to folder.
bool OthersCanEnter(const fs::path& folder)
{
    std::error_code error;
    // Links are resolved first, so that the parents walked through are the real folders: for /a/b
    // these are /a/b, /a and /. An error at a step ends the loop, and the answer is then false.
    for (fs::path at = fs::canonical(folder, error); !error; at = at.parent_path()) {
        // To pass through a folder one needs its execute permission; the read permission would
        // only allow listing it.
        if ((fs::status(at, error).permissions() & fs::perms::others_exec) == fs::perms::none)
            return false;
        // The root is its own parent, so without this exit the loop would not end.
        if (at == at.root_path())
            return !error;
    }
    return false;
}

// A place for files that another user must run or read. The checkout and the
// temporary folder may lie in folders that only their owner may enter.
std::optional<fs::path> PlaceOthersCanReach()
{
    std::error_code error;
    // On failure temp_directory_path gives an empty path, which is passed over below; the two
    // fixed folders are tried after it.
    for (const fs::path& base : {fs::temp_directory_path(error), fs::path("/tmp"), fs::path("/var/tmp")})
        if (!base.empty() && OthersCanEnter(base))
            return base;
    return std::nullopt;
}

// A folder with the run's program and files whose write permission is taken away.
class TLockedFolder {
public:
    // The permissions are set explicitly because the umask may have taken some away from the new
    // folder, and the other user must be able to enter and list it.
    explicit TLockedFolder(const fs::path& path) : Path(path)
    {
        fs::create_directory(Path);
        fs::permissions(Path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }
    ~TLockedFolder()
    {
        std::error_code error;
        // Names cannot be removed from a folder without write permission, so the owner gets it
        // back first. The calls take an error code so that the destructor does not throw.
        fs::permissions(Path, fs::perms::owner_write, fs::perm_options::add, error);
        fs::remove_all(Path, error);
    }

    // Call this and AddProgram before Lock: in a folder without write permission an ordinary user
    // can create no file.
    std::string Add(const std::string& name, const std::string& text) const
    {
        const fs::path path = Path / name;
        // The stream is a temporary that closes at the end of the statement, so the text is in the
        // file before its permissions change.
        std::ofstream(path, std::ios::binary) << text;
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                  fs::perms::others_read);
        return path.string();
    }
    std::string AddProgram(const fs::path& from) const
    {
        const fs::path path = Path / from.filename();
        fs::copy_file(from, path);
        // The copy must be executable for the other user as well, who starts the child from it.
        fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        return path.string();
    }
    void Lock() const
    {
        // Only the folder loses its write permission. The owner may still write to the files in
        // it, but no new name, such as that of a temporary file, can be added.
        fs::permissions(Path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Path))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives names in no particular order, so they are sorted for the
        // comparison.
        std::sort(names.begin(), names.end());
        return names;
    }

    const fs::path Path;
};

TEST_F(FailedWrites, aFolderWithoutWritePermissionKeepsTheOldFile)
{
    // Root may write anywhere: as root, the child runs as nobody, who must reach
    // quendal-run and the files wherever this checkout lies.
    const bool asRoot = ::geteuid() == 0;
    // Null when the system has no such user; as root the test is then skipped.
    const passwd* nobody = ::getpwnam("nobody");
    fs::path base = dir;
    if (asRoot) {
        const std::optional<fs::path> reachable = PlaceOthersCanReach();
        if (!nobody || !reachable)
            GTEST_SKIP() << "as root this needs the user nobody and a folder nobody can enter; there is "
                         << (nobody ? "no such folder" : "no such user");
        base = *reachable;
    }
    // The process number keeps test runs apart that share a folder such as /tmp. The destructor
    // removes the folder however the test ends its scope.
    const TLockedFolder folder(base / ("quendal-locked-" + std::to_string(::getpid())));
    TChild child = Child({"--max-steps", "5", "--tape-out", folder.Add("out.txt", "alt\r\n"),
                          folder.Add("p.txt", Walker), folder.Add("t.txt", "\n")});
    if (asRoot) {
        child.Program = folder.AddProgram(QUENDAL_RUN_PATH);
        child.Prepare = [nobody] {
            // The group must be changed first: once the user is nobody, the process has no right
            // left to change its group. If either call fails, the child leaves with 126, which the
            // check for status 2 below reports, and does not go on as root.
            if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
                ::_exit(126);
        };
    }
    folder.Lock();
    EXPECT_EQ(child.Run(), 2) << ReadBytes(stderrFile);
    EXPECT_EQ(ReadBytes(stdoutFile).rfind("Ergebnis: Schrittgrenze erreicht\n", 0), 0u) << ReadBytes(stdoutFile);
    EXPECT_NE(ReadBytes(stderrFile).find("kann nicht geschrieben werden: Zugriff verweigert"), std::string::npos)
        << ReadBytes(stderrFile);
    EXPECT_EQ(ReadBytes(folder.Path / "out.txt"), "alt\r\n");
    std::vector<std::string> expected = {"out.txt", "p.txt", "t.txt"};
    // Only as root does a copy of the program lie in the folder.
    if (asRoot)
        expected.push_back(fs::path(QUENDAL_RUN_PATH).filename().string());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.Names(), expected); // no temporary file left behind
}

// A small file system of its own, mounted in a namespace of the test's own; skipped where
// the system allows none.
class SmallFileSystem : public FailedWrites {
protected:
    // Runs quendal-run inside a fresh mount namespace with a 64 KiB tmpfs on mount; ro remounts it read-only
    // after the old file is written. Returns the exit status, or -2 when no file system could be mounted.
    int RunOnSmallFileSystem(const std::string& options, bool readOnly)
    {
        const fs::path mount = dir / "sub";
        // The second case finds the folder already there, which create_directory does not treat as
        // an error.
        fs::create_directory(mount);
        // The mount exists only inside the namespace and is gone when the script ends, so the
        // script copies out.txt and the folder's listing to dir for the test to read. It keeps the
        // run's status in a variable because cat and ls would overwrite it.
        const std::string script = "mount -t tmpfs -o size=64k none " + mount.string() + " || exit 99; " +
                                   "printf 'alt\\r\\n' > " + (mount / "out.txt").string() + "; " +
                                   (readOnly ? "mount -o remount,ro " + mount.string() + " || exit 99; " : "") +
                                   QUENDAL_RUN_PATH + " " + options + " --tape-out " + (mount / "out.txt").string() +
                                   " " + program + " " + tape + " >" + stdoutFile + " 2>" + stderrFile +
                                   "; status=$?; cat " + (mount / "out.txt").string() + " > " +
                                   (dir / "kept.txt").string() + "; ls -A " + mount.string() + " > " +
                                   (dir / "listed.txt").string() + "; exit $status";
        const std::string scriptFile = Write("mount.sh", script);
        // The options give the script a mount namespace and map the caller to root within it, so
        // that mounting needs no real root rights.
        const int raw = std::system(("unshare -rm sh " + scriptFile + " 2>/dev/null").c_str());
        const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        // 99: the script could not mount; no kept.txt: unshare itself failed or is missing.
        return status == 99 || !fs::exists(dir / "kept.txt") ? -2 : status;
    }
};

TEST_F(SmallFileSystem, aFullDiskOrAReadOnlyOneKeepsTheOldFile)
{
    const struct {
        const char* name;
        // 100,000 steps make about 300,000 bytes, far more than the 65,536 of the file system.
        // Five steps would fit easily, so there only the read-only mount can be what stops the
        // write.
        const char* options;
        bool readOnly;
        const char* reason;
    } cases[] = {
        {"full", "--max-steps 100000", false, "kein Platz mehr auf dem Datentr\xC3\xA4ger"},
        {"read-only", "--max-steps 5", true, "das Dateisystem ist schreibgesch\xC3\xBCtzt"},
    };
    for (const auto& c : cases) {
        const int status = RunOnSmallFileSystem(c.options, c.readOnly);
        if (status == -2)
            GTEST_SKIP() << "no file system of its own can be mounted here";
        EXPECT_EQ(status, 2) << c.name;
        EXPECT_EQ(ReadBytes(stdoutFile).rfind("Ergebnis: Schrittgrenze erreicht\n", 0), 0u) << c.name;
        EXPECT_NE(ReadBytes(stderrFile).find(c.reason), std::string::npos) << c.name << ": " << ReadBytes(stderrFile);
        EXPECT_EQ(ReadBytes(dir / "kept.txt"), "alt\r\n") << c.name;
        // The option -A lists hidden names too, so a temporary file that starts with a dot would
        // also show.
        EXPECT_EQ(ReadBytes(dir / "listed.txt"), "out.txt\n") << c.name;
    }
}

TEST_F(FailedWrites, aReplacedFileKeepsItsPermissionsAndLinksStay)
{
    // This mode differs from what a new file usually gets, 0644 under a umask of 022, so a
    // replacement that did not take over the old mode would be noticed.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::path link = dir / "link.txt";
    fs::create_symlink(target, link);
    EXPECT_EQ(RunWith({"--max-steps", "2", "--tape-out", link.string(), program, tape}).status, 3);
    EXPECT_TRUE(fs::is_symlink(link));
    // Two steps write y twice and move the head to a third cell, still blank, which is the empty
    // last line.
    EXPECT_EQ(ReadBytes(target), "y\r\ny\r\n\r\n");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Leftovers does not know link.txt and would report it.
    fs::remove(link);
    EXPECT_EQ(Leftovers(), std::vector<std::string>());
}

TEST_F(FailedWrites, anInterruptedRunLeavesTheOldTapeFile)
{
    // Set before the run begins, so it is interrupted from the outset. The report is expected all
    // the same; only the tape file is left alone. The status 130 is the usual 128 plus 2, the
    // number of SIGINT.
    volatile std::sig_atomic_t interrupted = 1;
    TRunEnvironment environment;
    environment.Interrupted = &interrupted;
    const RunResult run = RunWith({"--tape-out", target, program, tape}, environment);
    EXPECT_EQ(run.status, 130);
    EXPECT_EQ(run.out.rfind("Ergebnis: Schrittgrenze erreicht\n", 0), 0u) << run.out;
    EXPECT_NE(run.err.find("abgebrochen, die Datei bleibt, wie sie war"), std::string::npos) << run.err;
    ExpectOldFileKept("interrupted run");
}

TEST_F(FailedWrites, anInterruptWhileTheTapeIsWrittenLeavesTheOldFile)
{
    // The user presses Ctrl+C as soon as the temporary file appears.
    volatile std::sig_atomic_t interrupted = 0;
    // Lets the thread end even if no temporary file shows up; otherwise the join below would wait
    // for ever.
    std::atomic<bool> done{false};
    std::thread user([&] {
        while (!done && Leftovers().empty())
            std::this_thread::yield();
        interrupted = 1;
    });
    TRunEnvironment environment;
    environment.Interrupted = &interrupted;
    // About 15 MB of tape take long enough to write that the other thread can see the temporary
    // file and set the flag before the end.
    const RunResult run = RunWith({"--max-steps", "5000000", "--tape-out", target, program, tape}, environment);
    done = true;
    user.join();
    EXPECT_EQ(run.status, 130);
    EXPECT_EQ(run.out.rfind("Ergebnis: Schrittgrenze erreicht\n", 0), 0u);
    ExpectOldFileKept("interrupt while writing");
}

TEST_F(FailedWrites, twoCtrlCsWhileTheTapeIsWrittenLeaveTheOldFile)
{
    TChild child = Child({"--max-steps", "20000000", "--tape-out", target, program, tape});
    const pid_t pid = child.Start();
    // The run takes minutes under the sanitizers on a busy machine; a child that ends
    // without ever writing a temporary file fails the test at once.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    int early = 0;
    bool ended = false;
    while (Leftovers().empty() && std::chrono::steady_clock::now() < end && !ended) {
        // With WNOHANG the call gives 0 as long as the child runs. Anything else, the child's
        // number or an error, ends the waiting.
        ended = ::waitpid(pid, &early, WNOHANG) != 0;
        std::this_thread::yield();
    }
    if (Leftovers().empty()) {
        // A child that waitpid has already collected must not be killed or waited for again: its
        // number may belong to another process by then.
        if (!ended) {
            ::kill(pid, SIGKILL);
            TChild::Wait(pid);
        }
        FAIL() << "no temporary file appeared";
    }
    ::kill(pid, SIGINT);
    ::kill(pid, SIGINT);
    const int raw = TChild::Wait(pid);
    // The second signal may end the process outright or come while it is already leaving with 130,
    // so both ends are right; what counts is the old file.
    EXPECT_TRUE((WIFEXITED(raw) && WEXITSTATUS(raw) == 130) || (WIFSIGNALED(raw) && WTERMSIG(raw) == SIGINT)) << raw;
    ExpectOldFileKept("two Ctrl+C");
}

} // namespace
