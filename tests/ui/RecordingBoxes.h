#pragma once

#include "MessageBoxes.h"

#include <deque>
#include <functional>
#include <tuple>
#include <utility>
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

    // Questions whether to save, with the answers to give in turn; none left means Cancel,
    // which loses nothing.
    std::vector<QString> Questions;
    std::deque<TSaveAnswer> SaveAnswers;

    // Texts asked for: the two fields as offered, and the answers to give in turn (none: cancel).
    std::vector<std::pair<QString, QString>> TextsOffered;
    std::deque<std::pair<QString, QString>> TextAnswers;

    void ShowMessage(const QString& text) override { Show(false, text); }
    bool AskTexts(const QString&, const QString&, QString& first, const QString&, QString& second) override
    {
        TextsOffered.emplace_back(first, second);
        if (TextAnswers.empty())
            return false;
        std::tie(first, second) = TextAnswers.front();
        TextAnswers.pop_front();
        return true;
    }
    // Numbers asked for: label, value offered, range; and the answers to give in turn (none: cancel).
    struct TNumberAsked {
        QString Label;
        int Offered, Min, Max;
        bool operator==(const TNumberAsked&) const = default;
    };
    std::vector<TNumberAsked> NumbersAsked;
    std::deque<int> NumberAnswers;

    bool AskNumber(const QString&, const QString& label, int& value, int min, int max) override
    {
        NumbersAsked.push_back({label, value, min, max});
        if (NumberAnswers.empty())
            return false;
        value = NumberAnswers.front();
        NumberAnswers.pop_front();
        return true;
    }
    void ShowError(const QString& text) override { Show(true, text); }
    TSaveAnswer AskToSave(const QString& text) override
    {
        Questions.push_back(text);
        if (SaveAnswers.empty())
            return TSaveAnswer::Cancel;
        const TSaveAnswer answer = SaveAnswers.front();
        SaveAnswers.pop_front();
        return answer;
    }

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
