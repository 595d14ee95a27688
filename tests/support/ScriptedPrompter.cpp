/*
 * Stands in for the user in tests: a prompt is first recorded in a shared log, then answered from
 * that log's queues or by a fallback. The test gets the log from install(), fills the queues
 * before the code under test prompts, and reads the records afterwards.
 */
#include "ScriptedPrompter.h"

namespace bvst::test {

namespace {
PromptAnswer defaultAnswer(const MessagePrompt &prompt)
{
    // Rows are indexed by the numeric value of prompt.buttons, so their order must match that
    // enum.
    static const QList<QList<PromptAnswer>> order = {
        {PromptAnswer::Ok},
        {PromptAnswer::Ok, PromptAnswer::Cancel},
        {PromptAnswer::Yes, PromptAnswer::No},
        {PromptAnswer::Yes, PromptAnswer::No, PromptAnswer::Cancel},
        {PromptAnswer::Retry, PromptAnswer::Cancel},
        {PromptAnswer::Abort, PromptAnswer::Retry, PromptAnswer::Ignore},
    };
    const auto &buttons = order[static_cast<int>(prompt.buttons)];
    // In the Yes, No, Cancel row a defaultButton of 1 gives No; an index outside the row gives its
    // first button.
    return buttons.value(prompt.defaultButton, buttons.first());
}
} // namespace

PromptAnswer ScriptedPrompter::message(const MessagePrompt &prompt)
{
    log_->messages.append(prompt);
    // An answer from this hook leaves the queue untouched.
    if (log_->answering)
        if (const std::optional<PromptAnswer> answer = log_->answering(prompt))
            return *answer;
    return log_->answers.isEmpty() ? defaultAnswer(prompt) : log_->answers.takeFirst();
}

QString ScriptedPrompter::file(const FilePrompt &prompt)
{
    log_->files.append(prompt);
    return log_->paths.isEmpty() ? QString() : log_->paths.takeFirst();
}

FileChoice ScriptedPrompter::chooseFile(const FilePrompt &prompt)
{
    // file() logs the prompt and takes the path; a cancelled prompt uses up no queued filter.
    const QString path = file(prompt);
    if (path.isEmpty())
        return {};
    return {path,
            log_->filters.isEmpty() ? prompt.filter.section(QStringLiteral(";;"), 0, 0) : log_->filters.takeFirst()};
}

QString ScriptedPrompter::text(const TextPrompt &prompt)
{
    log_->texts.append(prompt);
    return log_->typed.isEmpty() ? QString() : log_->typed.takeFirst();
}

int ScriptedPrompter::choice(const ChoicePrompt &prompt)
{
    log_->choices.append(prompt);
    return log_->chosen.isEmpty() ? prompt.initial : log_->chosen.takeFirst();
}

void ScriptedPrompter::runWithProgress(const ProgressPrompt &prompt,
                                       const std::function<void(const ProgressReport &)> &work)
{
    log_->progressPrompts.append(prompt);
    // 101 is above any percentage, so work runs through; with 50 queued, 49 continues and 50
    // cancels.
    const int cancelAt = log_->cancelAt.isEmpty() ? 101 : log_->cancelAt.takeFirst();
    const std::shared_ptr<Log> log = log_;
    work([log, cancelAt](int percent) {
        log->reported.append(percent);
        return percent < cancelAt;
    });
}

std::shared_ptr<ScriptedPrompter::Log> ScriptedPrompter::install()
{
    auto log = std::make_shared<Log>();
    installPrompter(std::make_unique<ScriptedPrompter>(log));
    return log;
}

} // namespace bvst::test
