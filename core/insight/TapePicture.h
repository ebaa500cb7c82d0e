#pragma once

#include "Canvas.h"
#include "LineList.h"

#include <cstdint>

// Geometry of the tape picture, in pixels.
namespace tape_picture {
inline constexpr int64_t Height = 40;
inline constexpr int64_t Pitch = 27; // cell width plus the gap
inline constexpr int64_t Margin = 5; // left of cell 0
inline constexpr int64_t CellWidth = 25;
inline constexpr int64_t CellTop = 1;
inline constexpr int64_t CellBottom = 15;

inline int64_t Width(int64_t cells) { return Pitch * cells + Margin; }
} // namespace tape_picture

// Paints a tape with the head at position: white background, one silver box per
// cell with its symbol, the head's cell yellow. Only the cells that meet the
// canvas's PaintRect are painted, so the cost follows the visible part.
void DrawTapePicture(const TLineList& tape, int64_t position, TCanvas& canvas);
