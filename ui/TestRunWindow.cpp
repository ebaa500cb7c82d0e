#include "TestRunWindow.h"

#include "Messages.h"
#include "Strings.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <new>

namespace {
QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

enum TColumn { ColumnMark, ColumnNumber, ColumnInput, ColumnExpectations, ColumnHappened, ColumnCount };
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
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(hint, 1);
    bottom->addWidget(FRunAgain);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FSummary);
    layout->addWidget(FList);
    layout->addLayout(bottom);
    resize(640, 360);
    connect(FList, &QTreeWidget::itemDoubleClicked, this, &TTestRunWindow::ChooseInput);
    connect(FRunAgain, &QPushButton::clicked, this, &TTestRunWindow::runAgainRequested);
}

TTestRunWindow::~TTestRunWindow() { Stop(); }

void TTestRunWindow::Start(const TLineList& program, std::vector<TTestCase> cases, const QString& fileName)
{
    Stop();
    FCases = std::move(cases);
    FList->clear();
    FPassed = FShown = 0;
    FDone = false;
    FStop = false;
    setWindowTitle(QString::fromUtf8(ui_text::TestsWindowTitle).arg(fileName));
    ShowSummary();
    FWorker = std::thread([this, program, run = ++FRun] { Work(program, run); });
}

void TTestRunWindow::Stop()
{
    FStop = true;
    if (FWorker.joinable())
        FWorker.join();
}

// On the worker: the window's fields are only touched through queued calls.
void TTestRunWindow::Work(TLineList program, unsigned run)
{
    QString failure;
    try {
        // A student's endless case is named as such, not as a step limit to be raised.
        TTestProgram tests(program, true);
        for (size_t i = 0; i < FCases.size() && !FStop; ++i) {
            const auto result = tests.Run(FCases[i], [this] { return FStop.load(); });
            if (!result)
                break;
            QMetaObject::invokeMethod(this, [this, run, i, r = *result] { Show(run, i, r); }, Qt::QueuedConnection);
        }
    } catch (const std::bad_alloc&) {
        failure = QString::fromUtf8(msg::OutOfMemory);
    }
    QMetaObject::invokeMethod(this, [this, run, failure] { Finish(run, failure); }, Qt::QueuedConnection);
}

void TTestRunWindow::Show(unsigned run, size_t index, const TCaseResult& result)
{
    if (run != FRun)
        return;
    const TTestCase& test = FCases[index];
    auto* item = new QTreeWidgetItem(FList);
    item->setText(ColumnMark, QString::fromUtf8(result.Passed ? ui_text::TestPassedMark : ui_text::TestFailedMark));
    item->setForeground(ColumnMark, result.Passed ? Qt::darkGreen : Qt::red);
    item->setText(ColumnNumber, QString::number(index + 1));
    item->setText(ColumnInput, Text(InputText(test)));
    item->setText(ColumnExpectations, Text(test.ExpectationsText()));
    item->setText(ColumnHappened, Text(result.HappenedText()));
    item->setData(ColumnNumber, Qt::UserRole, qulonglong(index));
    FPassed += result.Passed;
    ++FShown;
    ShowSummary();
}

void TTestRunWindow::Finish(unsigned run, const QString& failure)
{
    if (run != FRun)
        return;
    FDone = true;
    ShowSummary();
    WidenToColumns();
    if (!failure.isEmpty())
        FSummary->setText(FSummary->text() + " " + failure);
    emit finished();
}

void TTestRunWindow::ShowSummary()
{
    const QString summary = QString::fromUtf8(ui_text::TestsSummary).arg(FPassed).arg(FShown);
    FSummary->setText(FDone ? summary : summary + " " + QString::fromUtf8(ui_text::TestsRunning).arg(FCases.size()));
}

void TTestRunWindow::ChooseInput(QTreeWidgetItem* item)
{
    const TTestCase& test = FCases.at(item->data(ColumnNumber, Qt::UserRole).toULongLong());
    TLineList tape = test.Cells;
    tape.push_back(test.Blank);
    emit inputChosen(tape);
}

// Grows, never shrinks, so that every column shows whole, as far as the screen allows.
void TTestRunWindow::WidenToColumns()
{
    const int columns = FList->header()->length();
    const int missing = columns - FList->viewport()->width();
    if (missing <= 0)
        return;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().right() - frameGeometry().left() - 8 : width();
    const int wanted = width() + missing + FList->verticalScrollBar()->sizeHint().width();
    resize(std::max(width(), std::min(wanted, room)), height());
}
