#include "CounterexampleView.h"
#include "SampleMachine.h"
#include "TestRunWindow.h"
#include "WindowFixture.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <fstream>

namespace {

// Adds one to a binary number that starts with 0; its end state is called "halt".
const TLineList Increment = {
    "*r\t0\t0,r\tr", "r\t1\t1,r\tr", "r\t_\t_,l\tc", "c\t1\t0,l\tc", "c\t0\t1,r\thalt", "#halt\t\t\t",
};

// Far longer than any test waits for a result that comes at once on any machine.
constexpr int Generous = 60'000;

class TestsItemTest : public WindowTest {
protected:
    QTemporaryDir dir;

    QString Write(const char* name, const std::string& bytes)
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        std::ofstream(path.toStdString(), std::ios::binary) << bytes;
        return path;
    }

    // Runs the test file through the item and waits until the results window says it is done.
    bool RunTests(const QString& path)
    {
        dialogs.Choose(path);
        form->TestsItem->trigger();
        if (!form->FTestWindow)
            return false;
        QSignalSpy finished(form->FTestWindow, &TTestRunWindow::finished);
        return finished.wait(Generous);
    }

    QStringList Row(int index) const
    {
        const QTreeWidgetItem* item = form->FTestWindow->List()->topLevelItem(index);
        QStringList texts;
        for (int column = 0; item && column < item->columnCount(); ++column)
            texts << item->text(column);
        return texts;
    }
};

TEST_F(TestsItemTest, comesAfterTheEditorsFileItems)
{
    // pop_program keeps the file items; the context menu shows these after them.
    const QList<QAction*> items = form->pop_program_more->actions();
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.last(), form->TestsItem);
    EXPECT_EQ(form->TestsItem->text(), QString::fromUtf8("&Tests ausf\xC3\xBChren\xE2\x80\xA6"));
}

