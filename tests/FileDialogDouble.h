#pragma once

#include "FileDialogs.h"

#include <deque>
#include <vector>

// Stands in for the real dialogs: answers from a queue and records every request.
// A dialog shown with no answer queued counts as cancelled.
class TFileDialogDouble : public TFileDialogRunner {
public:
    std::vector<TFileDialogRequest> Requests;

    void Choose(const QString& fileName, const QString& filter = {}) { Answers.push_back({false, {fileName, filter}}); }
    void Cancel() { Answers.push_back({true, {}}); }

    std::optional<TFileDialogChoice> Run(QWidget*, const TFileDialogRequest& request) override
    {
        Requests.push_back(request);
        if (Answers.empty())
            return std::nullopt;
        const TAnswer answer = Answers.front();
        Answers.pop_front();
        if (answer.Cancelled)
            return std::nullopt;
        return answer.Choice;
    }

private:
    struct TAnswer {
        bool Cancelled;
        TFileDialogChoice Choice;
    };
    std::deque<TAnswer> Answers;
};
