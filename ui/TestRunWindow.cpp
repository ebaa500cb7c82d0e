/*
 * Runs the cases of a test file against a program on a worker thread and lists the results as they
 * come. Start ends any earlier worker, clears the window's state and launches Work, which lets a
 * model, if there is one, supply the expectations and then runs case after case. Results reach the
 * window's thread as queued calls carrying their run's number, and those of an earlier run are
 * dropped. FCases is used by both threads, so it is replaced only after Stop has joined the
 * worker.
 */
#include "TestRunWindow.h"

#include "CounterexampleView.h"
#include "Messages.h"
#include "Strings.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <new>

namespace {
QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// The order must match the header labels set in the constructor; ColumnCount stays last, as it
// gives the number of columns.
enum TColumn { ColumnMark, ColumnNumber, ColumnInput, ColumnExpectations, ColumnHappened, ColumnCount };

// A group's counts, kept in its row.
enum TGroupRole { RolePassed = Qt::UserRole + 1, RoleDecided, RoleUndecided };

// "N von M Fällen bestanden", the undecided cases named apart and not among the M.
QString SummaryText(size_t passed, size_t decided, size_t undecided)
{
    QString text = QString::fromUtf8(ui_text::TestsSummary).arg(passed).arg(decided);
    // With 3 passed, 4 decided and 2 undecided the text says 3 of 4, then the 2 in brackets.
    if (undecided > 0)
        text += QString(" (%1 %2)").arg(undecided).arg(Text(msg::TestUndecided));
    return text;
}

void Mark(QTreeWidgetItem& item, const char* mark, Qt::GlobalColor color)
{
    item.setText(ColumnMark, QString::fromUtf8(mark));
    item.setForeground(ColumnMark, color);
}
} // namespace

TTestRunWindow::TTestRunWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    FSummary = new QLabel(this);
    FList = new QTreeWidget(this);
    FList->setRootIsDecorated(false);
    FList->setColumnCount(ColumnCount);
    FList->setHeaderLabels({QString(), Text(msg::ColumnCase), Text(msg::ColumnInput), Text(msg::ColumnExpectations),
                            Text(msg::ColumnResult)});
    FList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A stretched last column would cut a long result; the list scrolls sideways instead.
    FList->header()->setStretchLastSection(false);
    auto* hint = new QLabel(QString::fromUtf8(ui_text::TestsDoubleClickHint), this);
    FRunAgain = new QPushButton(QString::fromUtf8(ui_text::TestsRunAgain), this);
    FRunAgain->setShortcut(Qt::Key_F5);
    FRunAgain->setAutoDefault(false);
    // Made last, so it comes last in the tab order though it shows above the list.
    FCounterexample = new TCounterexampleView(this);
    setTabOrder(FRunAgain, FCounterexample->Table());
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(hint, 1);
    bottom->addWidget(FRunAgain);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FSummary);
    layout->addWidget(FCounterexample);
    layout->addWidget(FList);
    layout->addLayout(bottom);
    resize(640, 360);
    connect(FList, &QTreeWidget::itemDoubleClicked, this, &TTestRunWindow::ChooseInput);
    connect(FRunAgain, &QPushButton::clicked, this, &TTestRunWindow::runAgainRequested);
    connect(FCounterexample, &TCounterexampleView::chosen, this, [this] {
        // Empty from Start until a case has become the counterexample.
        if (FOutcome.Counterexample)
            ChooseCase(*FOutcome.Counterexample);
    });
}

// The worker uses this object, and destroying a thread that is still joinable would end the
// process.
TTestRunWindow::~TTestRunWindow() { Stop(); }

void TTestRunWindow::Start(const TLineList& program, TTestFileRead file, const QString& fileName)
{
    // Must come first: the old worker may still be reading FCases, which is replaced next.
    Stop();
    FCases = std::move(file.Cases);
    FModelRunning = file.Model.has_value();
    // Clearing deletes the rows, so the pointers to them in FGroups and FCounterexampleItem are
    // dropped along with it.
    FList->clear();
    FList->setRootIsDecorated(false);
    FGroups.clear();
    FCounterexampleItem = nullptr;
    FOutcome = {};
    FCounterexample->Clear();
    FPassed = FShown = 0;
    FDone = false;
    // Stop left the flag set; it must be down before the thread starts, or the new run would end
    // at once.
    FStop = false;
    setWindowTitle(QString::fromUtf8(ui_text::TestsWindowTitle).arg(fileName));
    ShowSummary();
    // The worker gets its own copy of the program. FRun is raised here on the window's thread, so
    // calls still queued by an earlier run no longer match it.
    FWorker = std::thread([this, program, model = std::move(file.Model), name = std::move(file.ModelName),
                           run = ++FRun] { Work(program, model, name, run); });
}

