/*
 * Checks the state diagram: how it opens, what it lights after a step, how a click leads back to
 * the editor, how it is saved as an image and when a program is refused as too large. A layout may
 * finish after the call that started it, so OpenWith and AndWaitForLayout hold the test until
 * LayoutFinished has come. States, edges and the label lines of an edge are addressed by indexes
 * from 0, program lines by numbers from 1, and -1 means that no state or edge is lit.
 */
#include "DiagramStrings.h"
#include "DiagramView.h"
#include "DiagramWindow.h"
#include "WindowFixture.h"

#include <QAction>
#include <QFile>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Steps b, b, then halts: line 2 runs first, then line 3.
const TLineList Program = {";Diagramm", "*a\t1\t0,r\tb", "b\t1\t1,r\tb", "b\t0\t0,l\tc", "#c\t\t\t"};
const TLineList Tape = {"1", "1", "1", "0"};

class DiagramTest : public WindowTest {
protected:
    TDiagramWindow& Window() { return *form->FDiagram; }
    TDiagramView& View() { return *form->FDiagram->View(); }

    // Runs action and waits for the layout it starts, however slow the machine.
    void AndWaitForLayout(const std::function<void()>& action)
    {
        // The spy listens before the action runs, so a layout that finishes within the action is
        // counted. Waiting alone would miss that signal and run into the time limit.
        QSignalSpy finished(&Window(), &TDiagramWindow::LayoutFinished);
        action();
        ASSERT_TRUE(finished.count() > 0 || finished.wait(60000));
    }

    void OpenWith(const TLineList& program)
    {
        // The editors are filled first because opening the window draws the program they hold.
        UseProgram(program, Tape);
        form->show();
        AndWaitForLayout([&] { form->but_diagram->click(); });
    }
};

TEST_F(DiagramTest, buttonSitsInFreeSpaceAndOpensTheWindowWithTheEditorsProgram)
{
    form->show();
    QPushButton& button = *form->but_diagram;
    EXPECT_EQ(button.text(), QString::fromUtf8(diagram_text::Button));
    EXPECT_EQ(button.accessibleName(), "Diagramm");
    EXPECT_EQ(button.pos(), QPoint(360, 256));
    EXPECT_EQ(button.height(), 25);
    EXPECT_LE(button.width(), 70);
    for (const QWidget* other : {static_cast<QWidget*>(form->Label11), static_cast<QWidget*>(form->but_toend),
                                 static_cast<QWidget*>(form->edt_interval)})
        EXPECT_FALSE(button.geometry().intersects(other->geometry())) << other->metaObject()->className();
    // Its place in the tab order: WindowTest.tabWalksTheTabOrderFromTheProgramEditorAndTypesNoTab.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    // Before any load the diagram shows the editor's text; Alt+D opens it.
    AndWaitForLayout([&] {
        // The text is set inside the action, right before the key press, so the layout waited for
        // is that of Program.
        UseProgram(Program, Tape);
        QTest::keyClick(form.get(), Qt::Key_D, Qt::AltModifier);
    });
    EXPECT_TRUE(Window().isVisible());
    EXPECT_TRUE(Window().isWindow());
    EXPECT_EQ(Window().windowTitle(), "Zustandsdiagramm");
    EXPECT_EQ(Window().accessibleName(), "Zustandsdiagramm");
    EXPECT_TRUE(Window().ShowsDiagram());
    EXPECT_EQ(View().HighlightedState(), -1); // nothing loaded, nothing running
}

TEST_F(DiagramTest, everyShownStepHighlightsTheStateAndTheExecutedInstruction)
{
    OpenWith(Program);
    // Reset brings a layout too, so the highlights are read only after it has finished.
    AndWaitForLayout([&] { form->but_resetClick(); });
    EXPECT_EQ(View().HighlightedState(), 0); // a, the start state
    EXPECT_EQ(View().HighlightedEdge(), -1);
    // Sets a zoom of the user's own, which the steps below must leave as it is.
    View().ZoomBy(2);
    const double zoom = View().Zoom();

    form->Button1Click(); // line 2: a -> b
    EXPECT_EQ(View().HighlightedState(), 1);
    // Edge 0 is a -> b, edge 1 the loop on b and edge 2 leads from b to c.
    EXPECT_EQ(View().HighlightedEdge(), 0);
    form->Button1Click(); // line 3: b -> b
    EXPECT_EQ(View().HighlightedState(), 1);
    EXPECT_EQ(View().HighlightedEdge(), 1);
    form->Button1Click();
    form->Button1Click(); // line 4: b -> c
    EXPECT_EQ(View().HighlightedState(), 2);
    EXPECT_EQ(View().HighlightedEdge(), 2);
    form->Button1Click(); // halts in c: the last executed instruction stays lit
    EXPECT_EQ(View().HighlightedState(), 2);
    EXPECT_EQ(View().HighlightedEdge(), 2);
    EXPECT_DOUBLE_EQ(View().Zoom(), zoom);
}

