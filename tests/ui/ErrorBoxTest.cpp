/*
 * Checks the way from a failure to the box the user sees. StrToInt shows how bad input becomes an
 * exception with a German text, ErrorBoxText settles the closing full stop, and RunGuarded catches
 * what an action throws and passes the text on to the boxes. The last test opens real message
 * boxes and measures them.
 */
#include "Application.h"
#include "Convert.h"
#include "Guard.h"
#include "MessageBoxes.h"
#include "QtTestApp.h"
#include "TextFile.h"
#include "ui/RecordingBoxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QTimer>
#include <QWidget>

#include <stdexcept>

TEST(StrToInt, acceptsASignAndDigitsInTheSigned32BitRange)
{
    // The smallest value is written as a subtraction because 2147483648, without its sign, does
    // not fit a 32-bit int.
    const std::pair<const char*, int32_t> cases[] = {
        {"0", 0}, {"500", 500}, {"+7", 7}, {"-1", -1}, {"007", 7}, {"-0", 0},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(StrToInt(QString::fromUtf8(text)), value) << text;
}

TEST(StrToInt, rejectsEverythingElseNamingTheText)
{
    // Includes the first value beyond each end of the range, numbers too long for 64 bits, and a
    // digit that Unicode knows but StrToInt must not take.
    for (const char* text : {"", "-", "+", "+-", "1-2", "--5", "12a", " 1", "1 ", "2147483648", "-2147483649",
             "99999999999", "99999999999999999999999", "\xD9\xA1" /* an Arabic-Indic one */}) {
        try {
            StrToInt(QString::fromUtf8(text));
            ADD_FAILURE() << "accepted " << text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "\"" + std::string(text) + "\" ist kein g\xC3\xBCltiger ganzzahliger Wert");
        }
    }
}

TEST(ErrorBox, addsAFullStopWhenTheLastCharacterIsAboveTheFullStop)
{
    // The character codes decide: "!" is 33 and stays, the full stop is 46, and "1" is 49 and gets
    // one added. An empty text has no last character and stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"Fehler", "Fehler."},
        {"Fehler.", "Fehler."},
        {"Fehler!", "Fehler!"},
        {"Wert \"x\"", "Wert \"x\""}, // '"' lies below '.'
        {"(a)", "(a)"},
        {"a-", "a-"},
        {"a/", "a/."}, // '/' lies just above '.'
        {"a1", "a1."},
        {"\xC3\xBC", "\xC3\xBC."},
        {"", ""},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(ErrorBoxText(QString::fromUtf8(message)), QString::fromUtf8(shown)) << message;
}

TEST(RunGuarded, showsAFailureInTheErrorBoxAndLetsTheProgramGoOn)
{
    TRecordingBoxes boxes;
    bool ran = false;
    RunGuarded(boxes, [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(boxes.Shown.empty());

    // Our own failures speak German; the library's English texts never reach the box.
    RunGuarded(boxes, [] { throw TFileError("Datei fehlt"); });
    RunGuarded(boxes, [] { throw std::bad_alloc(); });
    RunGuarded(boxes, [] { throw std::runtime_error("No such file"); });
    // An int is no std::exception, so this needs a handler that catches everything.
    RunGuarded(boxes, [] { throw 42; });
    ASSERT_EQ(boxes.Shown.size(), 4u);
    EXPECT_EQ(boxes.Shown[0], (TShownBox{true, "Datei fehlt.", 0}));
    EXPECT_EQ(boxes.Shown[1], (TShownBox{true, "Nicht genug Arbeitsspeicher.", 0}));
    EXPECT_EQ(boxes.Shown[2], (TShownBox{true, "Unbekannter Fehler.", 0}));
    EXPECT_EQ(boxes.Shown[3], (TShownBox{true, "Unbekannter Fehler.", 0}));
}

TEST(MessageBox, isWideEnoughForItsWholeCaption)
{
    SetApplicationTitle(QStringLiteral("Quendal 1.0"));
    TQtMessageBoxes boxes;
    for (const bool error : {false, true}) {
        int width = 0;
        QString caption;
        // The box blocks until it is closed, so the measuring is queued beforehand. It runs in the
        // box's own event loop, and closing the box there lets the call below return.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            width = box->width();
            caption = box->windowTitle();
            box->close();
        });
        error ? boxes.ShowError(QStringLiteral("x")) : boxes.ShowMessage(QStringLiteral("x"));
        EXPECT_EQ(caption, QStringLiteral("Quendal 1.0"));
        EXPECT_GE(width, CaptionWidth(caption)) << error;
    }
    // The caption needs more room than its bare text, so the two widths must differ.
    EXPECT_GT(CaptionWidth(QStringLiteral("Quendal 1.0")), QFontMetrics(QApplication::font()).horizontalAdvance("Quendal 1.0"));
}
