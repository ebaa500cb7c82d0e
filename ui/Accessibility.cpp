/*
 * Names controls after their labels' captions.
 */
#include "Accessibility.h"

#include <QLabel>

void NameAfterLabel(QWidget& control, const QLabel& label)
{
    // Trimmed first, so that "Bewegung: " still ends in its colon.
    QString name = label.text().trimmed();
    if (name.endsWith(u':'))
        name.chop(1);
    control.setAccessibleName(name);
}

void MakeBuddy(QLabel& label, QWidget& control)
{
    label.setBuddy(&control);
    NameAfterLabel(control, label);
}
