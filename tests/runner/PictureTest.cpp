// quendal-run --picture: pixels of small runs decoded from the PNG, the same picture
// from every engine, the legend, and the options' misuse.
#include "MachineFields.h"
#include "RuleMachines.h"
#include "RunPicture.h"
#include "PngFile.h"
#include "RunnerFixture.h"

#include <csetjmp>
#include <map>
#include <png.h>
#include <random>

namespace {

// A PNG as the tests compare it: pixels row by row from the top, text chunks by their keyword, and
// whether the file stored a palette. It stays empty when the file cannot be opened.
struct TDecoded {
    int Width = 0, Height = 0;
    std::vector<TRgb> Pixels;
    std::map<std::string, std::string> Texts;
    bool Paletted = false;

    // Checks no range, so callers compare the size first. In a picture 4 wide, (1, 2) is pixel 2 *
    // 4 + 1 = 9.
    TRgb At(int x, int y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
};

// Kept apart from any C++ object: libpng leaves by longjmp on a broken file.
bool ReadPng(FILE* file, png_structp png, png_infop info, TDecoded& decoded, std::vector<uint8_t>& bytes)
{
    // Returns 0 when first called. An error in any libpng call below jumps back here with another
    // value, and the caller still frees the structs and closes the file.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_read_info(png, info);
    // Few colours come as a palette of them.
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE) {
        // Noted before the conversion, since png_read_update_info makes the info describe the
        // converted rows. Without that call the colour type would still say palette and the check
        // below would refuse the file.
        decoded.Paletted = true;
        png_set_palette_to_rgb(png);
        png_read_update_info(png, info);
    }
    // The buffer and the row offsets below count on three bytes a pixel, so grey, alpha and 16-bit
    // pictures are turned away here.
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB || png_get_bit_depth(png, info) != 8)
        return false;
    decoded.Width = int(png_get_image_width(png, info));
    decoded.Height = int(png_get_image_height(png, info));
    bytes.resize(size_t(decoded.Width) * size_t(decoded.Height) * 3);
    for (int y = 0; y < decoded.Height; ++y)
        png_read_row(png, bytes.data() + size_t(y) * size_t(decoded.Width) * 3, nullptr);
    // Also collects text chunks that stand after the image data, so it has to come before the
    // texts are fetched.
    png_read_end(png, info);
    return true;
}

TDecoded Decode(const std::string& path)
{
    TDecoded decoded;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        // Marks the test as failed but lets it go on with an empty picture, which the size checks
        // then reject.
        ADD_FAILURE() << "no picture at " << path;
        return decoded;
    }
    // With no handlers given, libpng uses its own, which print the message and jump to the setjmp
    // in ReadPng.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> bytes;
    const bool read = ReadPng(file, png, info, decoded, bytes);
    png_textp texts = nullptr;
    const int count = read ? png_get_text(png, info, &texts, nullptr) : 0;
    // The texts belong to info and are copied before it is destroyed. itxt_length is the length of
    // an iTXt chunk; libpng keeps that of a plain tEXt chunk in text_length, so such a chunk would
    // come out empty here.
    for (int i = 0; i < count; ++i)
        decoded.Texts[texts[i].key] = std::string(texts[i].text, texts[i].itxt_length);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    EXPECT_TRUE(read) << path << " is no 8-bit RGB or palette PNG";
    // Adding 2 to i, rather than taking 2 from the size, keeps an empty buffer from wrapping round
    // to a huge bound.
    for (size_t i = 0; i + 2 < bytes.size(); i += 3)
        decoded.Pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
    return decoded;
}

constexpr TRgb White{255, 255, 255}, Black{0, 0, 0}, Orange{0xE6, 0x9F, 0x00}, Red{255, 0, 0},
    Grey{191, 191, 191};

// Expected rows, one letter a column: . blank, # or < black, o orange, R head, - margin, or the colour given.
std::vector<TRgb> Row(const std::string& letters)
{
    // A letter missing from the map makes at() throw, so a typing error in an expected row fails
    // the test.
    static const std::map<char, TRgb> colours = {{'.', White}, {'#', Black}, {'<', Black}, {'o', Orange}, {'R', Red}, {'-', Grey}};
    std::vector<TRgb> row;
    for (const char letter : letters)
        row.push_back(colours.at(letter));
    return row;
}

