#pragma once

#include "Messages.h"

// Every text the window shows, in one place. UTF-8.
namespace ui_text {
inline constexpr const char* ApplicationTitle = "Quendal 1.0";
inline constexpr const char* WindowCaption = "Quendal -- Turing Maschinen Simulation v1.0";

inline constexpr const char* ProgramLabel = "Programm:";
inline constexpr const char* TapeLabel = "Anfangs-Band:";
// Drawn beside the tape editor's last line, which the machine takes as the blank.
inline constexpr const char* BlankTag = "Leerzeichen";
inline constexpr const char* Reset = "&Reset";
inline constexpr const char* Start = "&Start";
inline constexpr const char* Step = "S&tep";
inline constexpr const char* Pause = "&Pause";
inline constexpr const char* GoOn = "&Go On";
inline constexpr const char* IntervalLabel = "Timer-Intervall [ms]:";
inline constexpr const char* InitialInterval = "500";
inline constexpr const char* StatusLabel = "Status:";
inline constexpr const char* StateLabel = msg::LabelState;
inline constexpr const char* PositionLabel = msg::LabelPosition;
inline constexpr const char* StepsLabel = msg::LabelSteps;
inline constexpr const char* ReadLabel = msg::LabelRead;
inline constexpr const char* WrittenLabel = msg::LabelWritten;
inline constexpr const char* MoveLabel = "Bewegung: ";
inline constexpr const char* PictureLabel = msg::LabelTape;

// What the status values show before the first Start or step.
inline constexpr const char* StateValue = "lab_state";
inline constexpr const char* ReadValue = "lab_read";
inline constexpr const char* WrittenValue = "lab_written";
inline constexpr const char* MoveValue = "lab_move";

inline constexpr const char* MoveLeft = msg::MoveLeft;
inline constexpr const char* MoveRight = msg::MoveRight;
inline constexpr const char* ProgramEnded = msg::ProgramEnded;

// "Bis Ende": the run to the machine's end, and why it may fail.
inline constexpr const char* ToEnd = "Bis &Ende";
inline constexpr const char* ToEndName = "Bis Ende";
// Bis Ende stopped because the machine never halts; %1 says why.
inline constexpr const char* EndlessBox = msg::RunsForeverBecause;
// The same with the proof, %2: a line of its own in the box, after a semicolon beside the status.
inline constexpr const char* EndlessBoxProof = "%1\nBeweis: %2";
inline constexpr const char* EndlessReasonProof = "%1; Beweis: %2";
inline constexpr const char* RunOutOfMemory =
    "Der Arbeitsspeicher reicht für den Lauf bis zum Ende nicht aus; die Maschine steht, wie sie vor dem Lauf stand";
inline constexpr const char* RunTapeTooLong =
    "Das Band würde länger als 2147483647 Zellen; der Lauf bis zum Ende wurde abgebrochen, die Maschine steht, wie sie "
    "vor dem Lauf stand";
inline constexpr const char* RunResultLost =
    "Der Arbeitsspeicher reicht nicht, um das Band des Laufs zu übernehmen; Programm und Band wurden neu geladen";

inline constexpr const char* SaveProgram = "Programm &speichern";
inline constexpr const char* LoadProgram = "Programm &laden";
inline constexpr const char* SaveTape = "Tape &speichern";
inline constexpr const char* LoadTape = "Tape &laden";
// The file dialogs' titles: each says which editor it serves.
inline constexpr const char* SaveProgramTitle = "Programm speichern unter";
inline constexpr const char* SaveTapeTitle = "Band speichern unter";
inline constexpr const char* LoadProgramTitle = "Programm laden";
inline constexpr const char* LoadTapeTitle = "Band laden";
// The caption, then the program's file and a "*" while the program editor has unsaved changes.
inline constexpr const char* CaptionWithFile = "%1 \xE2\x80\x93 %2";
inline constexpr const char* UnsavedMark = "*";

// Beside "Programm:", where the caret stands, and Ctrl+G's question.
inline constexpr const char* CaretPosition = "Zeile %1, Spalte %2";
inline constexpr const char* GoToLineTitle = "Gehe zu Zeile";
inline constexpr const char* GoToLineLabel = "Zeile (1 bis %1):";
// While an editor's text differs from what Start or Reset last loaded into the machine.
inline constexpr const char* ChangedNote = "Geändert: Start oder Reset lädt den neuen Text";

// The command line of quendal.
inline constexpr const char* Usage =
    "Aufruf: quendal [OPTIONEN] [PROGRAMM [BAND]]\n"
    "\n"
    "Öffnet das Fenster des Quendal-Simulators für Turingmaschinen. PROGRAMM und BAND\n"
    "werden beim Start wie mit \"Programm laden\" und \"Tape laden\" in die Editoren\n"
    "geladen; ohne sie zeigen die Editoren das Beispielprogramm und sein Band.\n"
    "\n"
    "Optionen:\n"
    "  -h, --help     diese Hilfe zeigen\n"
    "  --version      die Versionsnummer zeigen\n"
    "\n"
    "Qt-Optionen wie -platform oder -style gehen an Qt. Ohne Fenster rechnet\n"
    "quendal-run (siehe quendal-run --help).\n";
inline constexpr const char* VersionLine = "quendal %1";
inline constexpr const char* ProgramChanged =
    "Das Programm wurde ge\xC3\xA4ndert. Sollen die \xC3\x84nderungen gespeichert werden?";
inline constexpr const char* TapeChanged =
    "Das Band wurde ge\xC3\xA4ndert. Sollen die \xC3\x84nderungen gespeichert werden?";
inline constexpr const char* BothChanged =
    "Programm und Band wurden ge\xC3\xA4ndert. Sollen die \xC3\x84nderungen gespeichert werden?";

inline constexpr const char* ErrorPrefix = "quendal: ";
inline constexpr const char* TooManyFiles = "Zu viele Dateien: erwartet werden höchstens PROGRAMM und BAND.";
inline constexpr const char* HelpHint = "Mehr dazu mit: quendal --help";

// Debugging in the window: breakpoints, one step back, the view following the head.
inline constexpr const char* NoProgramLoaded = "Kein Programm geladen: Start oder Reset lädt die Editoren";
inline constexpr const char* BreakpointStop = msg::StopBreakpoint;
inline constexpr const char* Back = "&Zurück";
inline constexpr const char* BackName = "Zurück";
inline constexpr const char* FollowHead = "&Kopf folgen";
inline constexpr const char* FollowHeadName = "Kopf folgen";
inline constexpr const char* FollowHeadSetting = "Fenster/KopfFolgen";
inline constexpr const char* ToggleBreakpoint = "Haltepunkt an/aus";
inline constexpr const char* TapeFromWord = "Band aus Wort…";
inline constexpr const char* CopyTapeAsWord = "Band als Wort kopieren";
inline constexpr const char* TapeWordTitle = "Band aus Wort";
inline constexpr const char* TapeWordLabel = "&Wort (längere Zeichen durch Leerzeichen getrennt, z. B. \"ab c d\"):";
inline constexpr const char* TapeBlankLabel = "&Blank (die letzte Zeile des Bands):";
inline constexpr const char* DefaultBlank = "_";

} // namespace ui_text

