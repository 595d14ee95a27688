#pragma once

#include "platform/Prompter.h"

#include <QList>

#include <functional>
#include <optional>

namespace bvst::test {

// A prompter for tests: records every prompt and answers from queues.
// A message with no queued answer is answered with its default button;
// a file prompt with no queued path is cancelled, and so is an input box
// with no queued text; a choice with no queued answer keeps its initial option.
// Work with progress runs at once on the calling thread.
class ScriptedPrompter final : public Prompter {
public:
    struct Log {
        QList<MessagePrompt> messages;
        QList<FilePrompt> files;
        QList<PromptAnswer> answers; // taken from the front
        // Answers a message before the queue does, where it gives an answer.
        std::function<std::optional<PromptAnswer>(const MessagePrompt &)> answering;
        QList<QString> paths;
        QList<QString> filters; // the filter chosen with each path; none queued: the first
        QList<TextPrompt> texts;
        QList<QString> typed; // answers of input boxes; none queued: cancelled
        QList<ChoicePrompt> choices;
        QList<int> chosen; // taken from the front
        QList<ProgressPrompt> progressPrompts;
        QList<int> reported; // every percent the work reported, in order
        // The user cancels a run of work once it reports this percent or
        // more (taken from the front, one a run); none queued: never.
        QList<int> cancelAt;
        int printOptions = 0; // how often the print dialog was shown
    };

    explicit ScriptedPrompter(std::shared_ptr<Log> log) : log_(std::move(log)) { }

    PromptAnswer message(const MessagePrompt &prompt) override;
    QString file(const FilePrompt &prompt) override;
    FileChoice chooseFile(const FilePrompt &prompt) override;
    QString text(const TextPrompt &prompt) override;
    int choice(const ChoicePrompt &prompt) override;
    void runWithProgress(const ProgressPrompt &prompt,
                         const std::function<void(const ProgressReport &)> &work) override;
    void printOptions() override { ++log_->printOptions; }

    // Installs a fresh scripted prompter and returns its log.
    static std::shared_ptr<Log> install();

private:
    std::shared_ptr<Log> log_;
};

} // namespace bvst::test
