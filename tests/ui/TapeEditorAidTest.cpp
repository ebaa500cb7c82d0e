/*
 * Checks the aid that marks the end of the tape in the tape editor and warns when the tape lacks
 * its blank line. The tag's place is tested right after each edit, while the warning comes from a
 * check that stays pending until it runs by itself or through CheckNow. The tests judge both by
 * the aid's own answers and by counting dark pixels in a grab of the viewport.
 */
#include "TapeEditorAid.h"
#include "ProgramCheck.h"
#include "WindowFixture.h"

#include <QImage>
#include <QTextBlock>

namespace {

const TLineList Palindrome = {"*erstes\ta\t_,r\tmerkeA", "\tb\t_,r\tmerkeB", "\t_\tJ,r\tende", "#ende"};

class TapeEditorAidTest : public WindowTest {
  protected:
    TTapeEditorAid &Aid() { return *form->FTapeAid; }

    QRect LineRect(int block)
    {
        QPlainTextEdit &tape = *form->memo_tape;
        return tape.cursorRect(QTextCursor(tape.document()->findBlockByNumber(block)));
    }

    // Pixels darker than the editor's ground inside rect, as the viewport shows them.
    int InkedPixels(const QRect &rect)
    {
        // A fresh grab each time, so the count reflects the current text. The contains test guards
        // pixel(), which must not be asked for a point outside the image.
        const QImage image = form->memo_tape->viewport()->grab().toImage();
        int inked = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                inked += image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 200;
        return inked;
    }

    // Inserts through the document at its very end, without key events and wherever the editor's
    // own cursor stands.
    void Type(const QString &text)
    {
        QTextCursor end(form->memo_tape->document());
        end.movePosition(QTextCursor::End);
        end.insertText(text);
    }
};

TEST_F(TapeEditorAidTest, theTagStandsAtTheLastLineWhileTheUserTypes)
{
    form->show();
    UseProgram(Palindrome, {"a", "b", "_"});
    // The window's narrow tape editor has room for the tag only on the row below the line.
    const QRect tag = Aid().TagRect();
    ASSERT_FALSE(tag.isEmpty());
    // QRect::bottom() is the last row inside the rectangle, so one more is the first row below the
    // line.
    EXPECT_EQ(tag.top(), LineRect(2).bottom() + 1);
    EXPECT_GT(InkedPixels(tag), 10);
    EXPECT_TRUE(form->memo_tape->viewport()->rect().contains(tag));

    Type("\n"); // a final line break adds no line: the blank stays "_"
    EXPECT_EQ(Aid().TagRect(), tag);
    // Now there is text after the line break, so block 3 becomes the last line and the tag moves
    // to it.
    Type("x");
    EXPECT_EQ(Aid().TagRect().top(), LineRect(3).bottom() + 1);

    // Where there is room, beside the line.
    form->memo_tape->resize(300, form->memo_tape->height());
    EXPECT_EQ(Aid().TagRect().top(), LineRect(3).top());
    EXPECT_GT(Aid().TagRect().left(), LineRect(3).left());
    EXPECT_GT(InkedPixels(Aid().TagRect()), 10);

    form->memo_tape->clear();
    EXPECT_TRUE(Aid().TagRect().isEmpty());
    EXPECT_EQ(InkedPixels(form->memo_tape->viewport()->rect()), 0);
}

TEST_F(TapeEditorAidTest, aLongLastLineHasTheTagBelowIt)
{
    form->show();
    UseProgram(Palindrome, {"a", "abcdefghijkl"});
    const QRect tag = Aid().TagRect();
    EXPECT_GT(tag.top(), LineRect(1).top());
    EXPECT_TRUE(form->memo_tape->viewport()->rect().contains(tag));
}

TEST_F(TapeEditorAidTest, aMissingBlankLineGetsAHintThatGoesOnceItIsBack)
{
    form->show();
    UseProgram(Palindrome, {"a", "b", "a"});
    EXPECT_TRUE(Aid().CheckPending());
    // Waits for the delayed check to run unaided; the later steps call CheckNow instead to save
    // the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Aid().CheckPending(); }, ExpectedEventBound));
    const QString hint =
        QStringLiteral("Hinweis: ") + QString::fromStdString(msg::FormatAll(msg::CheckTapeBlank, {"a", "_"}));
    EXPECT_EQ(Aid().HintText(), hint);
    EXPECT_EQ(form->memo_tape->accessibleDescription(), hint);
    // The dotted underline under the last line, beyond the symbol and the tag.
    const QRect underline(LineRect(2).left(), LineRect(2).bottom(),
                          Aid().TagRect().right() - LineRect(2).left(), 1);
    EXPECT_GT(InkedPixels(underline), 3);

    Type("\n_");
    EXPECT_TRUE(Aid().CheckPending());
    Aid().CheckNow();
    EXPECT_EQ(Aid().HintText(), "");
    EXPECT_EQ(form->memo_tape->accessibleDescription(), "");

    // A change of the program is checked as well.
    SetEditorLines(*form->memo_program, {"*s\tx\tx,r\ts", "#e"});
    // This tape ends in "x" with no "_" line, yet gets no hint, since the program has no rule that
    // reads "_". Adding such a rule below brings the hint without touching the tape.
    SetEditorLines(*form->memo_tape, {"x", "x"});
    Aid().CheckNow();
    EXPECT_EQ(Aid().HintText(), "");
    SetEditorLines(*form->memo_program, {"*s\tx\tx,r\ts", "\t_\t_,r\ts", "#e"});
    EXPECT_TRUE(Aid().CheckPending());
    Aid().CheckNow();
    EXPECT_TRUE(Aid().HintText().contains("\"x\" als Leerzeichen"));
}

TEST_F(TapeEditorAidTest, theSampleWindowHasNoHint)
{
    Aid().CheckNow();
    EXPECT_EQ(Aid().HintText(), "");
    // The window is never shown here, but the tag must have its place all the same.
    EXPECT_FALSE(Aid().TagRect().isEmpty());
}

} // namespace