void ExpectRows(const TDecoded& picture, const std::vector<std::vector<TRgb>>& rows)
{
    // Both ASSERTs guard the indexing that follows. They leave this function only; the calling
    // test carries on.
    ASSERT_EQ(picture.Height, int(rows.size()));
    for (int y = 0; y < picture.Height; ++y) {
        ASSERT_EQ(picture.Width, int(rows[size_t(y)].size())) << "row " << y;
        for (int x = 0; x < picture.Width; ++x) {
            const TRgb got = picture.At(x, y), want = rows[size_t(y)][size_t(x)];
            EXPECT_EQ(got, want) << "pixel " << x << "," << y << ": got " << int(got.R) << ' ' << int(got.G) << ' '
                                 << int(got.B) << ", expected " << int(want.R) << ' ' << int(want.G) << ' '
                                 << int(want.B);
        }
    }
}

// Each letter of cells drawn block pixels wide, each row band rows high.
std::vector<std::vector<TRgb>> Blocks(const std::vector<std::string>& cells, int block, int band)
{
    // For instance the cells "R." with block 2 and band 3 become three rows of "RR..".
    std::vector<std::vector<TRgb>> rows;
    for (const std::string& row : cells) {
        std::string letters;
        for (const char cell : row)
            letters += std::string(size_t(block), cell);
        for (int i = 0; i < band; ++i)
            rows.push_back(Row(letters));
    }
    return rows;
}

// Starts on "<" in state l and sweeps between it and a growing row of 1s.
const std::string Bouncer = "*l\t<\t<,r\tr\nl\t1\t1,l\tl\nr\t1\t1,r\tr\nr\t0\t1,l\tl\n";
// The tape after each of its first 12 steps: < black, 1 orange, R the head.
const std::vector<std::string> BouncerSteps = {"R...", "<R..", "Ro..", "<R..", "<oR.", "<Ro.", "Roo.",
                                               "<Ro.", "<oR.", "<ooR", "<oRo", "<Roo", "Rooo"};

class Picture : public Runner {
protected:
    // Initialised while the fixture is constructed, before any SetUp, so dir must already be set
    // by the constructor of Runner.
    std::string picture = (dir / "bild.png").string();

    // Runs the program with the options placed before the two file names and decodes what it drew.
    // Every call writes to the same path, so a result has to be decoded before the next run
    // replaces it.
    TDecoded Draw(const std::string& program, const std::string& tape, const std::vector<std::string>& options)
    {
        std::vector<std::string> args = {"--picture", picture};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(program);
        args.push_back(tape);
        const RunResult run = RunWith(args);
        EXPECT_LE(run.status, 3) << run.err; // halted, left the tape, or stopped at a limit or breakpoint
        return Decode(picture);
    }
};

TEST_F(Picture, sampleMachineIsBlackOnWhiteInBlocksAndBands)
{
    // 18 cells of 2 pixels and 12 moments of 2 rows; what is left over is margin.
    const TDecoded drawn = Draw(SampleProgram, SampleTape, {"--picture-size", "40x30"});
    std::vector<std::string> steps;
    // At step 3 this gives three dots, R, five # and nine more cells, 18 in all. At step 9 the
    // head stands on the blank that followed the ones, so that dot is dropped to keep the width.
    for (int step = 0; step <= 9; ++step)
        steps.push_back(std::string(size_t(step), '.') + 'R' + std::string(size_t(8 - std::min(step, 8)), '#') +
                        (step == 9 ? "" : ".") + "...#..#.");
    steps.push_back("..........R..#..#.");
    steps.push_back("..........R..#..#."); // the halting step moves nothing
    std::vector<std::vector<TRgb>> rows = Blocks(steps, 2, 2);
    // 18 cells of 2 pixels fill 36 of the 40 columns, leaving 4 on the right; 12 moments of 2 rows
    // fill 24 of the 30, leaving 6 at the bottom.
    for (auto& row : rows)
        row.insert(row.end(), 4, Grey);
    rows.insert(rows.end(), 6, Row(std::string(40, '-')));
    ExpectRows(drawn, rows);
    // With just two symbols the second one is black; orange comes in with a third.
    EXPECT_EQ(drawn.Texts.at("Legende"), "Zeichen 0: #FFFFFF (leer)\nZeichen 1: #000000\nKopf: #FF0000\nRand: #BFBFBF\n");
}

