#pragma once

#include "FileDialogs.h"
#include "MessageBoxes.h"

#include <cstdio>
#include <optional>

// The window's boxes in a benchmark: none is shown, messages are counted, and an error
// box is printed, since the figures of a run that failed mean nothing.
class TQuietBoxes : public IMessageBoxes {
public:
    int Shown = 0;
    int Errors = 0;
    void ShowMessage(const QString&) override { ++Shown; }
    void ShowError(const QString& text) override
    {
        ++Errors;
        std::fprintf(stderr, "error box: %s\n", qPrintable(text));
    }
    TSaveAnswer AskToSave(const QString&) override { return TSaveAnswer::Discard; }
    bool AskTexts(const QString&, const QString&, QString&, const QString&, QString&) override { return false; }
    bool AskNumber(const QString&, const QString&, int&, int, int) override { return false; }
};

// Every file dialog is cancelled.
class TNoDialogs : public TFileDialogRunner {
public:
    std::optional<TFileDialogChoice> Run(QWidget*, const TFileDialogRequest&) override { return std::nullopt; }
};