// Running a test file against the program editor's text.
namespace ui_text {
inline constexpr const char* RunTests = "&Tests ausf\xC3\xBChren\xE2\x80\xA6";
inline constexpr const char* TestsWindowTitle = "Tests: %1";
inline constexpr const char* TestsSummary = "%1 von %2 F\xC3\xA4llen bestanden";
inline constexpr const char* TestsRunning = "(von %1; die Tests laufen \xE2\x80\xA6)";
inline constexpr const char* TestsModelRunning = "(von %1; die Musterl\xC3\xB6sung l\xC3\xA4uft \xE2\x80\xA6)";
// F5 runs the file's cases again on the program editor's text as it is now.
inline constexpr const char* TestsRunAgain = "&Erneut ausf\xC3\xBChren";
inline constexpr const char* TestPassedMark = "\xE2\x9C\x93";
inline constexpr const char* TestFailedMark = "\xE2\x9C\x97";
inline constexpr const char* TestsDoubleClickHint =
    "Doppelklick auf einen Fall: seine Eingabe kommt als Band in den Bandeditor (mit Strg+Z r\xC3\xBC" "ckg\xC3\xA4ngig).";
// Generated words, grouped by their length, and the shortest one that failed.
inline constexpr const char* TestUndecidedMark = "?";
inline constexpr const char* TestsLength = "L\xC3\xA4nge %1";
inline constexpr const char* TestsCounterexampleCaption = "Gegenbeispiel: Fall %1, Eingabe %2";
inline constexpr const char* TestsCounterexampleHelp =
    "Musterl\xC3\xB6sung und Programm nebeneinander; Eingabe oder Doppelklick legt die Eingabe als Band in den "
    "Bandeditor.";
} // namespace ui_text

// The Verlauf window: the run since Start or Reset as one picture, and a jump to any of its steps.
namespace ui_text {
inline constexpr const char* HistoryButton = "&Verlauf";
inline constexpr const char* HistoryTitle = "Verlauf";
inline constexpr const char* HistoryPictureName = "Bild des Laufs";
inline constexpr const char* HistoryStepLabel = "&Schritt:";
inline constexpr const char* HistoryStepName = "Schritt";
inline constexpr const char* HistoryStatusName = "Statuszeile";
// Where the pointer is: the row's step, the column's cell and what that cell held after the step.
inline constexpr const char* HistoryPointed = "Schritt %1, Zelle %2: %3";
inline constexpr const char* HistoryRange =
    "Schritte %1 bis %2. Klick: zu diesem Schritt; Band ziehen oder Strg+Mausrad: vergrößern; Strg+0: ganzer Lauf";
inline constexpr const char* HistoryDrawing = "Das Bild wird gezeichnet …";
} // namespace ui_text
