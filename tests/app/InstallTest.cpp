/*
 * Installs the build into a temporary prefix and examines the result as a user or packager would
 * meet it. The suite's set-up runs the install once and keeps its result in static members; each
 * test first asserts that it succeeded, then reads files below the prefix or runs the installed
 * programs through RunCommand. The tests only read the tree, so they can run in any order, and the
 * suite's tear-down deletes it. Checks by outside validators come after the tests' own and are
 * skipped where the tool is absent.
 */
#include "ProcessRun.h"
#include "QuendalVersion.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a search for expected text in it fails
// without a separate check for existence.
std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

bool HasTool(const std::string& name) { return RunCommand("command -v " + name).Status == 0; }

// Installs the build once into a temporary prefix for every test of the suite.
class InstalledTree : public testing::Test {
protected:
    // Static because googletest makes a new fixture object for each test, while the set-up for the
    // suite runs before any of them and has no object to store into.
    static inline fs::path prefix;
    static inline TProcessResult install;
    const std::string appId = QuendalAppId;

    static void SetUpTestSuite()
    {
        // The process id keeps test programs running at the same time apart. Ids are reused, so
        // leftovers under this name are removed first: a stray file would break the exact
        // comparison of the installed files.
        prefix = fs::temp_directory_path() / ("quendal-install-" + std::to_string(::getpid()));
        fs::remove_all(prefix);
        install = RunCommand("\"" CMAKE_COMMAND "\" --install \"" QUENDAL_BUILD_DIR "\" --prefix " + prefix.string());
    }
    static void TearDownTestSuite() { fs::remove_all(prefix); }

    // A fatal failure in SetUp keeps the test body from running, so a failed install is reported
    // with its own output instead of as a series of missing files.
    void SetUp() override { ASSERT_EQ(install.Status, 0) << install.Out << install.Err; }

    fs::path Desktop() const { return prefix / "share/applications" / (appId + ".desktop"); }
    fs::path Metainfo() const { return prefix / "share/metainfo" / (appId + ".metainfo.xml"); }
    fs::path ManPage(const std::string& name) const { return prefix / "share/man/man1" / (name + ".1.gz"); }
    fs::path Docs() const { return prefix / "share/doc/quendal"; }
};

TEST_F(InstalledTree, holdsEveryFileAndNothingElse)
{
    // A newly installed file must be entered here by hand unless it lies directly in examples or
    // docs. Those folders are listed without descending, and each entry is expected as a regular
    // file.
    std::set<std::string> expected = {
        "bin/quendal",
        "bin/quendal-run",
        "share/applications/" + appId + ".desktop",
        "share/metainfo/" + appId + ".metainfo.xml",
        "share/icons/hicolor/scalable/apps/" + appId + ".svg",
        "share/icons/hicolor/48x48/apps/" + appId + ".png",
        "share/icons/hicolor/128x128/apps/" + appId + ".png",
        "share/icons/hicolor/256x256/apps/" + appId + ".png",
        "share/man/man1/quendal.1.gz",
        "share/man/man1/quendal-run.1.gz",
        "share/doc/quendal/LICENSE",
        "share/doc/quendal/README.md",
        "share/doc/quendal/copyright",
        "share/doc/quendal/changelog.gz",
    };
    // The examples and the pages the README links to, as the source holds them.
    for (const char* folder : {"examples", "docs"})
        for (const auto& entry : fs::directory_iterator(fs::path(QUENDAL_SOURCE_DIR) / folder))
            expected.insert("share/doc/quendal/" + std::string(folder) + "/" + entry.path().filename().string());
    // Directories are left out and paths are taken relative to the prefix, to match the form of
    // the expected names. Comparing whole sets reports surplus files as well as missing ones.
    std::set<std::string> installed;
    for (const auto& entry : fs::recursive_directory_iterator(prefix))
        if (entry.is_regular_file())
            installed.insert(fs::relative(entry.path(), prefix).string());
    EXPECT_EQ(installed, expected);

    // The execute bit for others is the one that lets users outside the owner and group start the
    // programs.
    for (const char* program : {"bin/quendal", "bin/quendal-run"})
        EXPECT_NE(fs::status(prefix / program).permissions() & fs::perms::others_exec, fs::perms::none) << program;
    EXPECT_EQ(ReadFile(Docs() / "examples/sample-program.txt"), ReadFile(QUENDAL_SOURCE_DIR "/examples/sample-program.txt"));
    EXPECT_NE(ReadFile(Docs() / "LICENSE").find("MIT License"), std::string::npos);
}