TEST_F(TestsItemTest, runsTheEditorsTextAndListsEachCaseLeavingTheMachineAlone)
{
    form->but_resetClick(); // the machine holds the sample program
    form->Button1Click();
    const std::string state = form->FMachine->State;
    const TLineList tape = form->FMachine->Tape;
    const size_t instructions = form->FMachine->Instructions.size();
    ASSERT_EQ(form->FMachine->Steps, 1);
    UseProgram(Increment, SampleTapeLines());

    ASSERT_TRUE(RunTests(Write("t.txt", "; two cases\n0111\tBand=1000\tEndzustand\n\n0\tBand=0\n")));
    ASSERT_EQ(form->FTestWindow->List()->topLevelItemCount(), 2);
    EXPECT_EQ(Row(0), (QStringList{QString::fromUtf8("\xE2\x9C\x93"), "1", "0111", "Band=1000; Endzustand",
                                   "Band=1000, Zustand=halt, Position=1 (Endzustand erreicht)"}));
    EXPECT_EQ(Row(1), (QStringList{QString::fromUtf8("\xE2\x9C\x97"), "2", "0", "Band=0",
                                   "Band=1, Zustand=halt, Position=1 (Endzustand erreicht)"}));
    EXPECT_EQ(form->FTestWindow->Summary()->text(), QString::fromUtf8("1 von 2 F\xC3\xA4llen bestanden"));
    EXPECT_TRUE(form->FTestWindow->isVisible());
    EXPECT_TRUE(form->FTestWindow->Counterexample()->isHidden()) << "written cases only: the window as it was";
    EXPECT_FALSE(form->FTestWindow->List()->rootIsDecorated());

    EXPECT_EQ(form->FMachine->Steps, 1);
    EXPECT_EQ(form->FMachine->State, state);
    EXPECT_EQ(form->FMachine->Tape, tape);
    EXPECT_EQ(form->FMachine->Instructions.size(), instructions);
    EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(TestsItemTest, anEndlessCaseIsNamedAsSuchAndIsNoEndState)
{
    UseProgram({"*s\t_\t_,r\ts", "\t0\t0,r\ts", "#z"}, SampleTapeLines());
    ASSERT_TRUE(RunTests(Write("t.txt", "0\tkein Endzustand\n0\tEndzustand\n")));
    ASSERT_EQ(form->FTestWindow->List()->topLevelItemCount(), 2);
    EXPECT_EQ(Row(0).value(0), QString::fromUtf8("\xE2\x9C\x93"));
    EXPECT_EQ(Row(1).value(0), QString::fromUtf8("\xE2\x9C\x97"));
    for (int row : {0, 1})
        EXPECT_TRUE(Row(row).value(4).contains(QString::fromUtf8(" (l\xC3\xA4uft endlos: "))) << Row(row).value(4).toStdString();
}

TEST_F(TestsItemTest, aProgramWithoutEndMarkNeverReachesTheEndState)
{
    UseProgram({"*s\t0\t1,r\t"}, SampleTapeLines());
    ASSERT_TRUE(RunTests(Write("t.txt", "0\tEndzustand\n")));
    EXPECT_EQ(Row(0), (QStringList{QString::fromUtf8("\xE2\x9C\x97"), "1", "0", "Endzustand",
                                   QString::fromUtf8("Band=1, Zustand=, Position=1 (Kein Befehl f\xC3\xBCr Zustand "
                                                     "\"\" und Zeichen \"_\")")}));
}

TEST_F(TestsItemTest, doubleClickPutsTheInputOnTheTapeAsOneUndoableEdit)
{
    UseProgram(Increment, SampleTapeLines());
    const QString before = form->memo_tape->toPlainText();
    ASSERT_TRUE(RunTests(Write("t.txt", "0111\tEndzustand\nBlank: fin\nab c\tkein Endzustand\n")));
    QTreeWidget* list = form->FTestWindow->List();
    ASSERT_EQ(list->topLevelItemCount(), 2);

    emit list->itemDoubleClicked(list->topLevelItem(1), 2);
    EXPECT_EQ(form->memo_tape->toPlainText(), "ab\nc\nfin");
    emit list->itemDoubleClicked(list->topLevelItem(0), 0);
    EXPECT_EQ(form->memo_tape->toPlainText(), "0\n1\n1\n1\n_");
    form->memo_tape->undo();
    EXPECT_EQ(form->memo_tape->toPlainText(), "ab\nc\nfin");
    form->memo_tape->undo();
    EXPECT_EQ(form->memo_tape->toPlainText(), before);
}

TEST_F(TestsItemTest, generatedWordsAreGroupedByLengthUnderTheirCounterexample)
{
    // The student's program forgets the carry: right on "1" and "11", wrong from "0" on.
    std::string model;
    for (const std::string& line : Increment)
        model += line + "\n";
    Write("model.txt", model);
    UseProgram({"*r\t0\t0,r\tr", "r\t1\t1,r\tr", "r\t_\t_,l\tc", "c\t1\t0,l\tc", "#halt\t\t\t"},
               SampleTapeLines());
    const QString before = form->memo_tape->toPlainText();
    ASSERT_TRUE(RunTests(Write("t.txt", "0111\tBand=1000\nMusterl\xC3\xB6sung: model.txt\nW\xC3\xB6rter: 01 bis 2\n")));
    TTestRunWindow& window = *form->FTestWindow;
    QTreeWidget& list = *window.List();

    // The written case, then a row per length: "", "0" "1", "00" "01" "10" "11".
    ASSERT_EQ(list.topLevelItemCount(), 4);
    EXPECT_EQ(Row(0).value(1), "1");
    const struct {
        int row;
        QString length;
        int words;
        QString mark, counts;
    } groups[] = {
        {1, QString::fromUtf8("L\xC3\xA4nge 0"), 1, QString::fromUtf8("\xE2\x9C\x93"), QString::fromUtf8("1 von 1 F\xC3\xA4llen bestanden")},
        {2, QString::fromUtf8("L\xC3\xA4nge 1"), 2, QString::fromUtf8("\xE2\x9C\x97"), QString::fromUtf8("1 von 2 F\xC3\xA4llen bestanden")},
        {3, QString::fromUtf8("L\xC3\xA4nge 2"), 4, QString::fromUtf8("\xE2\x9C\x97"), QString::fromUtf8("1 von 4 F\xC3\xA4llen bestanden")},
    };
    for (const auto& group : groups) {
        const QTreeWidgetItem& item = *list.topLevelItem(group.row);
        EXPECT_EQ(item.text(2), group.length);
        EXPECT_EQ(item.childCount(), group.words) << group.length.toStdString();
        EXPECT_EQ(item.text(0), group.mark) << group.length.toStdString();
        EXPECT_EQ(item.text(4), group.counts) << group.length.toStdString();
    }
    EXPECT_TRUE(list.rootIsDecorated());
    EXPECT_EQ(list.topLevelItem(2)->child(0)->text(2), "0");
    EXPECT_EQ(list.topLevelItem(3)->child(3)->text(2), "11");

    // The shortest failing word, model beside program, and its row chosen in its opened group.
    TCounterexampleView& shown = *window.Counterexample();
    EXPECT_FALSE(shown.isHidden());
    EXPECT_EQ(shown.Caption()->text(), "Gegenbeispiel: Fall 3, Eingabe 0");
    const QTableWidget& table = *shown.Table();
    EXPECT_EQ(table.horizontalHeaderItem(0)->text(), QString::fromUtf8("Musterl\xC3\xB6sung"));
    EXPECT_EQ(table.horizontalHeaderItem(1)->text(), "Programm");
    EXPECT_EQ(table.verticalHeaderItem(0)->text(), "Band");
    EXPECT_EQ(table.item(0, 0)->text(), "1");
    EXPECT_EQ(table.item(0, 1)->text(), "0");
    EXPECT_EQ(table.item(1, 0)->text(), "halt");
    EXPECT_EQ(table.item(1, 1)->text(), "c");
    EXPECT_EQ(table.accessibleName(), "Gegenbeispiel");
    EXPECT_GT(window.height(), 360) << "the window grew for it instead of taking the list's room";
    EXPECT_EQ(list.currentItem(), list.topLevelItem(2)->child(0));
    EXPECT_TRUE(list.topLevelItem(2)->isExpanded());
    EXPECT_FALSE(list.topLevelItem(3)->isExpanded());

    // A length's row is no word; the counterexample's table puts its word on the tape.
    emit list.itemDoubleClicked(list.topLevelItem(3), 2);
    EXPECT_EQ(form->memo_tape->toPlainText(), before);
    emit list.itemDoubleClicked(list.topLevelItem(3)->child(1), 2);
    EXPECT_EQ(form->memo_tape->toPlainText(), "0\n1\n_");
    emit shown.Table()->activated(shown.Table()->model()->index(0, 0));
    EXPECT_EQ(form->memo_tape->toPlainText(), "0\n_");

    // Reached by Tab after everything that was there before.
    const auto nextByTab = [](QWidget* from) {
        QWidget* next = from->nextInFocusChain();
        while (next != from && !((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(from->window())))
            next = next->nextInFocusChain();
        return next;
    };
    EXPECT_EQ(nextByTab(&list), window.RunAgainButton());
    EXPECT_EQ(nextByTab(window.RunAgainButton()), shown.Table());
    EXPECT_EQ(nextByTab(shown.Table()), &list);
}

TEST_F(TestsItemTest, undecidedWordsAreMarkedAndCountedApart)
{
    // Counts in binary for ever, model and program alike: no proof ends either, both reach the limit.
    const TLineList counter = {"*s\t_\t#,r\ti", "i\t1\t0,r\ti", "i\t0\t1,l\tb", "i\t_\t1,l\tb",
                               "b\t0\t0,l\tb", "b\t1\t1,l\tb", "b\t#\t#,r\ti", "#e\t\t\t"};
    std::string model;
    for (const std::string& line : counter)
        model += line + "\n";
    Write("model.txt", model);
    UseProgram(counter, SampleTapeLines());
    ASSERT_TRUE(RunTests(Write("t.txt", "Schrittgrenze: 1000\nMusterl\xC3\xB6sung: model.txt\nW\xC3\xB6rter: 0 bis 0\n")));
    TTestRunWindow& window = *form->FTestWindow;
    const QTreeWidgetItem& group = *window.List()->topLevelItem(0);
    ASSERT_EQ(group.childCount(), 1);
    EXPECT_EQ(group.child(0)->text(0), "?");
    EXPECT_EQ(group.text(0), "?");
    EXPECT_EQ(group.text(4), QString::fromUtf8("0 von 0 F\xC3\xA4llen bestanden (1 unentschieden)"));
    EXPECT_EQ(window.Summary()->text(), QString::fromUtf8("0 von 0 F\xC3\xA4llen bestanden (1 unentschieden)"));
    EXPECT_TRUE(window.Counterexample()->isHidden()) << "an undecided word is no counterexample";
}

TEST_F(TestsItemTest, laterRunsOfferTheLastTestFile)
{
    const QString tests = Write("t.txt", "0\tEndzustand\n");
    ASSERT_TRUE(RunTests(tests));
    dialogs.Choose(Write("p.txt", "*a\t1\t1,r\ta\n"));
    form->MenuItem2->trigger(); // the shared open dialog now holds the program
    form->TestsItem->trigger(); // nothing chosen: cancelled
    EXPECT_EQ(dialogs.Requests.back().FileName, tests);
    EXPECT_EQ(dialogs.Requests.back().Kind, TFileDialogKind::Open);
}

TEST_F(TestsItemTest, aBrokenTestFileShowsItsLineAndRunsNothing)
{
    const QString path = Write("broken.txt", "0\tEndzustand\n0 Endzustand\n");
    dialogs.Choose(path);
    form->TestsItem->trigger();
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_TRUE(boxes.Shown[0].Error);
    EXPECT_TRUE(boxes.Shown[0].Text.contains("Testdatei \"" + path + "\", Zeile 2: Kein Tabulator"))
        << boxes.Shown[0];
    EXPECT_EQ(form->FTestWindow, nullptr);
}

TEST_F(TestsItemTest, generatedWordsRunAgainstTheModelBesideTheTestFile)
{
    UseProgram(Increment, SampleTapeLines());
    // The model leaves the word as it is; Increment changes every word but the empty one.
    Write("model.txt", "*s\t0\t0,r\ts\n\t1\t1,r\ts\n\t_\t_,r\thalt\n#halt\n");
    ASSERT_TRUE(RunTests(Write("t.txt", "Musterl\xC3\xB6sung: model.txt\nW\xC3\xB6rter: 0 1 bis 2\n")));
    // A row per length, 0 to 2; "01" is the second word of length 2.
    QTreeWidget& list = *form->FTestWindow->List();
    ASSERT_EQ(list.topLevelItemCount(), 3);
    ASSERT_EQ(list.topLevelItem(2)->childCount(), 4);
    const QTreeWidgetItem& word = *list.topLevelItem(2)->child(1);
    EXPECT_EQ((QStringList{word.text(1), word.text(2), word.text(3)}), (QStringList{"5", "01", "Band=01; Endzustand"}));
    EXPECT_EQ(word.text(0), QString::fromUtf8("\xE2\x9C\x97"));
    // A model that cannot be read is named with its line, and nothing runs.
    const QString broken = Write("broken.txt", "; Klasse\nMusterl\xC3\xB6sung: fehlt.txt\nW\xC3\xB6rter: 0 bis 1\n");
    dialogs.Choose(broken);
    form->TestsItem->trigger();
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_TRUE(boxes.Shown[0].Text.contains("Zeile 2: Die Musterl\xC3\xB6sung kann nicht gelesen werden")) << boxes.Shown[0];
}

// The model may run long over many words: it runs on the worker, the window says so, and a
// new run or closing stops it. Run on the window thread, this model would hold it for many minutes.
TEST_F(TestsItemTest, theModelRunsOnTheWorkerAndItsFailureIsReportedAsTheFilesError)
{
    UseProgram(Increment, SampleTapeLines());
    // Walks over the word, then counts in binary for ever behind it: every word runs long.
    Write("forever.txt", "*s\t0\t0,r\ts\ns\t1\t1,r\ts\ns\t_\t#,r\ti\ni\t1\t0,r\ti\ni\t0\t1,l\tb\n"
                         "i\t_\t1,l\tb\nb\t0\t0,l\tb\nb\t1\t1,l\tb\nb\t#\t#,r\ti\n#e\n");
    dialogs.Choose(Write("long.txt", "Schrittgrenze: 9223372036854775807\nMusterl\xC3\xB6sung: forever.txt\n"
                                     "W\xC3\xB6rter: 0 1 bis 12\n"));
    form->TestsItem->trigger();
    ASSERT_TRUE(form->FTestWindow);
    EXPECT_TRUE(form->FTestWindow->isVisible());
    EXPECT_TRUE(form->FTestWindow->Running());
    EXPECT_TRUE(form->FTestWindow->Summary()->text().contains(QString::fromUtf8("die Musterl\xC3\xB6sung l\xC3\xA4uft")))
        << form->FTestWindow->Summary()->text().toStdString();

    // A new run stops the model; this model fails the file's own case, which is reported as
    // a broken file is, and no case runs.
    Write("model.txt", "*r\t0\t0,r\tr\nr\t1\t1,r\tr\nr\t_\t_,l\thalt\n#halt\n");
    ASSERT_TRUE(RunTests(Write("t.txt", "Musterl\xC3\xB6sung: model.txt\n0111\tBand=1000\n")));
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_TRUE(boxes.Shown[0].Text.contains("t.txt")) << boxes.Shown[0];
    EXPECT_TRUE(boxes.Shown[0].Text.contains(QString::fromUtf8("Zeile 2: Die Musterl\xC3\xB6sung \"model.txt\" besteht diesen Fall nicht")))
        << boxes.Shown[0];
    EXPECT_EQ(form->FTestWindow->List()->topLevelItemCount(), 0);
    EXPECT_FALSE(form->FTestWindow->Running());

    // And closing stops it: this returns only once the worker has.
    dialogs.Choose(dir.filePath("long.txt"));
    form->TestsItem->trigger();
    EXPECT_TRUE(form->FTestWindow->Running());
    form.reset();
}

TEST_F(TestsItemTest, aNewRunAndClosingStopARunThatGoesOn)
{
    // Counts in binary for ever: unlike a swing, no rule takes it to its step limit at once.
    UseProgram({"*s\t_\t#,r\ti", "i\t1\t0,r\ti", "i\t0\t1,l\tb", "i\t_\t1,l\tb", "b\t0\t0,l\tb", "b\t1\t1,l\tb",
                "b\t#\t#,r\ti", "#e\t\t\t"},
               SampleTapeLines());
    dialogs.Choose(Write("endless.txt", "Schrittgrenze: 9223372036854775807\n\tEndzustand\n"));
    form->TestsItem->trigger();
    ASSERT_TRUE(form->FTestWindow);
    EXPECT_TRUE(form->FTestWindow->Running());

    // The second run replaces the first, whose case never ends by itself.
    ASSERT_TRUE(RunTests(Write("short.txt", "\tkein Endzustand\tPosition=0\n")));
    EXPECT_EQ(form->FTestWindow->List()->topLevelItemCount(), 1);
    EXPECT_EQ(Row(0).value(0), QString::fromUtf8("\xE2\x9C\x97")); // it, too, stops only at its step limit

    dialogs.Choose(dir.filePath("endless.txt"));
    form->TestsItem->trigger();
    EXPECT_TRUE(form->FTestWindow->Running());
    form.reset(); // returns only once the worker has stopped
}

TEST_F(TestsItemTest, runAgainTakesTheEditedProgramAndTheFileAsTheyAreNow)
{
    UseProgram(Increment, SampleTapeLines());
    const QString tests = Write("t.txt", "0\tBand=0\n");
    ASSERT_TRUE(RunTests(tests));
    EXPECT_EQ(Row(0).value(0), QString::fromUtf8("\xE2\x9C\x97"));

    TTestRunWindow& window = *form->FTestWindow;
    EXPECT_EQ(window.RunAgainButton()->text(), QString::fromUtf8("&Erneut ausf\xC3\xBChren"));
    EXPECT_EQ(window.RunAgainButton()->shortcut(), QKeySequence(Qt::Key_F5));
    UseProgram({"*r\t0\t0,r\te", "#e"}, SampleTapeLines());
    Write("t.txt", "0\tBand=0\n1\tkein Endzustand\n");
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy finished(&window, &TTestRunWindow::finished);
    QTest::keyClick(&window, Qt::Key_F5);
    ASSERT_TRUE(finished.wait(Generous));
    ASSERT_EQ(window.List()->topLevelItemCount(), 2);
    EXPECT_EQ(Row(0).value(0), QString::fromUtf8("\xE2\x9C\x93"));
    EXPECT_EQ(Row(1).value(0), QString::fromUtf8("\xE2\x9C\x93"));

    // A file gone since is reported as at the first run, and the list stays.
    QFile::remove(tests);
    window.RunAgainButton()->click();
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_TRUE(boxes.Shown[0].Error);
    EXPECT_EQ(window.List()->topLevelItemCount(), 2);
}

TEST_F(TestsItemTest, everyColumnShowsItsWholeText)
{
    UseProgram(Increment, SampleTapeLines());
    const std::string longWord = "0" + std::string(120, '1');
    ASSERT_TRUE(RunTests(Write("t.txt", longWord + "\tBand=1\tZustand=r\n")));
    QTreeWidget& list = *form->FTestWindow->List();
    const QTreeWidgetItem& row = *list.topLevelItem(0);
    for (int column = 0; column < list.columnCount(); ++column)
        EXPECT_GT(list.header()->sectionSize(column), list.fontMetrics().horizontalAdvance(row.text(column)))
            << "column " << column;
    // What the window cannot show beside each other the list scrolls to.
    EXPECT_GT(form->FTestWindow->width(), 640);
    EXPECT_GE(list.horizontalScrollBar()->maximum() + list.viewport()->width(), list.header()->length());
}

} // namespace