TEST_F(DiagramTest, bisEndeEndsWithTheFinalStateHighlighted)
{
    OpenWith(Program);
    form->but_toendClick();
    ASSERT_TRUE(WaitForBoxes(ProgramEnded, 1, 60000));
    EXPECT_EQ(View().HighlightedState(), 2);
}

TEST_F(DiagramTest, clickOnEdgeOrStateSelectsItsLineInTheEditor)
{
    // Two instructions share the edge b -> b; each label line selects its own line.
    OpenWith({"*a\t1\t0,r\tb", "b\t1\t1,r\tb", "b\tx\tx,r\tb", "#c\t\t\t"});
    // Clicks a point of the diagram and returns what is then selected in the editor. The points
    // are in viewport coordinates, so the click goes to the viewport.
    const auto clickAt = [&](QPoint at) {
        QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, at);
        return form->memo_program->textCursor().selectedText();
    };
    EXPECT_EQ(clickAt(View().LabelLinePoint(1, 1)), "b\tx\tx,r\tb");
    EXPECT_EQ(clickAt(View().LabelLinePoint(1, 0)), "b\t1\t1,r\tb");
    EXPECT_EQ(clickAt(View().LabelLinePoint(0, 0)), "*a\t1\t0,r\tb");
    EXPECT_EQ(clickAt(View().StatePoint(1)), "b\t1\t1,r\tb"); // b's own first line, not line 1 leading there
    EXPECT_EQ(clickAt(View().StatePoint(0)), "*a\t1\t0,r\tb");
}

TEST_F(DiagramTest, onlyTheLabelLineOfTheExecutedInstructionIsLit)
{
    // b -> b has two label lines; the tape makes line 3 ("x") run, then line 2 ("1").
    OpenWith({"*a\t1\t0,r\tb", "b\t1\t1,r\tb", "b\tx\tx,r\tb", "#c\t\t\t"});
    // OpenWith has filled in the shared tape, which holds no x, so the tape is replaced here and
    // loaded by the Reset below.
    UseProgram({"*a\t1\t0,r\tb", "b\t1\t1,r\tb", "b\tx\tx,r\tb", "#c\t\t\t"}, {"1", "x", "1", "_"});
    AndWaitForLayout([&] { form->but_resetClick(); });
    const auto labelColour = [&](size_t edge, size_t line) {
        // Finds the label by its place. If no text item lies there the colour is invalid, which
        // the check of ink catches.
        const auto* text = dynamic_cast<const QGraphicsSimpleTextItem*>(View().itemAt(View().LabelLinePoint(edge, line)));
        return text ? text->brush().color() : QColor();
    };
    // Read before any step, this is the unlit colour that the later readings are compared with.
    const QColor ink = labelColour(1, 0);
    ASSERT_TRUE(ink.isValid());
    form->Button1Click(); // line 1
    form->Button1Click(); // line 3
    // This is the program line, 3, while labelColour takes the place within the edge, so the same
    // label is (1, 1) below.
    EXPECT_EQ(View().HighlightedLabelLine(), 3);
    EXPECT_EQ(View().HighlightedEdge(), 1);
    EXPECT_NE(labelColour(1, 1), ink);
    EXPECT_EQ(labelColour(1, 0), ink);
    EXPECT_EQ(labelColour(0, 0), ink);
    form->Button1Click(); // line 2
    EXPECT_EQ(View().HighlightedLabelLine(), 2);
    EXPECT_NE(labelColour(1, 0), ink);
    EXPECT_EQ(labelColour(1, 1), ink);
}

TEST_F(DiagramTest, opensWhollyOnTheScreen)
{
    OpenWith(Program);
    const QRect screen = Window().screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(Window().frameGeometry())) << Window().frameGeometry().x();
}

struct PlaceCase {
    const char* name;
    QRect main;
    QSize size;
    QRect screen;
    QRect expected;
};

