#pragma once

#include "FileDialogs.h"

#include <deque>
#include <vector>

// Stands in for the real dialogs: answers from a queue and records every request.
// A dialog shown with no answer queued counts as cancelled.
class TFileDialogDouble : public TFileDialogRunner {
public:
    std::deque<std::optional<TFileDialogChoice>> Answers;
    std::vector<TFileDialogRequest> Requests;

    void Choose(const QString& fileName, const QString& filter = {}) { Answers.push_back(TFileDialogChoice{fileName, filter}); }
    void Cancel() { Answers.push_back(std::nullopt); }

    std::optional<TFileDialogChoice> Run(QWidget*, const TFileDialogRequest& request) override
    {
        Requests.push_back(request);
        if (Answers.empty())
            return std::nullopt;
        std::optional<TFileDialogChoice> answer = std::move(Answers.front());
        Answers.pop_front();
        return answer;
    }
};
