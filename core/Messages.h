#pragma once

// Every text the machine core shows to a user.
namespace msg {
inline constexpr const char* LeftEdge = "FEHLER: Band wurde nach links verlassen!";
inline constexpr const char* CannotOpenFile = "Die Datei \"%1\" kann nicht geöffnet werden";
inline constexpr const char* CannotReadFile = "Die Datei \"%1\" kann nicht gelesen werden";
inline constexpr const char* IsAFolder = "\"%1\" ist ein Ordner und keine Datei";
inline constexpr const char* NoSuchFile = "die Datei existiert nicht";
inline constexpr const char* AccessDenied = "Zugriff verweigert";
} // namespace msg

#include <string>

namespace msg {
// Replaces "%1" in a message template with arg.
inline std::string Format(const char* text, const std::string& arg)
{
    std::string result = text;
    if (const auto at = result.find("%1"); at != std::string::npos)
        result.replace(at, 2, arg);
    return result;
}
} // namespace msg
