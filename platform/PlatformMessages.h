#pragma once

// Every text the platform layer shows to a user; the core's file texts live in Messages.h.
namespace pmsg {
inline constexpr const char* NotAnInteger = "\"%1\" ist kein g\xC3\xBCltiger ganzzahliger Wert";
inline constexpr const char* UnknownError = "Unbekannter Fehler";
inline constexpr const char* SaveButton = "&Speichern";
inline constexpr const char* DiscardButton = "&Verwerfen";
inline constexpr const char* CancelButton = "Abbrechen";
inline constexpr const char* NotARegularFile =
    "\"%1\" ist keine gew\xC3\xB6hnliche Datei (etwa ein Ger\xC3\xA4t oder eine Pipe) und wird nicht geladen";

inline constexpr const char* TooLargeForEditor = "Die Datei \"%1\" ist zu gro\xC3\x9F f\xC3\xBCr den Editor (h\xC3\xB6" "chstens 64 MiB)";
inline constexpr const char* CannotCreateFile = "Die Datei \"%1\" kann nicht angelegt werden";
inline constexpr const char* TextFilesFilter = "Text-Dateien (*.txt)";
inline constexpr const char* AllFilesFilter = "alle Dateien (*)";
} // namespace pmsg
