#pragma once

#include "platform/Prompter.h"

namespace bvst {

// The program's prompter: Qt message boxes, file dialogs, input boxes and
// option choices with the texts and
// titles the operations give.
class QtPrompter final : public Prompter {
public:
    PromptAnswer message(const MessagePrompt &prompt) override;
    QString file(const FilePrompt &prompt) override;
    FileChoice chooseFile(const FilePrompt &prompt) override;
    QString text(const TextPrompt &prompt) override;
    int choice(const ChoicePrompt &prompt) override;
    // The work runs on a worker thread; a modal progress window with Cancel
    // shows when it has not ended after a moment.
    void runWithProgress(const ProgressPrompt &prompt,
                         const std::function<void(const ProgressReport &)> &work) override;
    void printOptions() override;
};

} // namespace bvst