TEST_F(Picture, bouncerWithThreeSymbolsGetsThePalette)
{
    const std::string program = Write("bouncer.txt", Bouncer), tape = Write("tape.txt", "<\n0\n");
    // Twelve steps make 13 moments, as the start is drawn too, and the four cells reached fill 8
    // columns at 2 pixels each. The tape file has only two of these cells; the run adds the rest.
    ExpectRows(Draw(program, tape, {"--max-steps", "12", "--picture-size", "8x13"}), Blocks(BouncerSteps, 2, 1));
}

TEST_F(Picture, moreCellsThanColumnsAreAveragedAndMoreStepsThanRowsSampled)
{
    const std::string program = Write("bouncer.txt", Bouncer), tape = Write("tape.txt", "<\n0\n");
    // Rows of steps 0, 3, 6, 9 and 12; each pixel two cells.
    const TRgb blackOrange{115, 80, 0}, orangeWhite{243, 207, 128};
    // A pixel that covers the head is red whatever its other cell holds. Otherwise each channel is
    // the mean, halves rounded up: orange 230, 159, 0 with black gives 115, 80, 0, and with white
    // 243, 207, 128. Step 9, "<ooR", thus becomes black-orange and red.
    ExpectRows(Draw(program, tape, {"--max-steps", "12", "--picture-size", "2x5"}),
               {{Red, White}, {Red, White}, {Red, orangeWhite}, {blackOrange, Red}, {Red, Orange}});
}

TEST_F(Picture, stepsShowThoseRowsOfTheRunWithTheColumnsOfItsWholeTape)
{
    // From step 3 to step 7 the head gets no further than the third cell, yet four cells are
    // drawn, because the columns are laid out for the whole run.
    const std::string program = Write("bouncer.txt", Bouncer), tape = Write("tape.txt", "<\n0\n");
    // Steps 3 to 7 of 12, a band each; a last step past the end is the end.
    ExpectRows(Draw(program, tape, {"--max-steps", "12", "--picture-size", "8x5", "--picture-steps", "3-7"}),
               Blocks({BouncerSteps.begin() + 3, BouncerSteps.begin() + 8}, 2, 1));
    // 10-99 is cut to steps 10 to 12, which fill the three rows.
    ExpectRows(Draw(program, tape, {"--max-steps", "12", "--picture-size", "8x3", "--picture-steps", "10-99"}),
               Blocks({BouncerSteps.begin() + 10, BouncerSteps.end()}, 2, 1));
}

TEST_F(Picture, legendIsPrintedAsTheTextChunkHoldsIt)
{
    const std::string program = Write("bouncer.txt", Bouncer), tape = Write("tape.txt", "<\n0\n");
    const RunResult run = RunWith({"--picture", picture, "--picture-legend", "--max-steps", "12", program, tape});
    const std::string legend = "Zeichen 0: #FFFFFF (leer)\nZeichen <: #000000\nZeichen 1: #E69F00\n"
                               "Kopf: #FF0000\nRand: #BFBFBF\n";
    // The legend comes last in the output, after the usual result, hence ends_with.
    EXPECT_TRUE(run.out.ends_with("Legende von " + picture + ":\n" + legend)) << run.out;
    EXPECT_EQ(Decode(picture).Texts["Legende"], legend);
}

