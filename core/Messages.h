/*
 * Holds the German wording that users see, as constants and templates with numbered slots,
 * together with the functions that fill the slots. Format fills one slot, FormatAll fills up to
 * nine in a single pass, and FormatFileMessage joins a file message and a reason. Templates and
 * arguments are tied by position alone, so changing the order of slots in a text changes what
 * callers have to pass. The second half has the keywords, errors, verdicts and column titles for
 * test files.
 */
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Every text the machine core shows to a user.
namespace msg {
// The machine's status, shown by the window and by quendal-run alike.
inline constexpr const char* ProgramEnded = "Programm beendet";
// These constants are pointers, so == between two of them compares addresses; compare them as
// std::string_view to compare the wording.
inline constexpr const char* LabelState = "Zustand:";
inline constexpr const char* LabelPosition = "Position:";
inline constexpr const char* LabelSteps = "Schritte:";
inline constexpr const char* LabelRead = "gelesen:";
inline constexpr const char* LabelWritten = "geschrieben:";
inline constexpr const char* LabelTape = "Band:";
inline constexpr const char* MoveLeft = "links";
inline constexpr const char* MoveRight = "rechts";

// Has no slot: the machines hand it to ShowMessage as it stands when the head goes below cell 0.
inline constexpr const char* LeftEdge = "FEHLER: Band wurde nach links verlassen!";
// The umlaut is written directly, so its bytes depend on the compiler's character sets; the texts
// with hex escapes fix their bytes themselves.
inline constexpr const char* CannotOpenFile = "Die Datei \"%1\" kann nicht geöffnet werden";
inline constexpr const char* CannotReadFile = "Die Datei \"%1\" kann nicht gelesen werden";
inline constexpr const char* CannotWriteFile = "Die Datei \"%1\" kann nicht geschrieben werden";
inline constexpr const char* IsAFolder = "\"%1\" ist ein Ordner und keine Datei";
// Starts in lower case because it reads on after the colon that FormatFileMessage sets, as do the
// other reasons that begin with an article.
inline constexpr const char* NoSuchFile = "die Datei existiert nicht";
inline constexpr const char* AccessDenied = "Zugriff verweigert";
inline constexpr const char* NoSuchFolder = "der Ordner existiert nicht";
inline constexpr const char* NoSpaceLeft = "kein Platz mehr auf dem Datentr\xC3\xA4ger";
inline constexpr const char* ReadOnlyFileSystem = "das Dateisystem ist schreibgesch\xC3\xBCtzt";
inline constexpr const char* FileTooLarge = "die Datei w\xC3\xBCrde zu gro\xC3\x9F";
inline constexpr const char* OutOfMemoryFor = "Der Arbeitsspeicher reicht f\xC3\xBCr \"%1\" nicht aus";
inline constexpr const char* OutOfMemory = "Nicht genug Arbeitsspeicher";
// Both programs' command lines.
inline constexpr const char* UnknownOption = "Unbekannte Option \"%1\".";

// Why a halted machine stopped.
inline constexpr const char* HaltEndState = "Endzustand erreicht";
// Needs FormatAll, since Format would leave "%2" in the text. The quotes make spaces in a name
// visible.
inline constexpr const char* HaltNoInstruction = "Kein Befehl für Zustand \"%1\" und Zeichen \"%2\"";
inline constexpr const char* HaltLeftEdge = "Band nach links verlassen";
// A run stopped right after a step that executed a breakpoint line: the window's label, quendal-run's reason.
inline constexpr const char* StopBreakpoint = "Haltepunkt in Zeile %1";
inline constexpr const char* StopBreakpointReached = "Haltepunkt in Zeile %1 erreicht";

// The program check: levels and findings.
inline constexpr const char* LevelWarning = "Warnung";
inline constexpr const char* LevelHint = "Hinweis";
inline constexpr const char* CheckNoTab =
    "Kein Tabulator in der Zeile: \"%1\" wird als ein einziger Zustand gelesen (Spalten mit Tabulatoren trennen; "
    "im Fenster tippt Strg+Tab einen Tabulator)";
inline constexpr const char* CheckNoDirection =
    "Keine Richtung nach dem Komma (Zeichen,Richtung): der Kopf geht nach rechts";
// The accepted spellings are written out in the text, so a change to them has to be repeated here.
inline constexpr const char* CheckUnknownDirection =
    "Unbekannte Richtung \"%1\": der Kopf geht nach rechts (links: l, left, links; rechts: r, right, rechts)";
// The slots are the later line, then the state and symbol both lines share. It matches the
// machine's table, where a later instruction replaces an earlier one for the same pair.
inline constexpr const char* CheckShadowed =
    "Wird nie ausgeführt: die spätere Zeile %1 hat denselben Zustand \"%2\" und dasselbe Zeichen \"%3\"";
inline constexpr const char* CheckEmpty = "Das Programm ist leer";
inline constexpr const char* CheckNoInstructionLine =
    "Keine Befehlszeile: keine Zeile trennt ihre Spalten mit Tabulatoren (Zustand, Zeichen, Zeichen,Richtung, "
    "Folgezustand); ist das eine Banddatei?";
inline constexpr const char* CheckNoStart = "Kein Anfangszustand: keine Zeile markiert ihren Zustand mit \"*\"";
// The first slot names the state that lost, the third the one marked later in line "%2"; swapping
// them would turn the statement round.
inline constexpr const char* CheckOtherStart =
    "Anfangszustand \"%1\" gilt nicht: Zeile %2 markiert später \"%3\" mit \"*\", die letzte Markierung gilt";
inline constexpr const char* CheckOtherEnd =
    "Endzustand \"%1\" gilt nicht: Zeile %2 markiert später \"%3\" mit \"#\", die letzte Markierung gilt";
inline constexpr const char* CheckUnhandledNext =
    "Folgezustand \"%1\" hat keine Befehle: die Maschine hält dort an, ohne den Endzustand zu erreichen";
// "%1" occurs twice, in this text and the next two. FormatAll fills both places, while Format
// would stop after the first.
inline constexpr const char* CheckSpaceAtEnd =
    "Leerzeichen am Ende von \"%1\": es gehört zum Namen, \"%1\" und \"%2\" sind verschieden";
inline constexpr const char* CheckSpaceAtStart =
    "Leerzeichen am Anfang von \"%1\": es gehört zum Namen, \"%1\" und \"%2\" sind verschieden";
inline constexpr const char* CheckSpaceAround =
    "Leerzeichen am Anfang und am Ende von \"%1\": sie gehören zum Namen, \"%1\" und \"%2\" sind verschieden";
// "%1" is the name as written and "%2" the name without its mark: with "#Z" and "Z" the text
// advises a line "#Z" and the plain next state "Z".
inline constexpr const char* CheckEndMarkInNext =
    "Folgezustand \"%1\": Der Endzustand wird mit # am Zeilenanfang markiert (eine Zeile \"#%2\"); als "
    "Folgezustand steht nur \"%2\"";
inline constexpr const char* CheckStartMarkInNext =
    "Folgezustand \"%1\": Der Anfangszustand wird mit * am Zeilenanfang markiert; als Folgezustand steht nur "
    "\"%2\"";
// The tape's blank comes first, the program's second.
inline constexpr const char* CheckTapeBlank =
    "Das Band hat \"%1\" als Leerzeichen; das Programm liest \"%2\" (die letzte Zeile des Bands ist das "
    "Leerzeichen)";
inline constexpr const char* CheckNearName = "Folgezustand \"%1\" hat keine Befehle: meinten Sie \"%2\"?";
// What a proven rule that never ends is called when a run stops for it.
inline constexpr const char* EndlessRule =
    "Regel von %1 Schritten ab Schritt %2 wiederholt sich ohne Ende";
inline constexpr const char* EndlessWalk =
    "Zustand \"%1\" läuft ab Schritt %2 ohne Ende nach rechts über leere Zellen";
inline constexpr const char* EndlessClosedSet =
    "ab Schritt %1 nur noch in Konfigurationen, die kein Schritt verl\xC3\xA4sst und in denen keiner h\xC3\xA4lt";
// What the loop detector proves (LoopDetector.h), and how a run that stopped for it is reported.
inline constexpr const char* EndlessCycle = "Zyklus von %1 Schritten ab Schritt %2";
// The last two slots take finished phrases. With "A", "12", "alle 4 Schritte" and "2 Zellen" it
// reads: Zustand "A" wiederholt sich ab Schritt 12 alle 4 Schritte 2 Zellen weiter rechts auf
// leeren Zellen.
inline constexpr const char* EndlessShift =
    "Zustand \"%1\" wiederholt sich ab Schritt %2 %3 %4 weiter rechts auf leeren Zellen";
// This and EndlessCells have to be filled before they go into EndlessShift, because FormatAll does
// not search its arguments for slots. The singular forms have no slot.
inline constexpr const char* EndlessEverySteps = "alle %1 Schritte";
inline constexpr const char* EndlessEveryStep = "bei jedem Schritt";
inline constexpr const char* EndlessCells = "%1 Zellen";
inline constexpr const char* EndlessOneCell = "eine Zelle";
// The proof behind such a finding, to check by hand (ProofText.h): a rule's configuration before and after, a
// cycle's or a shift's state, cells and period.
inline constexpr const char* ProofRule = "%1 \xE2\x86\x92 %2 in %3 Schritten";
// The first slot takes a whole rule, the second the condition it holds under.
inline constexpr const char* ProofRuleWhen = "%1, f\xC3\xBCr %2";
// The spaces on both sides belong to the constant, so the operands are joined without adding any.
inline constexpr const char* ProofAtLeast = " \xE2\x89\xA5 ";
inline constexpr const char* ProofEndless = "\xE2\x88\x9E";
// Slots in order: state, head cell, first and last cell of the stretch, its contents, and the
// number of steps.
inline constexpr const char* ProofCycle =
    "Zustand \"%1\" auf Zelle %2, Zellen %3 bis %4 %5: nach %6 Schritten wieder genau so";
// "%5" is the cell the head reaches, not a distance: a shift by 2 from cell 10 gives 12 here, but
// "2 Zellen" in EndlessShift.
inline constexpr const char* ProofShift =
    "Zustand \"%1\" auf Zelle %2, links davon %3, rechts nur leere Zellen: nach %4 Schritten auf Zelle %5 wieder so";
inline constexpr const char* ProofWalk =
    "Zustand \"%1\" auf Zelle %2, rechts nur leere Zellen: nach %3 Schritten auf Zelle %4 wieder so";
// A set of configurations no step leaves: the tape, then where the head stands in which state.
inline constexpr const char* ProofSetTape = "Band %1, dahinter Zellen aus %2, dann nur leere";
// With no fixed part of the tape to name, the set of cells moves from "%2" to "%1", so the two
// variants take different argument lists.
inline constexpr const char* ProofSetTapeNoWall = "Band aus Zellen aus %1, dann nur leere";
inline constexpr const char* ProofSetOnWall = "auf Zelle %1 in \"%2\"";
inline constexpr const char* ProofSetBeyond = "dahinter in \"%1\" auf %2";
inline constexpr const char* ProofSetOr = " oder ";
// "%1" takes a finished tape description and "%2" the head's places, which ProofSetOr can join.
// The full stop after "%1" is part of this template, so the tape text carries none.
inline constexpr const char* ProofSet =
    "%1. Kopf %2. Jeder Schritt f\xC3\xBChrt von einer solchen Konfiguration in eine solche, keiner h\xC3\xA4lt";
inline constexpr const char* ProofMoreCells = " \xE2\x80\xA6 (%1 Zellen)";
inline constexpr const char* RunsForever = "l\xC3\xA4uft endlos";
inline constexpr const char* RunsForeverBecause = "l\xC3\xA4uft endlos: %1";
// The legend of a run's picture (quendal-run --picture): one line per colour.
inline constexpr const char* PictureLegendSymbol = "Zeichen %1: %2";
inline constexpr const char* PictureLegendBlank = "Zeichen %1: %2 (leer)";
inline constexpr const char* PictureLegendHead = "Kopf: %1";
inline constexpr const char* PictureLegendMargin = "Rand: %1";

// Replaces "%1" in a message template with arg.
inline std::string Format(const char* text, const std::string& arg)
{
    const std::string_view pattern = text;
    const auto at = pattern.find("%1");
    // A template without a slot comes back unchanged and arg is dropped.
    if (at == std::string_view::npos)
        return std::string(pattern);
    std::string result(pattern.substr(0, at));
    result += arg;
    // Skips the two characters of "%1". The rest is not searched, so a second "%1" stays in the
    // text, and so does one inside arg.
    result += pattern.substr(at + 2);
    return result;
}

// Replaces "%1", "%2", ... with the arguments in one pass, so an argument that
// itself holds "%2" stays as it is.
inline std::string FormatAll(const char* text, std::initializer_list<std::string_view> args)
{
    std::string result;
    for (const char* c = text; *c; ++c) {
        // "%2" gives index 1; any other character gives args.size(), which fails the next test and
        // is copied. Reading c[1] after a "%" is within the text, as it is at worst the closing
        // zero. Only one digit counts, so "%10" is the first argument followed by "0".
        const size_t index = c[0] == '%' && c[1] >= '1' && c[1] <= '9' ? size_t(c[1] - '1') : args.size();
        if (index < args.size()) {
            result += args.begin()[index];
            // Steps over the digit; the loop itself steps over the "%". A slot beyond the
            // arguments is copied instead, so with two arguments "%3" stays readable.
            ++c;
        } else {
            result += *c;
        }
    }
    return result;
}

// A message naming a file, with the reason after a colon when there is one.
inline std::string FormatFileMessage(const char* text, const std::string& path, std::string_view reason = {})
{
    std::string message = Format(text, path);
    // Without a reason the message ends after its own text, with no stray colon.
    if (!reason.empty()) {
        message += ": ";
        message += reason;
    }
    return message;
}
} // namespace msg

