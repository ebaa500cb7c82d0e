/*
 * Holds the program's German texts as UTF-8 constants, with letters outside ASCII written as hex
 * escapes so that they do not depend on the encoding of the source file. Callers pick a constant
 * and fill its placeholders %1, %2 and so on through Format or FormatAll, in the order of the
 * arguments, so a changed placeholder needs a look at the callers. Constants set from msg are
 * aliases: their wording is changed there. Being inline, the constants can be included in many
 * places without clashing at link time.
 */
#pragma once

#include "Messages.h"

// Every text quendal-run shows to a user.
namespace runmsg {
using msg::Format;
using msg::FormatAll;

// Starts every error message, as with other command-line tools.
inline constexpr const char* ErrorPrefix = "quendal-run: ";

// A hex escape takes in each hex digit that follows, so the literal is closed and reopened where
// the next letter is one of a to f: "\xC3\xBC" "cksetzen". Joined, \xBCc would be read as one
// value too large for a char. The text also repeats facts kept in code, so both must change
// together: statuses 0, 1, 3 and 7 come from ExitCodeOf, 2, 4, 5 and 130 from the constants in
// Runner.cpp, and the reason keys from ReasonKey.
inline constexpr const char* Usage =
    "Aufruf: quendal-run [OPTIONEN] PROGRAMM BAND [BAND...]\n"
    "        quendal-run --check PROGRAMM [PROGRAMM...]\n"
    "        quendal-run --tests DATEI [--csv | --json] [--xlsx MAPPE] [--detect-loops] PROGRAMM [PROGRAMM...]\n"
    "        quendal-run --dot PROGRAMM\n"
    "\n"
    "F\xC3\xBChrt ein Quendal-Programm ohne Fenster auf einem Anfangsband aus:\n"
    "Programm und Band laden, zur\xC3\xBC" "cksetzen, dann Schritt f\xC3\xBCr Schritt bis zum Halt\n"
    "oder bis zur Schrittgrenze. Mehrere B\xC3\xA4nder laufen nacheinander, jedes auf einer\n"
    "frisch geladenen Maschine; jedes Ergebnis tr\xC3\xA4gt dann den Namen seiner Banddatei.\n"
    "\n"
    "Optionen:\n"
    "  --max-steps N        h\xC3\xB6" "chstens N Schritte je Band (Vorgabe: 100000000)\n"
    "  --json               je Band ein JSON-Objekt in einer Zeile ausgeben\n"
    "  --trace              vor dem Ergebnis eine Zeile je Schritt ausgeben (nicht mit --json)\n"
    "  --tape-out DATEI     das Endband als Banddatei speichern; bei mehreren B\xC3\xA4ndern\n"
    "                       muss DATEI {} enthalten, das durch die Nummer des Bandes\n"
    "                       (1, 2, ...) ersetzt wird; eine alte Datei wird erst ersetzt,\n"
    "                       wenn das ganze Band geschrieben ist\n"
    "  --picture DATEI      das Raum-Zeit-Bild des Laufs als PNG speichern: Zeit nach\n"
    "                       unten, Band nach rechts, je Zeichen eine Farbe, der Kopf rot;\n"
    "                       f\xC3\xBCr jedes Verfahren dasselbe Bild; {} wie bei --tape-out\n"
    "  --picture-size BxH   Breite und H\xC3\xB6he des Bildes in Pixeln (Vorgabe: 800x600)\n"
    "  --picture-legend     nach dem Ergebnis die Farben des Bildes ausgeben\n"
    "  --picture-steps A-B  nur die Schritte A bis B des Laufs zeigen (B h\xC3\xB6" "chstens sein Ende)\n"
    "  --expect-state S     Exit-Status 4, wenn ein Lauf in einem anderen Zustand als S h\xC3\xA4lt\n"
    "  --engine step|macro|rules|auto\n"
    "                       Verfahren: step Schritt f\xC3\xBCr Schritt, macro in Bl\xC3\xB6" "cken von\n"
    "                       Zellen, rules mit bewiesenen Regeln \xC3\xBC" "ber den Bl\xC3\xB6" "cken,\n"
    "                       auto (Vorgabe) w\xC3\xA4hlt selbst; das Ergebnis ist stets\n"
    "                       dasselbe (mit --trace immer Schritt f\xC3\xBCr Schritt)\n"
    "  --break N            nach dem ersten Schritt anhalten, der einen Befehl aus Zeile N\n"
    "                       des Programms ausf\xC3\xBChrt (mehrfach m\xC3\xB6glich; Exit-Status 3)\n"
    "  --progress           w\xC3\xA4hrend langer L\xC3\xA4ufe die Schritte je Sekunde anzeigen\n"
    "                       (auf der Fehlerausgabe, nur im Terminal)\n"
    "  --detect-loops       anhalten, sobald bewiesen ist, dass die Maschine nie h\xC3\xA4lt:\n"
    "                       ein Zyklus (Zustand, Kopf und ganzes Band wie fr\xC3\xBCher), ein\n"
    "                       Kopf, der dasselbe immer weiter rechts auf leeren Zellen tut,\n"
    "                       oder eine bewiesene Regel ohne Ende; Grund: l\xC3\xA4uft endlos:\n"
    "                       und was gefunden wurde, Exit-Status 7 (nicht mit --trace);\n"
    "                       mit --tests endet so ein Fall mit diesem Grund und gilt nur als\n"
    "                       kein Endzustand\n"
    "  --rules              nach dem Ergebnis jede im Lauf bewiesene Regel zeigen und wie oft\n"
    "                       sie angewandt wurde (mit --engine rules oder auto)\n"
    "  --check PROGRAMM     das Programm nur pr\xC3\xBC" "fen, nichts ausf\xC3\xBChren: je Befund eine Zeile\n"
    "                       PROGRAMM:ZEILE: Warnung: TEXT oder PROGRAMM:ZEILE: Hinweis: TEXT\n"
    "                       (ohne ZEILE, wenn keine einzelne Zeile gemeint ist)\n"
    "  --tests DATEI        die F\xC3\xA4lle der Testdatei auf jedem PROGRAMM ausf\xC3\xBChren: je\n"
    "                       nicht bestandenem Fall eine Zeile, je Programm die Zeile\n"
    "                       PROGRAMM: N von M F\xC3\xA4llen bestanden; ein nicht lesbares\n"
    "                       PROGRAMM hat alle F\xC3\xA4lle nicht bestanden (nicht lesbar)\n"
    "  --csv                mit --tests je Programm und Fall eine CSV-Zeile (RFC 4180)\n"
    "                       ausgeben; --json gibt je Programm und Fall ein JSON-Objekt aus\n"
    "  --xlsx MAPPE         mit --tests dieselben Zeilen wie --csv zus\xC3\xA4tzlich als\n"
    "                       Excel-Arbeitsmappe speichern, dazu ein Blatt mit einer Zeile je\n"
    "                       Programm (bestanden, F\xC3\xA4lle, nicht lesbar)\n"
    "  --html SEITE         mit --tests einen Klassenbericht als HTML-Seite speichern: je\n"
    "                       Programm eine Zeile mit den bestandenen F\xC3\xA4llen als Balken und\n"
    "                       ein Abschnitt mit dem ersten nicht bestandenen Fall\n"
    "                       (Gegenbeispiel) und den \xC3\xBC" "brigen; die Seite braucht kein Netz\n"
    "  --dot PROGRAMM       das Zustandsdiagramm des Programms in der Sprache DOT von\n"
    "                       Graphviz ausgeben, nichts ausf\xC3\xBChren (etwa: | dot -Tsvg)\n"
    "  -h, --help           diese Hilfe zeigen\n"
    "  --version            die Versionsnummer zeigen\n"
    "\n"
    "Strg+C bricht den Lauf ab, gibt den Stand wie bei erreichter Schrittgrenze aus und\n"
    "endet mit Exit-Status 130; die Banddatei von --tape-out wird dann nicht geschrieben.\n"
    "\n"
    "Jedes Ergebnis nennt nach Grund: den Grund des Endes (Endzustand erreicht, nur mit #-Zeile\n"
    "im Programm; kein Befehl\n"
    "f\xC3\xBCr Zustand und Zeichen, Band nach links verlassen, Schrittgrenze erreicht,\n"
    "Haltepunkt in Zeile N erreicht, l\xC3\xA4uft endlos oder abgebrochen); --json gibt ihn\n"
    "als \"Reason\" (end-state, no-instruction, left-edge, step-limit, breakpoint,\n"
    "endless, interrupted), bei endless den Befund als \"Finding\" und seinen Beweis als\n"
    "\"Proof\" (auch als Zeile Beweis:), und dazu \"Line\",\n"
    "die Programmzeile des zuletzt ausgef\xC3\xBChrten Befehls (0, wenn noch keiner\n"
    "ausgef\xC3\xBChrt wurde).\n"
    "\n"
    "L\xC3\xA4sst sich die Standardausgabe nicht vollst\xC3\xA4ndig schreiben (Datentr\xC3\xA4ger voll,\n"
    "Ausgabe geschlossen), meldet quendal-run das und endet mit Exit-Status 2.\n"
    "\n"
    "Exit-Status: 0 angehalten, 1 Band nach links verlassen, 2 falscher Aufruf, Datei\n"
    "nicht lesbar oder nicht schreibbar, 3 Schrittgrenze oder Haltepunkt erreicht, 4 in\n"
    "einem anderen als dem erwarteten Zustand angehalten oder ein Testfall nicht\n"
    "bestanden, 5 Speicher oder Bandl\xC3\xA4nge reicht nicht, 6 --check hat eine Warnung\n"
    "gefunden, 7 l\xC3\xA4uft endlos (--detect-loops), 130 abgebrochen.\n"
    "Bei mehreren B\xC3\xA4ndern gilt der gr\xC3\xB6\xC3\x9Fte Status aller L\xC3\xA4ufe.\n"
    "\n"
    "Optionen mit Wert gehen auch als --option=WERT, etwa --max-steps=1000. Ein - statt\n"
    "PROGRAMM oder BAND liest diese Datei von der Standardeingabe (nur eine der Dateien).\n";

// The number is filled in at run time, so a new version needs no change here.
inline constexpr const char* VersionLine = "quendal-run %1";
// For an option given without the value it needs, such as --max-steps at the end of the line.
inline constexpr const char* MissingValue = "Die Option %1 braucht einen Wert.";
// The reverse case: a value attached with = to an option that is a plain switch, as in --json=1.
inline constexpr const char* UnexpectedValue = "Die Option %1 nimmt keinen Wert.";
// Reading standard input takes it to its end, so a second file named - would find nothing left.
inline constexpr const char* StandardInputTwice =
    "Nur eine Datei kann mit - von der Standardeingabe gelesen werden.";
// The upper bound is 2^63 - 1, the largest signed 64-bit number. 0 is valid and must stay so in
// the wording.
inline constexpr const char* BadStepLimit =
    "Ung\xC3\xBCltige Schrittgrenze \"%1\": erwartet wird eine ganze Zahl von 0 bis 9223372036854775807.";
// Lists the accepted words by hand, as Usage does; a new engine has to be added to both.
inline constexpr const char* BadEngine =
    "Unbekanntes Verfahren \"%1\" f\xC3\xBCr --engine: erwartet wird step, macro, rules oder auto.";
// Complains about the form of the value, before the program's own lines matter. A proper number
// that names a line without an instruction gets BreakNoInstruction.
inline constexpr const char* BadBreakLine =
    "Ung\xC3\xBCltige Zeile \"%1\" f\xC3\xBCr --break: erwartet wird die Nummer einer Programmzeile.";
inline constexpr const char* BreakNoInstruction =
    "Zeile %1 enth\xC3\xA4lt keinen Befehl: --break braucht die Zeile eines Befehls.";
// The diagram is written and the program ends before a tape would be read, so a tape named here
// would be ignored without a word.
inline constexpr const char* DotWithTapes = "--dot zeichnet nur ein Programm und nimmt keine B\xC3\xA4nder.";
// Each replaces the normal run by a task of its own. RunAll looks at --check first, so --dot would
// have no effect beside it.
inline constexpr const char* CheckWithDot = "--check und --dot k\xC3\xB6nnen nicht zusammen verwendet werden.";
using msg::UnknownOption;
// The trace goes to the same stream as the report, and its tab-separated lines would break the
// rule of one JSON object per line.
inline constexpr const char* TraceWithJson = "--trace und --json k\xC3\xB6nnen nicht zusammen verwendet werden.";
inline constexpr const char* TraceWithDetectLoops =
    "--trace und --detect-loops k\xC3\xB6nnen nicht zusammen verwendet werden.";
inline constexpr const char* MissingFiles = "Es fehlen Dateien: erwartet werden PROGRAMM und BAND.";
// With a fixed name each tape would replace the file of the one before. With {} a name such as
// end{}.txt becomes end1.txt, end2.txt and so on, as tapes are numbered from 1.
inline constexpr const char* TapeOutNeedsNumber =
    "Bei mehreren B\xC3\xA4ndern muss die Datei von --tape-out {} f\xC3\xBCr die Nummer des Bandes enthalten.";
// The same rule for pictures, which get the same tape number as the tape files.
inline constexpr const char* PictureNeedsNumber =
    "Bei mehreren B\xC3\xA4ndern muss die Datei von --picture {} f\xC3\xBCr die Nummer des Bandes enthalten.";
// The limit holds for each side, so the largest picture has 10000 x 10000, or 100 million, pixels.
inline constexpr const char* BadPictureSize =
    "Ung\xC3\xBCltige Bildgr\xC3\xB6\xC3\x9F" "e \"%1\" f\xC3\xBCr --picture-size: erwartet wird BREITExH\xC3\x96HE mit je 1 bis "
    "10000 Pixeln, etwa 800x600.";
// One text for two options, so it names both and needs no placeholder.
inline constexpr const char* PictureOptionsAlone = "--picture-size und --picture-legend gibt es nur mit --picture.";
inline constexpr const char* PictureStepsAlone = "--picture-steps gibt es nur mit --picture.";
// The range must span at least one step: 1000-1000 is refused just like 2000-1000.
inline constexpr const char* BadPictureSteps =
    "Ung\xC3\xBCltige Schritte \"%1\" f\xC3\xBCr --picture-steps: erwartet wird VON-BIS mit VON kleiner als BIS, "
    "etwa 1000-2000.";
// Usage lists --picture in each build, so a build without libpng has to explain why the option
// does not work.
inline constexpr const char* PictureUnavailable =
    "--picture gibt es in dieser Ausgabe von quendal-run nicht: sie wurde ohne libpng gebaut.";
// The legend is plain text written to the same stream after the report, where a JSON reader would
// stumble over it.
inline constexpr const char* PictureLegendWithJson =
    "--picture-legend und --json k\xC3\xB6nnen nicht zusammen verwendet werden.";
// %1 is the final path with the tape's number filled in, so in a batch each legend can be matched
// to its picture.
inline constexpr const char* PictureLegendHeader = "Legende von %1:";
// Goes to the error stream, as standard output is the one that failed. It comes with exit status 2
// even when the runs themselves succeeded.
inline constexpr const char* OutputFailed =
    "Die Standardausgabe kann nicht geschrieben werden; die Ausgabe ist unvollst\xC3\xA4ndig.";
// A fragment and not a full sentence. It fits the error EINTR, which SaveTape and SavePicture
// start from, so a write skipped after an interrupt counts as interrupted too.
inline constexpr const char* TapeOutInterrupted = "abgebrochen, die Datei bleibt, wie sie war";
// For a value such as in --tape-out=. The runner takes an empty name to mean that the option was
// not given, so without this message the file would silently not be written.
inline constexpr const char* EmptyFileName = "Die Option %1 braucht einen Dateinamen.";
// The limit is 2^31 - 1, the largest signed 32-bit number. Only this tape's run ends: the batch
// goes on with the next one, and its status is then at least 5.
inline constexpr const char* TapeTooLong =
    "Das Band von \"%1\" w\xC3\xBCrde l\xC3\xA4nger als 2147483647 Zellen; der Lauf wurde abgebrochen.";
inline constexpr const char* ProgressLine = "%1 Schritte";
// The unit is millions, so the caller passes the rate already divided: 25000000 steps a second go
// in as 25.
inline constexpr const char* ProgressRate = "%1 Mio. Schritte/s";
// Follows the error about a wrong call on a line of its own, without ErrorPrefix.
inline constexpr const char* HelpHint = "Mehr dazu mit: quendal-run --help";

// Says only that the machine halted; whether in its end state or for want of an instruction is
// told by the reason line.
inline constexpr const char* OutcomeHalted = msg::ProgramEnded;
inline constexpr const char* OutcomeLeftEdge = msg::HaltLeftEdge;
// Used twice: as the outcome of a run that has not halted, and as its reason unless the user
// stopped it. An interrupted run thus shows this as outcome and ReasonInterrupted as reason.
inline constexpr const char* OutcomeStepLimit = msg::HaltStepLimit;
inline constexpr const char* OutcomeEndless = msg::RunsForever;
// Takes the finding as its argument, while OutcomeEndless is printed as it stands and so can have
// no placeholder.
inline constexpr const char* ReasonEndless = msg::RunsForeverBecause;
using msg::StopBreakpointReached;
// Shown only if the machine has no halt reason of its own.
inline constexpr const char* ReasonInterrupted = "mit Strg+C abgebrochen";

// Printed only in text reports of several tapes; JSON has the "file" key instead. The labels
// spelled out here end in a colon without a space, as the writers add the space before the value.
inline constexpr const char* LabelFile = "Banddatei:";
inline constexpr const char* LabelOutcome = "Ergebnis:";
inline constexpr const char* LabelState = msg::LabelState;
inline constexpr const char* LabelPosition = msg::LabelPosition;
inline constexpr const char* LabelSteps = msg::LabelSteps;
inline constexpr const char* LabelRead = msg::LabelRead;
inline constexpr const char* LabelWritten = msg::LabelWritten;
inline constexpr const char* LabelMove = "Bewegung:";
// Six columns parted by tabs. The trace lines have to give their fields in this order, or the
// headings no longer fit.
inline constexpr const char* TraceHeader = "Schritte\tZustand\tPosition\tgelesen\tgeschrieben\tBewegung";
inline constexpr const char* LabelReason = "Grund:";
// The line appears only for an endless run that comes with a proof, so its absence does not mean
// that the run ended.
inline constexpr const char* LabelProof = "Beweis:";
// --rules: a line per rule proven during the run.
inline constexpr const char* RuleUsed = "Regel: %1; %2-mal angewandt";
// Stands on a line of its own, and from there on each line is one cell. Nothing else of the report
// may follow it before the tape is over.
inline constexpr const char* LabelTape = msg::LabelTape;
inline constexpr const char* MoveLeft = msg::MoveLeft;
inline constexpr const char* MoveRight = msg::MoveRight;

// --tests: the summary per program.
inline constexpr const char* TestsSummary = "%1: %2 von %3 F\xC3\xA4llen bestanden";
// %3 counts the cases checked before the interrupt, whereas in TestsSummary it is the full number
// of cases. Of 20 cases, 8 checked and 6 passed read as 6 of 8.
inline constexpr const char* TestsInterrupted =
    "%1: %2 von %3 gepr\xC3\xBC" "ften F\xC3\xA4llen bestanden, dann mit Strg+C abgebrochen";
// Begins with a space, so it can be put straight after a summary line.
inline constexpr const char* TestsCheckWarned = " (--check warnt)";
inline constexpr const char* TestsMissingPrograms = "--tests braucht mindestens ein PROGRAMM.";
inline constexpr const char* TestsWithRunOptions =
    "--tests nimmt nur --csv, --json, --xlsx und --detect-loops; die Schrittgrenze steht in der Testdatei "
    "(Schrittgrenze: N).";
// Both choose the form of the same standard output. --xlsx writes a separate file and so does not
// compete with either.
inline constexpr const char* CsvWithJson = "--csv und --json k\xC3\xB6nnen nicht zusammen verwendet werden.";
inline constexpr const char* CsvWithoutTests = "--csv gibt es nur mit --tests.";
inline constexpr const char* XlsxWithoutTests = "--xlsx gibt es nur mit --tests.";
inline constexpr const char* XlsxUnavailable =
    "--xlsx gibt es in diesem quendal-run nicht (ohne libxlsxwriter gebaut); --csv gibt dieselben Zeilen aus.";
// --xlsx: the sheets and the columns that --csv does not have.
inline constexpr const char* ColumnCases = "F\xC3\xA4lle";
// Used as a sheet name, so it must keep to Excel's limits: at most 31 characters and none of [ ] :
// * ? / \.
inline constexpr const char* SheetPrograms = "Programme";
inline constexpr const char* ColumnPassed = "Bestanden";
// An unreadable program counts as failing its cases; this column tells it from one that ran and
// gave wrong results.
inline constexpr const char* ColumnUnreadable = "Nicht lesbar";
inline constexpr const char* ColumnUndecided = "Unentschieden";
// --tests with a model solution: the shortest counterexample beside the model's run.
inline constexpr const char* TestsCounterexample = "%1: Gegenbeispiel, Fall %2: Eingabe %3";
// The counterexample is already shown, so it is not counted again: 5 failed cases give 4 here.
inline constexpr const char* TestsOtherFailures = "%1: %2 weitere Fehler";
// Also starts with a space, as an addition to a line that has already named the program.
inline constexpr const char* TestsUndecided = " (%1 unentschieden)";
// --html: the class report page.
inline constexpr const char* HtmlWithoutTests = "--html gibt es nur mit --tests.";
inline constexpr const char* HtmlTitle = "Klassenbericht";
inline constexpr const char* HtmlTestFile = "Testdatei: %1";
inline constexpr const char* HtmlDate = "erstellt am %1";
inline constexpr const char* HtmlColumnNotes = "Hinweise";
// Leaves out the program's name, unlike TestsSummary, as the table row already gives it.
inline constexpr const char* HtmlPassedOf = "%1 von %2";
inline constexpr const char* HtmlUndecided = "%1 unentschieden";
inline constexpr const char* HtmlCheckWarned = "--check warnt: %1";
// Gives both numbers, because the case number alone does not lead to the line in the test file.
inline constexpr const char* HtmlCaseAt = "Fall %1, Zeile %2 der Testdatei";
inline constexpr const char* HtmlExpected = "Erwartet";
inline constexpr const char* HtmlAllPassed = "Alle F\xC3\xA4lle bestanden.";
// German changes the endings of adjective and noun in the singular, so one failure needs a text of
// its own; HtmlMoreFailures is worded for two or more.
inline constexpr const char* HtmlOneMoreFailure = "1 weiterer nicht bestandener Fall";
inline constexpr const char* HtmlMoreFailures = "%1 weitere nicht bestandene F\xC3\xA4lle";
// The escape is the UTF-8 form of the ellipsis. The text closes a list that was cut short, with %1
// the number of entries left out.
inline constexpr const char* HtmlNotKept = "\xE2\x80\xA6 und %1 weitere";
inline constexpr const char* HtmlHead = "Kopf";
// Describes what the page itself does, so it must go if the sorting does. Usage promises a page
// that works without a network, which leaves the sorting to code within the page.
inline constexpr const char* HtmlSortHint = "Ein Klick auf eine Spalten\xC3\xBC" "berschrift sortiert die Tabelle.";
} // namespace runmsg