// The rows drawn by a second run stopping at each sampled step, from each engine's
// own tape, against stepping: long runs where blocks and rules take over, short
// ones, sizes with blocks and with averages, bands and samples.
TEST(PictureEngines, everyEngineDrawsTheSameRows)
{
    // One machine with its tape and the most steps it may make.
    struct TCase {
        std::string Name;
        TLineList Program, Tape;
        int64_t Limit;
    };
    std::vector<TCase> cases = {{"champion", ChampionProgram(), ChampionTape(50), 3'000'000}};
    for (unsigned seed = 0; seed < 12; ++seed) {
        std::mt19937 random(seed);
        const auto [program, tape] = RandomCase(random, seed);
        // Drawn from the same generator after the program and tape, so the seed fixes the limit as
        // well, up to just under two million steps.
        cases.push_back({"seed " + std::to_string(seed), program, tape, int64_t(random() % 2'000'000)});
    }
    const std::pair<int, int> sizes[] = {{1, 1}, {7, 5}, {64, 48}, {300, 9}};
    int differed = 0;
    for (const TCase& c : cases) {
        // The grid needs the number of steps and the cells reached before a row can be drawn, so
        // the run is first made to its end; DrawRun then repeats it.
        TFastMachine end(*Loaded(c.Program, c.Tape));
        RunEngine(end, TEngineKind::Step, c.Limit);
        for (const auto& [width, height] : sizes) {
            const TPictureGrid grid(width, height, end.Steps(), CellsReached(end, nullptr));
            std::vector<uint8_t> stepped;
            // Step has to stay first: its pixels are what the other three are compared with.
            for (const TEngineKind kind : {TEngineKind::Step, TEngineKind::Macro, TEngineKind::Rules, TEngineKind::Auto}) {
                // Each engine gets a newly loaded machine, since drawing moves it along and a used
                // one would start in the middle of the run.
                TFastMachine fresh(*Loaded(c.Program, c.Tape));
                TPictureCanvas canvas(grid, SymbolColours(fresh));
                ASSERT_TRUE(DrawRun(canvas, grid, fresh, kind, end, nullptr));
                if (kind == TEngineKind::Step)
                    stepped = canvas.Pixels();
                else
                    differed += canvas.Pixels() != stepped;
                EXPECT_EQ(canvas.Pixels(), stepped) << c.Name << " at " << width << 'x' << height << ", engine "
                                                    << int(kind);
            }
        }
    }
    EXPECT_EQ(differed, 0);
}

TEST_F(Picture, everyEngineWritesTheSameFile)
{
    const std::string program = Write("champion.txt", "*P\t0\t0,R\tP\nP\tS\t0,R\tA\nA\t0\t0,R\tB\nA\t1\t2,L\tA\n"
                                                      "A\t2\t1,R\tA\nB\t0\t1,L\tA\nB\t1\t2,R\tB\nB\t2\t1,R\tC\n"
                                                      "C\t0\t1,R\tZ\nC\t1\t1,L\tB\nC\t2\t1,L\tC\n#Z\n");
    std::string cells;
    for (const std::string& cell : ChampionTape(2000))
        cells += cell + '\n';
    const std::string tape = Write("tape.txt", cells);
    for (const std::string size : {"800x600", "33x1000"}) {
        // Filled by the step engine, the first in the list, and anew for each size. The files are
        // compared as bytes, so the compression and the legend must agree as well as the pixels.
        std::string first;
        for (const std::string engine : {"step", "macro", "rules", "auto"}) {
            const RunResult run =
                RunWith({"--picture", picture, "--picture-size", size, "--engine", engine, "--max-steps", "5000000", program, tape});
            // On 2,000 cells the machine is still running after five million steps, so every
            // picture ends at the limit.
            EXPECT_EQ(run.status, 3) << run.err;
            if (first.empty())
                first = ReadBytes(picture);
            EXPECT_EQ(ReadBytes(picture), first) << engine << " at " << size;
        }
    }
}

TEST_F(Picture, breakpointAndLeftEdgeEndRowsAsTheRunEnds)
{
    const std::string tape = Write("tape.txt", "1\n1\n0\n");
    // Stops after the first step from line 2; leaves the tape on the left.
    const std::string stops = Write("stops.txt", "*a\t1\t0,r\tb\nb\t1\t0,r\tc\nc\t0\t1,l\tc\nc\t1\t1,l\tc\n");
    // Two steps were made when the breakpoint stops the run, so the picture has moments 0, 1 and
    // 2.
    ExpectRows(Draw(stops, tape, {"--break", "2", "--picture-size", "3x3"}), {Row("R#."), Row(".R."), Row("..R")});
    // Step 3 writes a 1 in the third cell, and the head goes back left, leaving ones. After step 5
    // it is off the tape, so that row has no R. Six moments leave the seventh row as margin.
    ExpectRows(Draw(stops, tape, {"--picture-size", "3x7"}),
               {Row("R#."), Row(".R."), Row("..R"), Row(".R#"), Row("R##"), Row("###"), Row("---")});
}

