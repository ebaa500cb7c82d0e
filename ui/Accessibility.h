#pragma once

class QLabel;
class QWidget;

// control is named for screen readers by label's caption without its colon.
void NameAfterLabel(QWidget& control, const QLabel& label);

// The same, and label's accelerator (if its caption ever gets one) focuses control.
void MakeBuddy(QLabel& label, QWidget& control);
