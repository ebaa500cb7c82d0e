#pragma once

// Every text the platform layer shows to a user.
namespace pmsg {
inline constexpr const char* NotAnInteger = "\"%1\" ist kein g\xC3\xBCltiger ganzzahliger Wert";
inline constexpr const char* UnknownError = "Unbekannter Fehler";
} // namespace pmsg