// A reader of the installed README follows its links to pictures and pages without the source.
TEST_F(InstalledTree, readmeLinksResolveInTheInstalledTree)
{
    const std::string readme = ReadFile(Docs() / "README.md");
    // Group 1 is the link target without its anchor: "](docs/a.md#top)" gives "docs/a.md".
    // Excluding the colon passes over links with a scheme, and a bare "#top" cannot match because
    // the group needs at least one character before the #.
    const std::regex link(R"(\]\(([^)#:]+)(#[^)]*)?\))");
    int links = 0;
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), link); it != std::sregex_iterator(); ++it, ++links)
        EXPECT_TRUE(fs::exists(Docs() / (*it)[1].str())) << (*it)[1].str();
    // Without a minimum, a pattern that matched nothing would let the loop pass without checking a
    // single link.
    EXPECT_GT(links, 5);
}

TEST_F(InstalledTree, programsRunFromThePrefix)
{
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ";
    EXPECT_EQ(RunCommand(noDisplay + (prefix / "bin/quendal").string() + " --version").Out,
              std::string("quendal ") + QuendalVersion + "\n");
    EXPECT_EQ(RunCommand((prefix / "bin/quendal-run").string() + " --version").Out,
              std::string("quendal-run ") + QuendalVersion + "\n");
    const TProcessResult sample = RunCommand((prefix / "bin/quendal-run").string() + " " +
                                             (Docs() / "examples/sample-program.txt").string() + " " +
                                             (Docs() / "examples/sample-tape.txt").string());
    EXPECT_EQ(sample.Status, 0) << sample.Err;
    // The line break belongs to the match: without it, 110 steps would pass as 11.
    EXPECT_NE(sample.Out.find("Schritte: 11\n"), std::string::npos) << sample.Out;
}