void TTestRunWindow::Stop()
{
    // The worker polls the flag, and join waits until it has noticed. FRun stays as it is, so
    // results already queued and the run's Finish still arrive unless Start follows.
    FStop = true;
    if (FWorker.joinable())
        FWorker.join();
}

// On the worker: the window's fields are only touched through queued calls, but for the
// cases' expectations, which the model gives before any case is shown.
void TTestRunWindow::Work(TLineList program, std::optional<TLineList> model, std::string modelName, unsigned run)
{
    QString failure;
    try {
        if (!ApplyModelOnWorker(model, modelName, run))
            return;
        // A student's endless case is named as such, not as a step limit to be raised.
        TTestProgram tests(program, true);
        for (size_t i = 0; i < FCases.size() && !FStop; ++i) {
            const auto result = tests.Run(FCases[i], [this] { return FStop.load(); });
            // No result ends the loop, but Finish is still posted below, so the window leaves its
            // running state.
            if (!result)
                break;
            // The result is copied into the call because the worker goes on meanwhile. Queued
            // calls arrive in the order they were posted: the cases by index, then Finish.
            QMetaObject::invokeMethod(this, [this, run, i, r = *result] { Show(run, i, r); }, Qt::QueuedConnection);
        }
    } catch (const std::bad_alloc&) {
        failure = QString::fromUtf8(msg::OutOfMemory);
    }
    QMetaObject::invokeMethod(this, [this, run, failure] { Finish(run, failure); }, Qt::QueuedConnection);
}

// Returns false when it has already posted the run's end itself, so Work must leave without
// posting a second Finish.
bool TTestRunWindow::ApplyModelOnWorker(const std::optional<TLineList>& model, const std::string& modelName,
                                        unsigned run)
{
    if (!model)
        return true;
    // Loops are detected as for the program's runs.
    TTestProgram modelProgram(*model, true);
    try {
        if (!ApplyModel(FCases, modelProgram, modelName, [this] { return FStop.load(); })) {
            QMetaObject::invokeMethod(this, [this, run] { Finish(run, {}); }, Qt::QueuedConnection);
            return false;
        }
    } catch (const TTestFileError& error) {
        // The text is copied out, as the exception is gone by the time the queued call runs.
        const QString text = QString::fromStdString(error.what());
        QMetaObject::invokeMethod(this, [this, run, text] {
            if (run != FRun)
                return;
            FModelRunning = false;
            // Should a receiver start a new run from this signal, Finish below finds a different
            // FRun and does nothing.
            emit modelFailed(text);
            Finish(run, text);
        }, Qt::QueuedConnection);
        return false;
    }
    // Posted before the first Show, so the summary stops naming the model before any row appears.
    QMetaObject::invokeMethod(this, [this, run] {
        if (run == FRun) {
            FModelRunning = false;
            ShowSummary();
        }
    }, Qt::QueuedConnection);
    return true;
}

void TTestRunWindow::Show(unsigned run, size_t index, const TCaseResult& result)
{
    if (run != FRun)
        return;
    // The matching run number means FCases is still the list that index was counted in.
    const TTestCase& test = FCases[index];
    QTreeWidgetItem* group = ParentFor(test);
    auto* item = group ? new QTreeWidgetItem(group) : new QTreeWidgetItem(FList);
    if (result.Undecided)
        Mark(*item, ui_text::TestUndecidedMark, Qt::gray);
    else
        Mark(*item, result.Passed ? ui_text::TestPassedMark : ui_text::TestFailedMark,
             result.Passed ? Qt::darkGreen : Qt::red);
    item->setText(ColumnNumber, QString::number(index + 1));
    item->setText(ColumnInput, Text(InputText(test)));
    item->setText(ColumnExpectations, Text(test.ExpectationsText()));
    item->setText(ColumnHappened, Text(result.HappenedText()));
    // The row shows the number from 1 but keeps the index from 0, which ChooseInput reads back.
    item->setData(ColumnNumber, Qt::UserRole, qulonglong(index));
    if (group)
        CountInGroup(group, result);
    FOutcome.Add(FCases, result);
    // An empty optional equals no index, so this holds only when the outcome now names this very
    // case.
    if (FOutcome.Counterexample == index) {
        // Taken before Show can change it, so that the window grows only if the view was hidden,
        // not when another counterexample replaces the first.
        const bool first = FCounterexample->isHidden();
        FCounterexample->Show(index + 1, test, result);
        FCounterexampleItem = item;
        if (first)
            GrowBy(FCounterexample->sizeHint().height() + layout()->spacing());
    }
    FPassed += result.Passed;
    ++FShown;
    ShowSummary();
}

