#pragma once

#include <string>
#include <string_view>

// Every text the machine core shows to a user.
namespace msg {
inline constexpr const char* LeftEdge = "FEHLER: Band wurde nach links verlassen!";
inline constexpr const char* CannotOpenFile = "Die Datei \"%1\" kann nicht geöffnet werden";
inline constexpr const char* CannotReadFile = "Die Datei \"%1\" kann nicht gelesen werden";
inline constexpr const char* CannotWriteFile = "Die Datei \"%1\" kann nicht geschrieben werden";
inline constexpr const char* IsAFolder = "\"%1\" ist ein Ordner und keine Datei";
inline constexpr const char* NoSuchFile = "die Datei existiert nicht";
inline constexpr const char* AccessDenied = "Zugriff verweigert";

// Replaces "%1" in a message template with arg.
inline std::string Format(const char* text, const std::string& arg)
{
    const std::string_view pattern = text;
    const auto at = pattern.find("%1");
    if (at == std::string_view::npos)
        return std::string(pattern);
    std::string result(pattern.substr(0, at));
    result += arg;
    result += pattern.substr(at + 2);
    return result;
}

// A message naming a file, with the reason after a colon when there is one.
inline std::string FormatFileMessage(const char* text, const std::string& path, std::string_view reason = {})
{
    std::string message = Format(text, path);
    if (!reason.empty()) {
        message += ": ";
        message += reason;
    }
    return message;
}
} // namespace msg