// Test files: their settings and expectations, their errors and the verdicts.
namespace msg {
// The colon is part of each setting's keyword, just as the equals sign is part of "Band=",
// "Zustand=" and "Position=".
inline constexpr const char* TestBlankSetting = "Blank:";
inline constexpr const char* TestStepLimitSetting = "Schrittgrenze:";
inline constexpr const char* ExpectTape = "Band=";
inline constexpr const char* ExpectEndState = "Endzustand";
// Contains the whole of ExpectEndState, so the two must be told apart by comparing the full text
// and not by searching for the shorter one.
inline constexpr const char* ExpectNotEndState = "kein Endzustand";
inline constexpr const char* ExpectState = "Zustand=";
inline constexpr const char* ExpectPosition = "Position=";
inline constexpr const char* TestLineError = "Zeile %1: %2";
// The second slot continues the sentence after a comma: either a line error such as "Zeile 3: ..."
// or TestNoCases, which starts in lower case for this.
inline constexpr const char* TestFileError = "Testdatei \"%1\", %2";
inline constexpr const char* TestNoTab =
    "Kein Tabulator nach der Eingabe: ein Fall ist EINGABE, Tabulator, ERWARTUNG (weitere durch Tabulatoren getrennt)";
inline constexpr const char* TestNoExpectation = "Keine Erwartung nach der Eingabe";
// Repeats the keywords of the Expect constants as plain text; renaming one of them does not change
// this list.
inline constexpr const char* TestUnknownExpectation =
    "Unbekannte Erwartung \"%1\" (m\xC3\xB6glich: Band=WORT, Endzustand, kein Endzustand, Zustand=NAME, Position=N)";
inline constexpr const char* TestBadPosition = "Ung\xC3\xBCltige Position \"%1\": erwartet wird eine ganze Zahl";
inline constexpr const char* TestBadStepLimit =
    "Ung\xC3\xBCltige Schrittgrenze \"%1\": erwartet wird eine ganze Zahl ab 1";
inline constexpr const char* TestEmptyBlank = "Blank: ohne Zeichen";
inline constexpr const char* TestSettingWithTab = "Tabulator nach \"%1\": eine Einstellung hat nur einen Wert";
inline constexpr const char* TestEmptyState = "Zustand= ohne Namen";
inline constexpr const char* TestNoCases = "keine F\xC3\xA4lle: jede Zeile ist leer, ein Kommentar oder eine Einstellung";
inline constexpr const char* HaltStepLimit = "Schrittgrenze erreicht";
inline constexpr const char* TestPassed = "bestanden";
inline constexpr const char* TestFailed = "nicht bestanden";
inline constexpr const char* TestUnreadable = "nicht lesbar";
inline constexpr const char* TestEmptyWord = "(leer)";
// The columns of a results table (CSV and the window).
inline constexpr const char* ColumnProgram = "Programm";
inline constexpr const char* ColumnCase = "Fall";
inline constexpr const char* ColumnInput = "Eingabe";
inline constexpr const char* ColumnExpectations = "Erwartungen";
inline constexpr const char* ColumnResult = "Ergebnis";
inline constexpr const char* ColumnReason = "Grund";
inline constexpr const char* ColumnSteps = "Schritte";
inline constexpr const char* ColumnTape = "Band";
// The literal is split because a hex escape takes every hex digit that follows, and the "f" of the
// next letters is one.
inline constexpr const char* ColumnCheck = "Pr\xC3\xBC" "fung";
inline constexpr const char* ColumnFindings = "Befunde";
inline constexpr const char* ColumnFirstWarning = "Erste Warnung";
// Slots in order: case, input, expected, received, and the reason in brackets.
inline constexpr const char* TestFailure = "Fall %1: Eingabe %2, erwartet %3, erhalten %4 (%5)";
// Generated cases and their model solution.
inline constexpr const char* TestModelSetting = "Musterl\xC3\xB6sung:";
inline constexpr const char* TestWordsSetting = "W\xC3\xB6rter:";
inline constexpr const char* TestRandomWordsSetting = "Zufallsw\xC3\xB6rter:";
inline constexpr const char* TestSeedSetting = "Saat:";
inline constexpr const char* TestCompareSetting = "Vergleich:";
// The spaces are part of the separator. In "ab bis 8" it stands between the alphabet and the
// length, while "bis" without them could be letters of an alphabet.
inline constexpr const char* TestWordsUpTo = " bis ";
inline constexpr const char* CompareState = "Zustand";
inline constexpr const char* ComparePosition = "Position";
// Ends with a space so that a reason can follow directly.
inline constexpr const char* ExpectReason = "Grund: ";
inline constexpr const char* ExpectNotHalting = "h\xC3\xA4lt nicht";
// The example has to stay in step with TestWordsSetting and TestWordsUpTo, whose wording it
// repeats.
inline constexpr const char* TestBadWords =
    "W\xC3\xB6rter: ALPHABET bis N erwartet, zum Beispiel \"W\xC3\xB6rter: ab bis 8\"";
inline constexpr const char* TestBadRandomWords =
    "Zufallsw\xC3\xB6rter: ALPHABET L\xC3\x84NGE-L\xC3\x84NGE ANZAHL erwartet, zum Beispiel \"Zufallsw\xC3\xB6rter: ab 10-20 100\"";
inline constexpr const char* TestBadAlphabet =
    "Das Alphabet \"%1\" ist leer oder nennt ein Zeichen zweimal";
inline constexpr const char* TestTooManyWords = "Mehr als %1 W\xC3\xB6rter: die Testdatei wird zu gro\xC3\x9F";
inline constexpr const char* TestWordsTooLong = "W\xC3\xB6rter l\xC3\xA4nger als %1 Zeichen: so lange erzeugt Quendal keine";
inline constexpr const char* TestTooManyCells = "Mehr als %1 Zeichen in den W\xC3\xB6rtern: die Testdatei wird zu gro\xC3\x9F";
inline constexpr const char* TestBadSeed = "Ung\xC3\xBCltige Saat \"%1\": erwartet wird eine ganze Zahl ab 0";
// Lists all the names a comparison may use, including those without a Compare constant above.
inline constexpr const char* TestBadCompare =
    "Unbekannter Vergleich \"%1\" (m\xC3\xB6glich: Band, Endzustand, Zustand, Position, Grund)";
inline constexpr const char* TestEmptyModel = "Musterl\xC3\xB6sung: ohne Datei";
inline constexpr const char* TestSecondModel = "Eine zweite Musterl\xC3\xB6sung: eine Testdatei hat nur eine";
inline constexpr const char* TestNoModel = "W\xC3\xB6rter ohne Musterl\xC3\xB6sung: sie gibt an, was herauskommen soll";
inline constexpr const char* TestModelUnreadable = "Die Musterl\xC3\xB6sung kann nicht gelesen werden: %1";
inline constexpr const char* TestModelFails = "Die Musterl\xC3\xB6sung \"%1\" besteht diesen Fall nicht: %2";
inline constexpr const char* TestUndecided = "unentschieden";
// The columns that a results table adds when the test file names a model solution.
inline constexpr const char* ColumnModel = "Musterl\xC3\xB6sung";
// The shared prefix keeps these titles distinct from the plain ones, so "Schritte" and the model's
// steps can stand in the same table header.
inline constexpr const char* ColumnModelReason = "Musterl\xC3\xB6sung: Grund";
inline constexpr const char* ColumnModelSteps = "Musterl\xC3\xB6sung: Schritte";
inline constexpr const char* ColumnModelTape = "Musterl\xC3\xB6sung: Band";
inline constexpr const char* ColumnModelState = "Musterl\xC3\xB6sung: Zustand";
inline constexpr const char* ColumnModelPosition = "Musterl\xC3\xB6sung: Position";
inline constexpr const char* ColumnCounterexample = "Gegenbeispiel";
inline constexpr const char* CounterexampleMark = "ja";
} // namespace msg
