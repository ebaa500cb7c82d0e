#pragma once

#include "TestCase.h"

#include <QWidget>

class QLabel;
class QTableWidget;

// The shortest generated word a program failed: its input, and the model's run beside the
// program's, one row per field. Hidden until there is one.
class TCounterexampleView : public QWidget {
    Q_OBJECT
public:
    explicit TCounterexampleView(QWidget* parent = nullptr);

    void Show(size_t number, const TTestCase& test, const TCaseResult& student);
    void Clear();

    QLabel* Caption() const { return FCaption; }
    QTableWidget* Table() const { return FTable; }

signals:
    // Return or a double click on the table: the owner puts the word on the tape.
    void chosen();

private:
    QLabel* FCaption;
    QTableWidget* FTable;

    void FitHeight();
};
