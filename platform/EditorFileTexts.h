#pragma once

// Every text the file layer shows to a user; the core's file texts live in Messages.h.
namespace msg {
inline constexpr const char* TooLargeForEditor = "Die Datei \"%1\" ist zu groß für den Editor (höchstens 64 MiB)";
inline constexpr const char* CannotCreateFile = "Die Datei \"%1\" kann nicht angelegt werden";
inline constexpr const char* CannotWriteFile = "Die Datei \"%1\" kann nicht geschrieben werden";
inline constexpr const char* NoSuchFolder = "der Ordner existiert nicht";
inline constexpr const char* TextFilesFilter = "Text-Dateien (*.txt)";
inline constexpr const char* AllFilesFilter = "alle Dateien (*)";
} // namespace msg
