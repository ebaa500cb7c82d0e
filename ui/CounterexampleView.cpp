/*
 * Shows one failed test as a table, the model's run in the left column and the program's in the
 * right. The constructor builds the empty table and hides the view; Show fills it, fits its height
 * and makes it visible, and Clear hides and empties it again.
 */
#include "CounterexampleView.h"

#include "Messages.h"
#include "ModelDifference.h"
#include "Strings.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// The order of the table's rows. The vertical headers, Fields and rowDiffers follow it by
// position, so a new row has to be added to all of them, before RowCount.
enum TRow { RowTape, RowState, RowPosition, RowSteps, RowReason, RowCount };

QStringList Fields(const TCaseResult& run)
{
    return {Text(run.TapeWord()), Text(run.State), QString::number(run.Position), QString::number(run.Steps),
            Text(run.ReasonText)};
}

} // namespace

TCounterexampleView::TCounterexampleView(QWidget* parent) : QWidget(parent)
{
    FCaption = new QLabel(this);
    FTable = new QTableWidget(RowCount, 2, this);
    FTable->setHorizontalHeaderLabels({Text(msg::ColumnModel), Text(msg::ColumnProgram)});
    FTable->setVerticalHeaderLabels({Text(msg::ColumnTape), Text(msg::CompareState), Text(msg::ComparePosition),
                                     Text(msg::ColumnSteps), Text(msg::ColumnReason)});
    FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One line a field: a long reason is read in its tooltip, not in a row that grows.
    FTable->setWordWrap(false);
    FTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    FTable->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    FTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FTable->setAccessibleName(Text(msg::ColumnCounterexample));
    FTable->setAccessibleDescription(QString::fromUtf8(ui_text::TestsCounterexampleHelp));
    FTable->setToolTip(QString::fromUtf8(ui_text::TestsCounterexampleHelp));
    FCaption->setBuddy(FTable);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FCaption);
    layout->addWidget(FTable);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); // the list below takes the window's height
    // The signal's index is dropped: whichever cell is activated, the whole word is chosen.
    connect(FTable, &QTableWidget::activated, this, &TCounterexampleView::chosen);
    hide();
}

void TCounterexampleView::Show(size_t number, const TTestCase& test, const TCaseResult& student)
{
    // The input goes in last, since a "%1" inside it would be taken for a place marker by a later
    // arg().
    FCaption->setText(QString::fromUtf8(ui_text::TestsCounterexampleCaption).arg(number).arg(Text(InputText(test))));
    // Without a model run the list is empty, and value(row) below then gives empty texts instead
    // of reading out of range.
    const QStringList model = test.Model ? Fields(*test.Model) : QStringList();
    const QStringList program = Fields(student);
    const TModelDifference differs = test.Model ? DifferenceFromModel(test, *test.Model, student) : TModelDifference();
    // The steps entry is fixed to false: a different step count is shown but not marked.
    const bool rowDiffers[RowCount] = {differs.Tape, differs.State, differs.Position, false, differs.Reason};
    for (int row = 0; row < RowCount; ++row) {
        auto* programItem = new QTableWidgetItem(program[row]);
        // What the test compares and the model disagrees with is what the student looks at first.
        if (rowDiffers[row])
            programItem->setForeground(Qt::red);
        auto* modelItem = new QTableWidgetItem(model.value(row));
        modelItem->setToolTip(model.value(row));
        programItem->setToolTip(program[row]);
        // The table takes ownership and deletes the item that was in the cell, so Show can be
        // called repeatedly.
        FTable->setItem(row, 0, modelItem);
        FTable->setItem(row, 1, programItem);
    }
    FitHeight();
    show();
}

void TCounterexampleView::Clear()
{
    hide();
    FTable->clearContents();
    FCaption->clear();
}

// Every row shows without a scroll bar, and the list below keeps the rest of the window.
void TCounterexampleView::FitHeight()
{
    // Row heights must be settled before they are summed. With five rows of 20, a header of 24 and
    // a frame of 1, the height is 100 + 24 + 2 = 126.
    FTable->resizeRowsToContents();
    const int rows = FTable->verticalHeader()->length();
    FTable->setFixedHeight(rows + FTable->horizontalHeader()->sizeHint().height() + 2 * FTable->frameWidth());
}