// The row of the generated words of the test's length, made when the first of them ends;
// written cases stay at the top level, as they are without generated words.
QTreeWidgetItem* TTestRunWindow::ParentFor(const TTestCase& test)
{
    if (!test.Generated)
        return nullptr;
    const size_t length = test.Cells.size();
    if (const auto found = FGroups.find(length); found != FGroups.end())
        return found->second;
    auto* group = new QTreeWidgetItem;
    // Random words come in any order of length; the groups stay in order.
    const auto next = FGroups.upper_bound(length);
    // With groups for lengths 1 and 4, a word of length 2 finds group 4 and goes in before it; a
    // word of length 5 finds none and its group goes to the end.
    FList->insertTopLevelItem(next == FGroups.end() ? FList->topLevelItemCount() : FList->indexOfTopLevelItem(next->second),
                              group);
    group->setText(ColumnInput, QString::fromUtf8(ui_text::TestsLength).arg(length));
    QFont bold = group->font(ColumnInput);
    bold.setBold(true);
    group->setFont(ColumnInput, bold);
    FList->setRootIsDecorated(true);
    FGroups[length] = group;
    return group;
}

void TTestRunWindow::CountInGroup(QTreeWidgetItem* group, const TCaseResult& result)
{
    // A role never set reads as 0, so a new group needs no initial counts.
    const auto count = [&](int role, bool add) {
        const qulonglong value = group->data(ColumnMark, role).toULongLong() + (add ? 1 : 0);
        group->setData(ColumnMark, role, value);
        return value;
    };
    const qulonglong passed = count(RolePassed, result.Passed);
    const qulonglong decided = count(RoleDecided, !result.Undecided);
    const qulonglong undecided = count(RoleUndecided, result.Undecided);
    group->setText(ColumnHappened, SummaryText(passed, decided, undecided));
    // A failure outweighs undecided cases, and these outweigh passed ones. One passed, one failed
    // and one undecided case give 1 < 2, hence the failed mark.
    if (passed < decided)
        Mark(*group, ui_text::TestFailedMark, Qt::red);
    else if (undecided > 0)
        Mark(*group, ui_text::TestUndecidedMark, Qt::gray);
    else
        Mark(*group, ui_text::TestPassedMark, Qt::darkGreen);
}

void TTestRunWindow::Finish(unsigned run, const QString& failure)
{
    if (run != FRun)
        return;
    // Set before ShowSummary, which then leaves out the note that the tests are running.
    FDone = true;
    ShowSummary();
    WidenToColumns();
    if (FCounterexampleItem) { // shown in its group, which opens for it alone
        FList->scrollToItem(FCounterexampleItem);
        FList->setCurrentItem(FCounterexampleItem);
    }
    // Appended last, because ShowSummary rewrites the whole label.
    if (!failure.isEmpty())
        FSummary->setText(FSummary->text() + " " + failure);
    emit finished();
}

void TTestRunWindow::ShowSummary()
{
    // FShown counts undecided cases too: 10 shown, 2 of them undecided and 7 passed, read as 7 of
    // 8.
    const QString summary = SummaryText(FPassed, FShown - FOutcome.Undecided, FOutcome.Undecided);
    const char* running = FModelRunning ? ui_text::TestsModelRunning : ui_text::TestsRunning;
    FSummary->setText(FDone ? summary : summary + " " + QString::fromUtf8(running).arg(FCases.size()));
}

void TTestRunWindow::ChooseInput(QTreeWidgetItem* item)
{
    const QVariant index = item->data(ColumnNumber, Qt::UserRole);
    if (index.isValid()) // a length's row has no word of its own
        ChooseCase(index.toULongLong());
}

void TTestRunWindow::ChooseCase(size_t index)
{
    const TTestCase& test = FCases.at(index);
    // The blank goes last, since the tape editor's last line is taken as the blank: cells a and b
    // with blank _ become the lines a, b, _.
    TLineList tape = test.Cells;
    tape.push_back(test.Blank);
    emit inputChosen(tape);
}

// The counterexample takes its room from the screen, not from the list, as far as the screen allows.
void TTestRunWindow::GrowBy(int extra)
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().bottom() - frameGeometry().top() - 8 : height() + extra;
    // From height 360 with 150 extra, a room of 450 gives 450, and a room of 300 leaves 360, since
    // the window never shrinks here.
    resize(width(), std::max(height(), std::min(height() + extra, room)));
}

// Grows, never shrinks, so that every column shows whole, as far as the screen allows.
void TTestRunWindow::WidenToColumns()
{
    const int columns = FList->header()->length();
    const int missing = columns - FList->viewport()->width();
    if (missing <= 0)
        return;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Without a screen the room is the present width, so the window stays as it is.
    const int room = screen ? screen->availableGeometry().right() - frameGeometry().left() - 8 : width();
    // Room for the vertical scroll bar is added, as it would take its width from the columns.
    // Columns of 900 in a viewport of 620 miss 280; a window of 640 with a bar of 15 then wants
    // 935.
    const int wanted = width() + missing + FList->verticalScrollBar()->sizeHint().width();
    resize(std::max(width(), std::min(wanted, room)), height());
}