TEST(DiagramPlace, besideTheMainWindowAndWhollyOnTheScreen)
{
    const QRect fullHd(0, 0, 1920, 1080);
    // The right side comes first: 100 + 700 = 800. With the main window at 1200 the right side
    // would need 1900 + 640 pixels, too many for 1920, so the diagram goes left to 1200 - 640 =
    // 560. Where neither side has room, the freer one wins, 508 pixels against 192, and the
    // diagram is pushed back onto the screen: 1400 - 640 = 760.
    const PlaceCase cases[] = {
        {"rightOfIt", {100, 100, 700, 500}, {640, 450}, fullHd, {800, 100, 640, 450}},
        {"leftOfIt", {1200, 100, 700, 500}, {640, 450}, fullHd, {560, 100, 640, 450}},
        {"neitherSideOnTheFreerOne", {192, 107, 700, 500}, {640, 450}, {0, 0, 1400, 1000}, {760, 107, 640, 450}},
        {"raisedAboveTheBottom", {100, 900, 700, 150}, {640, 450}, fullHd, {800, 630, 640, 450}},
        {"smallerThanTheScreen", {100, 100, 700, 500}, {640, 1200}, fullHd, {800, 0, 640, 1080}},
        {"onASecondScreen", {2000, 50, 700, 500}, {640, 450}, {1920, 0, 1280, 1024}, {2560, 50, 640, 450}},
    };
    for (const PlaceCase& c : cases) {
        // Vertically the diagram starts level with the main window and is raised if it would stick
        // out: 1080 - 450 = 630. A height of 1200 is cut to the screen's 1080. On the second
        // screen the limits are its own edges, so the place is 1920 + 1280 - 640 = 2560.
        const QRect placed = BesideOnScreen(c.main, c.size, c.screen);
        EXPECT_EQ(placed, c.expected) << c.name;
        EXPECT_TRUE(c.screen.contains(placed)) << c.name;
    }
}

TEST_F(DiagramTest, saveImageWritesPngOrSvgThroughTheSaveDialog)
{
    OpenWith(Program);
    QTemporaryDir dir;
    const QString png = dir.filePath("diagramm.png");
    const QString svg = dir.filePath("diagramm.svg");
    // The three saves below use up these answers in order: a PNG, an SVG and a cancelled dialog.
    dialogs.Choose(png);
    dialogs.Choose(svg, QString::fromUtf8(diagram_text::SvgFilter));
    dialogs.Cancel();
    Window().SaveImageAction()->trigger();
    Window().SaveImageAction()->trigger();
    Window().SaveImageAction()->trigger();

    ASSERT_EQ(dialogs.Requests.size(), 3u);
    const TFileDialogRequest& first = dialogs.Requests[0];
    EXPECT_EQ(first.Kind, TFileDialogKind::Save);
    EXPECT_TRUE(first.ConfirmOverwrite);
    EXPECT_EQ(first.Filters.size(), 2);
    EXPECT_EQ(dialogs.Requests[2].FileName, svg); // the dialog offers the last file again
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 100);
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("<svg")) << text.left(200).constData();
    // Neither a successful save nor a cancelled one shows a box.
    EXPECT_TRUE(boxes.Shown.empty());

    // The folder does not exist, so writing fails and has to be reported as an error.
    dialogs.Choose(dir.filePath("no/such/folder/d.png"));
    Window().SaveImageAction()->trigger();
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_TRUE(boxes.Shown[0].Error);
}

TEST_F(DiagramTest, aProgramTooLargeForTheBudgetShowsAMessageInsteadOfADiagram)
{
    const QString tooLarge = QString::fromUtf8(diagram_text::TooLarge);
    // A budget of zero is used up at once, so even this small program is refused.
    Window().SetLayoutBudget(std::chrono::milliseconds(0));
    OpenWith(Program);
    EXPECT_FALSE(Window().ShowsDiagram());
    EXPECT_EQ(Window().Message()->text(), tooLarge);

    Window().SetLayoutBudget(std::chrono::seconds(60));
    AndWaitForLayout([&] { form->but_resetClick(); });
    EXPECT_TRUE(Window().ShowsDiagram());

    // Far beyond any budget: refused before Graphviz starts.
    TLineList huge = {"*s0\t1\t1,r\ts1"};
    // A chain from s0 to s(MaxStates + 1), which is two states more than the limit.
    for (size_t i = 1; i <= TDiagramLayouter::MaxStates; ++i)
        huge.push_back("s" + std::to_string(i) + "\t1\t1,r\ts" + std::to_string(i + 1));
    UseProgram(huge, Tape);
    AndWaitForLayout([&] { form->but_resetClick(); });
    // The budget is still 60 seconds, so the refusal comes from the number of states.
    EXPECT_FALSE(Window().ShowsDiagram());
    EXPECT_EQ(Window().Message()->text(), tooLarge);
}

} // namespace
