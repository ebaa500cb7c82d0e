/*
 * Keeps the diagram window's German texts as inline constants, so several sources can include them
 * without defining them twice.
 */
#pragma once

// Every text of the state diagram window and its button. UTF-8.
namespace diagram_text {
// "&" makes D the button's accelerator; ButtonName is the same word without it.
inline constexpr const char* Button = "&Diagramm";
inline constexpr const char* ButtonName = "Diagramm";
inline constexpr const char* WindowTitle = "Zustandsdiagramm";
inline constexpr const char* SaveImage = "Als Bild speichern…";
inline constexpr const char* PngFilter = "PNG-Bild (*.png)";
inline constexpr const char* SvgFilter = "SVG-Grafik (*.svg)";
inline constexpr const char* LayingOut = "Das Diagramm wird angeordnet …";
inline constexpr const char* TooLarge =
    "Das Programm ist zu groß, um es in kurzer Zeit als Diagramm anzuordnen. quendal-run --dot gibt es "
    "für Graphviz aus (etwa: quendal-run --dot PROGRAMM | dot -Tsvg > diagramm.svg).";
inline constexpr const char* LayoutFailed = "Graphviz kann dieses Diagramm nicht anordnen.";
// %1 is a place marker for QString::arg.
inline constexpr const char* CannotSaveImage = "Das Bild \"%1\" kann nicht gespeichert werden";
} // namespace diagram_text
