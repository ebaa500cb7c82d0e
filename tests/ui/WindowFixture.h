/*
 * Gives each window test a fresh TForm1 wired to doubles for message boxes and file dialogs, so
 * that nothing waits for a user. Tests fill the editors, act on the form, then read its labels,
 * the recorded boxes or the tape's pixels.
 */
#pragma once

#include "EditorLines.h"
#include "FileDialogDouble.h"
#include "Messages.h"
#include "QtTestApp.h"
#include "QtWaits.h"
#include "RecordingBoxes.h"
#include "Unit1.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

inline const QString ProgramEnded = QStringLiteral("Programm beendet");
inline const QString LeftEdge = QString::fromUtf8(msg::LeftEdge);

class WindowTest : public ::testing::Test {
protected:
    TRecordingBoxes boxes;
    TFileDialogDouble dialogs;
    // Declared after both doubles, so it is built when they exist and destroyed before them.
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>(boxes, dialogs);

    // state, position, steps, read, written, move
    QStringList Status() const
    {
        return {form->lab_state->text(), form->lab_position->text(), form->lab_count->text(),
            form->lab_read->text(), form->lab_written->text(), form->lab_move->text()};
    }

    void UseProgram(const TLineList& program, const TLineList& tape)
    {
        SetEditorLines(*form->memo_program, program);
        SetEditorLines(*form->memo_tape, tape);
    }

    // Counts from the start of the test: to await another box with the same text, pass the total,
    // not 1.
    bool WaitForBoxes(const QString& text, int count, int timeout = ExpectedEventBound)
    {
        return QTest::qWaitFor([&] { return boxes.Count(text) >= count; }, timeout);
    }

    // Colour of cell i's lower right corner (its symbol never reaches there), as shown.
    QRgb CellColour(int64_t i) const
    {
        const TImage& image = *form->img_tape;
        // Cells are 27 pixels apart: cell 2 with Left 27 gives 54 + 5 + 24 - 27 = 56. The cell
        // must lie in the part shown.
        const int x = static_cast<int>(27 * i + 5 + 24 - image.Part().Left);
        const int y = static_cast<int>(14 - image.Part().Top);
        return image.Pixels().pixel(x, y);
    }
};