TEST_F(Picture, misuseIsRefusedWithAMessage)
{
    const std::string program = SampleProgram, tape = SampleTape;
    // Each set of arguments comes with a piece of the message it must cause. A range such as 5-5,
    // which ends where it starts, is refused as well.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--picture-size", "10x10", program, tape}, "nur mit --picture"},
        {{"--picture-legend", program, tape}, "nur mit --picture"},
        {{"--picture", picture, "--picture-size", "10", program, tape}, "BREITE"},
        {{"--picture", picture, "--picture-size", "0x10", program, tape}, "BREITE"},
        {{"--picture", picture, "--picture-size", "10x10001", program, tape}, "BREITE"},
        {{"--picture", "", program, tape}, "Dateinamen"},
        {{"--picture", picture, "--picture-legend", "--json", program, tape}, "--json"},
        {{"--picture", picture, program, tape, tape}, "{}"},
        {{"--tests", tape, "--picture", picture, program}, "--tests"},
        {{"--picture-steps", "1-2", program, tape}, "nur mit --picture"},
        {{"--picture", picture, "--picture-steps", "5-5", program, tape}, "VON-BIS"},
        {{"--picture", picture, "--picture-steps", "5", program, tape}, "VON-BIS"},
        {{"--picture", picture, "--picture-steps", "-5", program, tape}, "VON-BIS"},
    };
    for (const auto& [args, message] : cases) {
        const RunResult run = RunWith(args);
        EXPECT_EQ(run.status, 2) << args.front();
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
    // Checked once after all the cases, as none of them may have left a file at this path.
    EXPECT_FALSE(fs::exists(picture));
}

TEST_F(Picture, severalTapesGetANumberedPictureEach)
{
    // {} is replaced by the number of the tape, counted from 1. The same tape is given twice, so
    // the two files must be equal.
    const std::string pattern = (dir / "bild-{}.png").string();
    const RunResult run = RunWith({"--picture", pattern, "--picture-size", "4x4", SampleProgram, SampleTape, SampleTape});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Decode((dir / "bild-1.png").string()).Width, 4);
    EXPECT_EQ(ReadBytes(dir / "bild-1.png"), ReadBytes(dir / "bild-2.png"));
}

TEST_F(Picture, anUnwritablePictureFailsAndKeepsTheOldFile)
{
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // the first run. The file lies in the very folder that this run names as its picture.
    std::ofstream(picture, std::ios::binary) << "alt";
    const RunResult folder = RunWith({"--picture", dir.string(), SampleProgram, SampleTape});
    EXPECT_EQ(folder.status, 2);
    const RunResult missing = RunWith({"--picture", (dir / "fehlt" / "x.png").string(), SampleProgram, SampleTape});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("x.png"), std::string::npos) << missing.err;
    EXPECT_EQ(ReadBytes(picture), "alt");
}

} // namespace

// Up to 256 colours are written as a palette, more as they are; the pixels read back the same.
TEST_F(Picture, fewColoursAreAPaletteAndManyStayRgb)
{
    // 256 is the last count that fits a palette and 257 the first that does not.
    for (const int colours : {3, 256, 257, 1000}) {
        const int width = 40, height = 30;
        std::vector<uint8_t> pixels;
        std::mt19937 random{unsigned(colours)};
        // The first pixels take every colour once, so the picture must have at least as many
        // pixels as colours: 1,200 against 1,000 at most. The rest take multiples of 7, a drawn 23
        // becoming 21, and add no new colour.
        for (int i = 0; i < width * height; ++i) {
            // Stretches of one colour, as pictures have, then every colour at least once.
            const int colour = i < colours ? i : int(random() % unsigned(colours)) / 7 * 7 % colours;
            // The second byte keeps colours apart whose low bytes agree: 0 gives 0, 0, 255 and 256
            // gives 0, 1, 255.
            pixels.insert(pixels.end(), {uint8_t(colour), uint8_t(colour >> 8), uint8_t(255 - colour % 256)});
        }
        ASSERT_EQ(WritePngFile(picture, TPictureImage::FromRgb(width, height, pixels), "Legende", "x"), 0);
        const TDecoded decoded = Decode(picture);
        EXPECT_EQ(decoded.Paletted, colours <= 256) << colours;
        ASSERT_EQ(decoded.Pixels.size(), size_t(width * height)) << colours;
        // ASSERT stops at the first wrong pixel instead of listing up to 1,200.
        for (int i = 0; i < width * height; ++i)
            ASSERT_EQ(decoded.Pixels[size_t(i)], (TRgb{pixels[3 * size_t(i)], pixels[3 * size_t(i) + 1], pixels[3 * size_t(i) + 2]}))
                << colours << " colours, pixel " << i;
        EXPECT_EQ(decoded.Texts.at("Legende"), "x");
    }
}
