/*
 * Paints the part of a tape that a canvas asks for: it sizes the canvas to the whole tape, fills
 * the background, then draws the cells that meet the paint rectangle.
 */
#include "TapePicture.h"

#include "QuendalImpl.h"

#include <algorithm>

using namespace tape_picture;

void DrawTapePicture(const TLineList& tape, int64_t position, TCanvas& canvas)
{
    const auto cells = static_cast<int64_t>(tape.size());
    canvas.SetSize(Width(cells), Height);
    canvas.SetBrushColor(clWhite);
    canvas.FillRect({0, 0, canvas.Width(), canvas.Height()});

    const TRect part = canvas.PaintRect();
    if (part.IsEmpty() || part.Top >= CellBottom || part.Bottom <= CellTop)
        return;
    // Cell i covers [Pitch * i + Margin, Pitch * i + Margin + CellWidth): the
    // cells that meet the part are those from first to before last.
    const int64_t pastLeft = part.Left - Margin - CellWidth;
    // Cell 0 ends before pixel 30: Left 29 gives -1 and so cell 0, Left 30 gives 0 / 27 + 1 = 1.
    // Negative values are handled apart because division rounds towards zero and would turn -1
    // into cell 1.
    const int64_t first = pastLeft < 0 ? 0 : pastLeft / Pitch + 1;
    const int64_t beforeRight = part.Right - Margin;
    // Rounded up: Right 32 leaves 27, so one cell; Right 33 leaves 28, so two.
    const int64_t last = beforeRight <= 0 ? 0 : std::min(cells, (beforeRight + Pitch - 1) / Pitch);
    for (int64_t i = first; i < last; ++i) {
        const TRect cell{Pitch * i + Margin, CellTop, Pitch * i + Margin + CellWidth, CellBottom};
        canvas.SetBrushColor(i == position ? clYellow : clSilver);
        canvas.FillRect(cell);
        canvas.TextRect(cell, cell.Left, CellTop, tape[static_cast<size_t>(i)]);
    }
}

void TQuendal::DrawTape(TCanvas& bitmap) const
{
    DrawTapePicture(Tape, Position, bitmap);
}
