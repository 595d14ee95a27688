/*
 * Keeps the one active prompter and routes the shorthand boxes to it, starting with a fallback
 * that logs and answers at once. The askFile calls wrap the virtual dialogs: they fill in a
 * starting folder, show the dialog, then remember where the chosen file lay. That memory belongs
 * to the Prompter object, so a newly installed one does not inherit it.
 */
#include "platform/Prompter.h"

#include "platform/RecentFiles.h"

#include <QDebug>
#include <QFileInfo>

namespace bvst {

namespace {

// Until a form layer installs its own, prompts are written to the log and
// answered with the default button, so headless code never blocks.
class LoggingPrompter final : public Prompter {
public:
    PromptAnswer message(const MessagePrompt &prompt) override
    {
        qWarning().noquote() << effectiveTitle(prompt) << ":" << prompt.text;
        switch (prompt.buttons) {
        case PromptButtons::Ok:
        case PromptButtons::OkCancel:
            return prompt.defaultButton == 1 ? PromptAnswer::Cancel : PromptAnswer::Ok;
        // Positions count from 0: for YesNoCancel a defaultButton of 0 gives Yes, 1 gives No and 2
        // gives Cancel.
        case PromptButtons::YesNo:
        case PromptButtons::YesNoCancel:
            return prompt.defaultButton == 0 ? PromptAnswer::Yes
                : prompt.defaultButton == 1  ? PromptAnswer::No
                                             : PromptAnswer::Cancel;
        // A fixed answer whatever defaultButton holds; as it is not Retry, a caller that repeats
        // on Retry does not loop here without end.
        case PromptButtons::RetryCancel:
            return PromptAnswer::Cancel;
        case PromptButtons::AbortRetryIgnore:
            return PromptAnswer::Abort;
        }
        return PromptAnswer::Cancel;
    }
    QString file(const FilePrompt &) override { return {}; }
    QString text(const TextPrompt &) override { return {}; }
    int choice(const ChoicePrompt &prompt) override
    {
        qWarning().noquote() << prompt.title << ":" << prompt.text;
        return prompt.initial;
    }
};

// The function-local static is built on first use, so prompter() works before anything is
// installed.
std::unique_ptr<Prompter> &current()
{
    static std::unique_ptr<Prompter> instance = std::make_unique<LoggingPrompter>();
    return instance;
}

} // namespace

FileChoice Prompter::chooseFile(const FilePrompt &prompt)
{
    const QString path = file(prompt);
    // With a filter of "A (*.a);;B (*.b)" a chosen path comes back with "A (*.a)"; a cancelled
    // dialog leaves both fields empty.
    return {path, path.isEmpty() ? QString() : prompt.filter.section(QStringLiteral(";;"), 0, 0)};
}

void Prompter::runWithProgress(const ProgressPrompt &, const std::function<void(const ProgressReport &)> &work)
{
    work([](int) { return true; });
}

void Prompter::printOptions() { }

namespace {
bool isFolder(const QString &path) { return !path.isEmpty() && QFileInfo(path).isDir(); }
} // namespace

QString Prompter::startFolder(const QString &title) const
{
    // An unknown title yields an empty text, which isFolder rejects, so the search falls through
    // to lastFolder_.
    QString own = lastFolders_.value(title);
    if (isFolder(own))
        return own;
    if (isFolder(lastFolder_))
        return lastFolder_;
    return RecentFiles::startFolder();
}

FilePrompt Prompter::withStartFolder(const FilePrompt &prompt) const
{
    FilePrompt started = prompt;
    if (started.initialFolder.isEmpty())
        started.initialFolder = startFolder(prompt.title);
    return started;
}

void Prompter::remember(const QString &title, const QString &path)
{
    // A cancelled dialog must not overwrite the folder remembered earlier.
    if (path.isEmpty())
        return;
    const QString folder = QFileInfo(path).absolutePath();
    lastFolders_.insert(title, folder);
    lastFolder_ = folder;
}

QString Prompter::askFile(const FilePrompt &prompt)
{
    QString path = file(withStartFolder(prompt));
    remember(prompt.title, path);
    return path;
}

FileChoice Prompter::askFileChoice(const FilePrompt &prompt)
{
    FileChoice choice = chooseFile(withStartFolder(prompt));
    remember(prompt.title, choice.path);
    return choice;
}

QString effectiveTitle(const MessagePrompt &prompt)
{
    return prompt.title.isEmpty() ? QStringLiteral("BVST") : prompt.title;
}

// The reference holds only until the next installPrompter, which destroys the prompter it
// replaces.
Prompter &prompter() { return *current(); }

void installPrompter(std::unique_ptr<Prompter> prompter)
{
    current() = prompter ? std::move(prompter) : std::make_unique<LoggingPrompter>();
}

PromptAnswer showMessage(const QString &text, PromptIcon icon, const QString &title, PromptButtons buttons,
                         int defaultButton)
{
    // MessagePrompt takes the title before the text, the reverse of the parameters here; both are
    // QString, so a swap would still compile.
    return prompter().message(MessagePrompt{title, text, icon, buttons, defaultButton});
}

void showError(const QString &text, const QString &title) { showMessage(text, PromptIcon::Critical, title); }

void showNotImplemented()
{
    showMessage(QStringLiteral("This feature not implemented yet."), PromptIcon::Information,
                QStringLiteral("Message"));
}

} // namespace bvst
