/*
 * Builds a workbook of two sheets, one row per graded case and one per program, and puts it at the
 * requested path. TWorkbook wraps the library's handle, remembers whether a checked call failed,
 * and tells so when Close writes the file. The library writes into a TScratchFile; WriteXlsxFile
 * then reads those bytes back and hands them to TAtomicFile. The order matters: Opened is tested
 * before sheets are added, and Close has to succeed before the scratch file is read.
 */
#include "XlsxReport.h"

#include "AtomicFile.h"
#include "RunnerMessages.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

// Light fills that keep black text readable, as a teacher's marks would be.
constexpr lxw_color_t PassedFill = 0xC6EFCE;
constexpr lxw_color_t FailedFill = 0xFFC7CE;
constexpr lxw_color_t UnreadableFill = 0xFFEB9C;
constexpr lxw_color_t UndecidedFill = 0xD9D9D9;

class TWorkbook {
public:
    explicit TWorkbook(const std::string& path) : FBook(workbook_new(path.c_str()))
    {
        if (!FBook)
            return;
        FBold = workbook_add_format(FBook);
        format_set_bold(FBold);
        // The verdict's numeric value is the index into FVerdicts, so a new verdict needs a fill
        // here and room in the array.
        for (const auto& [verdict, fill] : {std::pair{TVerdict::Passed, PassedFill},
                                            {TVerdict::Failed, FailedFill},
                                            {TVerdict::Unreadable, UnreadableFill},
                                            {TVerdict::Undecided, UndecidedFill}}) {
            lxw_format* format = workbook_add_format(FBook);
            format_set_bg_color(format, fill);
            FVerdicts[static_cast<int>(verdict)] = format;
        }
    }
    ~TWorkbook()
    {
        // Covers a workbook left without Close. Close sets FBook to null, so the handle, which
        // workbook_close frees, is not closed twice.
        if (FBook)
            workbook_close(FBook);
    }

    bool Opened() const { return FBook != nullptr; }

    void AddCases(const std::vector<TGradeRow>& rows, bool withModel)
    {
        lxw_worksheet* sheet = workbook_add_worksheet(FBook, runmsg::ColumnCases);
        const std::vector<std::string> header = GradeHeader(withModel);
        WriteHeader(sheet, header);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].Cells.size(); ++c) {
                const TGradeCell& cell = rows[r].Cells[c];
                lxw_format* format = c == VerdictColumn ? FVerdicts[static_cast<int>(rows[r].Verdict)] : nullptr;
                // A number takes precedence over the text. An empty cell is skipped unless it is
                // the verdict, which is written even when empty so that its colour shows.
                if (cell.Number)
                    Check(worksheet_write_number(sheet, Row(r), Column(c), double(*cell.Number), format));
                else if (!cell.Text.empty() || format)
                    Check(worksheet_write_string(sheet, Row(r), Column(c), cell.Text.c_str(), format));
            }
        Finish(sheet, header.size());
    }

    void AddPrograms(const std::vector<TProgramGrade>& programs, bool withModel)
    {
        lxw_worksheet* sheet = workbook_add_worksheet(FBook, runmsg::SheetPrograms);
        // The order must match the column numbers 0 to 4 in the loop below. The undecided count
        // comes last, so leaving it out shifts no other column.
        std::vector<std::string> header{msg::ColumnProgram, runmsg::ColumnPassed, runmsg::ColumnCases,
                                        runmsg::ColumnUnreadable};
        if (withModel)
            header.push_back(runmsg::ColumnUndecided);
        WriteHeader(sheet, header);
        for (size_t r = 0; r < programs.size(); ++r) {
            const TProgramGrade& program = programs[r];
            Check(worksheet_write_string(sheet, Row(r), 0, program.File.c_str(), nullptr));
            Check(worksheet_write_number(sheet, Row(r), 1, double(program.Passed), nullptr));
            Check(worksheet_write_number(sheet, Row(r), 2, double(program.Total), nullptr));
            Check(worksheet_write_boolean(sheet, Row(r), 3, program.Unreadable, nullptr));
            if (withModel)
                Check(worksheet_write_number(sheet, Row(r), 4, double(program.Undecided), nullptr));
        }
        Finish(sheet, header.size());
    }

    // Writes the file; false if anything failed on the way.
    bool Close()
    {
        Check(workbook_close(FBook));
        FBook = nullptr;
        return FGood;
    }

private:
    lxw_workbook* FBook;
    lxw_format* FBold = nullptr;
    lxw_format* FVerdicts[4] = {};
    bool FGood = true;

    static lxw_row_t Row(size_t index) { return static_cast<lxw_row_t>(index + 1); } // below the header
    static lxw_col_t Column(size_t index) { return static_cast<lxw_col_t>(index); }

    // One failure sticks: FGood does not return to true, and Close reports it at the end. Later
    // writes are still attempted.
    void Check(lxw_error error) { FGood = FGood && error == LXW_NO_ERROR; }

    void WriteHeader(lxw_worksheet* sheet, const std::vector<std::string>& header)
    {
        FGood = FGood && sheet;
        if (!sheet)
            return;
        for (size_t c = 0; c < header.size(); ++c)
            Check(worksheet_write_string(sheet, 0, Column(c), header[c].c_str(), FBold));
    }

    void Finish(lxw_worksheet* sheet, size_t columns)
    {
        if (!sheet)
            return;
        // Keeps the header row in view while the rows below it scroll.
        worksheet_freeze_panes(sheet, 1, 0);
        // columns is a count of at least 1, so 5 sets the width of columns 0 to 4.
        Check(worksheet_set_column(sheet, 0, Column(columns - 1), 16, nullptr));
    }
};

// libxlsxwriter writes only to a named file: a private one, whose bytes then go out as --tape-out's do.
struct TScratchFile {
    std::string Path;
    TScratchFile()
    {
        // mkstemp replaces the six X in place and creates the file, so the string must be
        // writable. The descriptor is closed at once because the library opens the file by name.
        // Path stays empty on failure, and then the destructor removes nothing.
        std::string pattern = (std::filesystem::temp_directory_path() / "quendal-xlsx-XXXXXX").string();
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0) {
            ::close(fd);
            Path = pattern;
        }
    }
    ~TScratchFile()
    {
        if (!Path.empty())
            std::remove(Path.c_str());
    }
};

} // namespace

bool XlsxAvailable() { return true; }

int WriteXlsxFile(const std::string& path, const std::vector<TGradeRow>& rows,
                  const std::vector<TProgramGrade>& programs, bool withModel)
{
    const TScratchFile scratch;
    // errno is meant to be what mkstemp left; EIO takes its place if it is 0, because a return of
    // 0 means success.
    if (scratch.Path.empty())
        return errno != 0 ? errno : EIO;
    {
        // An early return from this block closes the workbook before scratch is destroyed, so the
        // library is done with the file when it is removed.
        TWorkbook book(scratch.Path);
        if (!book.Opened())
            return EIO;
        book.AddCases(rows, withModel);
        book.AddPrograms(programs, withModel);
        if (!book.Close())
            return EIO;
    }
    std::ifstream in(scratch.Path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // A file that could not be opened has failbit set but not eofbit, and ends here instead of
    // going out as an empty workbook.
    if (!in.good() && !in.eof())
        return EIO;
    TAtomicFile file(path);
    if (!file.Write(bytes) || !file.Commit()) {
        // The error is taken before Discard so that the cleanup cannot change the answer.
        const int error = file.Error();
        file.Discard();
        return error != 0 ? error : EIO;
    }
    return 0;
}