TEST_F(InstalledTree, desktopEntryStartsTheWindowWithItsIcon)
{
    const std::string entry = ReadFile(Desktop());
    // The line breaks on both sides demand the whole line, so a longer value such as
    // "Terminal=falsely" does not count.
    for (const std::string& line : std::vector<std::string>{"Exec=quendal %F", "Icon=" + appId, "MimeType=text/plain;", "Terminal=false"})
        EXPECT_NE(entry.find("\n" + line + "\n"), std::string::npos) << line;
    // Education may come first or after other categories, but the optional group has to end in a
    // semicolon: "Science;Education;" matches and "NoEducation;" does not.
    EXPECT_TRUE(std::regex_search(entry, std::regex("\nCategories=([^\n]*;)?Education;")));
    EXPECT_TRUE(std::regex_search(entry, std::regex("\nComment=[^\n]*ausf\xC3\xBChren")));
    // Skipping leaves the test here, but failures recorded by the checks above still count as
    // failures.
    if (!HasTool("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed";
    const TProcessResult valid = RunCommand("desktop-file-validate " + Desktop().string());
    EXPECT_EQ(valid.Status, 0);
    EXPECT_EQ(valid.Out + valid.Err, "");
}

TEST_F(InstalledTree, iconsHaveTheirSizes)
{
    for (const int size : {48, 128, 256}) {
        const std::string side = std::to_string(size);
        const std::string png =
            ReadFile(prefix / "share/icons/hicolor" / (side + "x" + side) / "apps" / (appId + ".png"));
        // Width and height end at byte 24 of a PNG file, after the 8-byte signature and the length
        // and type of the first chunk. The assertion is fatal because the reads below would
        // otherwise run past the end.
        ASSERT_GE(png.size(), 24u) << size;
        EXPECT_EQ(png.substr(1, 3), "PNG");
        // Plain char may be signed. The last width byte of the 128-pixel icon is 0x80, which would
        // then become -128 and set all the higher bits of the result.
        const auto at = [&](size_t i) { return static_cast<unsigned char>(png[i]); };
        // PNG stores numbers with the highest byte first: 256 is 0, 0, 1, 0, and the 1 is shifted
        // left by 8.
        const unsigned width = at(16) << 24 | at(17) << 16 | at(18) << 8 | at(19);
        const unsigned height = at(20) << 24 | at(21) << 16 | at(22) << 8 | at(23);
        EXPECT_EQ(width, unsigned(size));
        EXPECT_EQ(height, unsigned(size));
    }
    EXPECT_NE(ReadFile(prefix / "share/icons/hicolor/scalable/apps" / (appId + ".svg")).find("<svg"), std::string::npos);
}

TEST_F(InstalledTree, metainfoNamesTheEntryTheLicenceAndTheVersion)
{
    const std::string metainfo = ReadFile(Metainfo());
    for (const std::string& part : std::vector<std::string>{"<id>" + appId + "</id>", "<project_license>MIT</project_license>",
                                   "<launchable type=\"desktop-id\">" + appId + ".desktop</launchable>",
                                   std::string("<release version=\"") + QuendalVersion + "\""})
        EXPECT_NE(metainfo.find(part), std::string::npos) << part;
    if (!HasTool("appstreamcli"))
        GTEST_SKIP() << "appstreamcli is not installed";
    // The --no-net option keeps the result independent of a network connection.
    const TProcessResult valid = RunCommand("appstreamcli validate --no-net " + Metainfo().string());
    EXPECT_EQ(valid.Status, 0) << valid.Out << valid.Err;
}

// Renders a page as plain text, with groff's warnings on stderr.
TProcessResult RenderManPage(const fs::path& page)
{
    // The fixed locale and width make the output independent of the caller's terminal, and -l
    // takes the page from a path instead of searching the installed manuals.
    return RunCommand("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l " + page.string());
}

TEST_F(InstalledTree, manPagesRenderAndNameEveryOption)
{
    if (!HasTool("man"))
        GTEST_SKIP() << "man is not installed";
    const struct {
        std::string name;
        std::string program;
    } pages[] = {
        {"quendal", "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + (prefix / "bin/quendal").string()},
        {"quendal-run", (prefix / "bin/quendal-run").string()},
    };
    for (const auto& page : pages) {
        const TProcessResult shown = RenderManPage(ManPage(page.name));
        EXPECT_EQ(shown.Status, 0) << page.name;
        EXPECT_EQ(shown.Err, "") << page.name;
        EXPECT_NE(shown.Out.find(std::string("Quendal ") + QuendalVersion), std::string::npos) << page.name;
        // Every long option of --help has its place in the page; groff may hyphenate, so no breaks.
        std::string text = std::regex_replace(shown.Out, std::regex("\xE2\x80\x90\n\\s*|-\n\\s*"), "-");
        const std::string help = RunCommand(page.program + " --help").Out;
        // The match ends before an equals sign or a space, so "--name=VALUE" in the help is looked
        // up in the page as "--name".
        const std::regex option("--[a-z][a-z-]*");
        size_t found = 0;
        for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it, ++found)
            EXPECT_NE(text.find(it->str()), std::string::npos) << page.name << " lacks " << it->str();
        // Guards against a help text that came out empty, for which the loop above would check
        // nothing.
        EXPECT_GE(found, 2u) << page.name;
    }
}

} // namespace
