#pragma once

#include "MessageBoxes.h"

#include <functional>
#include <vector>

struct TShownBox {
    bool Error;
    QString Text;
    int Depth; // how many boxes were open beneath it

    bool operator==(const TShownBox&) const = default;
};

// Records every box instead of showing it. WhileOpen, when set, runs while a box
// is "open", so a test can let events and ticks arrive underneath it.
class TRecordingBoxes : public IMessageBoxes {
public:
    std::vector<TShownBox> Shown;
    std::function<void(const QString& text)> WhileOpen;

    void ShowMessage(const QString& text) override { Show(false, text); }
    void ShowError(const QString& text) override { Show(true, text); }

    int Count(const QString& text) const
    {
        int n = 0;
        for (const TShownBox& box : Shown)
            n += box.Text == text;
        return n;
    }

private:
    int FDepth = 0;

    void Show(bool error, const QString& text)
    {
        Shown.push_back({error, text, FDepth});
        ++FDepth;
        if (WhileOpen)
            WhileOpen(text);
        --FDepth;
    }
};

inline std::ostream& operator<<(std::ostream& out, const TShownBox& box)
{
    return out << (box.Error ? "error " : "message ") << '"' << box.Text.toStdString() << "\" at depth " << box.Depth;
}
