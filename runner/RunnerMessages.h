#pragma once

#include "Messages.h"

// Every text quendal-run shows to a user.
namespace runmsg {
using msg::Format;

inline constexpr const char* Usage =
    "Aufruf: quendal-run [OPTIONEN] PROGRAMM BAND\n"
    "\n"
    "F\xC3\xBChrt ein Quendal-Programm ohne Fenster auf einem Anfangsband aus:\n"
    "Programm und Band laden, zur\xC3\xBC" "cksetzen, dann Schritt f\xC3\xBCr Schritt bis zum Halt\n"
    "oder bis zur Schrittgrenze.\n"
    "\n"
    "Optionen:\n"
    "  --max-steps N    h\xC3\xB6" "chstens N Schritte (Vorgabe: 100000000)\n"
    "  --json           das Ergebnis als ein JSON-Objekt ausgeben\n"
    "  --trace          vor dem Ergebnis eine Zeile je Schritt ausgeben (nicht mit --json)\n"
    "  --tape-out DATEI das Endband als Banddatei speichern\n"
    "  -h, --help       diese Hilfe zeigen\n"
    "\n"
    "Exit-Status: 0 angehalten, 1 Band nach links verlassen, 2 falscher Aufruf oder\n"
    "Datei nicht lesbar, 3 Schrittgrenze erreicht.\n";

inline constexpr const char* MissingValue = "Die Option %1 braucht einen Wert.";
inline constexpr const char* BadStepLimit =
    "Ung\xC3\xBCltige Schrittgrenze \"%1\": erwartet wird eine ganze Zahl von 0 bis 9223372036854775807.";
inline constexpr const char* UnknownOption = "Unbekannte Option \"%1\".";
inline constexpr const char* TraceWithJson = "--trace und --json k\xC3\xB6nnen nicht zusammen verwendet werden.";
inline constexpr const char* MissingFiles = "Es fehlen Dateien: erwartet werden PROGRAMM und BAND.";
inline constexpr const char* TooManyFiles = "Zu viele Dateien: erwartet werden PROGRAMM und BAND.";
inline constexpr const char* HelpHint = "Mehr dazu mit: quendal-run --help";
inline constexpr const char* CannotWriteFile = "Die Datei \"%1\" kann nicht geschrieben werden";

inline constexpr const char* OutcomeHalted = "Programm beendet";
inline constexpr const char* OutcomeLeftEdge = "Band nach links verlassen";
inline constexpr const char* OutcomeStepLimit = "Schrittgrenze erreicht";

inline constexpr const char* LabelOutcome = "Ergebnis:";
inline constexpr const char* LabelState = "Zustand:";
inline constexpr const char* LabelPosition = "Position:";
inline constexpr const char* LabelSteps = "Schritte:";
inline constexpr const char* LabelRead = "gelesen:";
inline constexpr const char* LabelWritten = "geschrieben:";
inline constexpr const char* LabelMove = "Bewegung:";
inline constexpr const char* LabelTape = "Band:";
inline constexpr const char* MoveLeft = "links";
inline constexpr const char* MoveRight = "rechts";
} // namespace runmsg
