#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>

namespace bvst {

// Every message box, question and file dialog of the program goes through the
// one Prompter installed here. The program installs a Qt implementation; tests
// install a scripted one that records what was asked and answers from a queue,
// so no test ever waits on a modal window.

enum class PromptIcon { None, Critical, Question, Exclamation, Information };

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

enum class PromptAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct MessagePrompt {
    QString title; // empty: the program's title "BVST" is shown
    QString text;
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
    int defaultButton = 0; // 0-based position of the default button
};

struct FilePrompt {
    QString title;
    QString initialFolder;
    QString initialFileName;
    QString filter;        // Qt filter text, e.g. "BVST Files (*.bvs)"
    QString defaultSuffix; // without the dot
    bool save = false;     // save dialog (asks before overwriting) or open dialog
};

// A file dialog's answer: the path (empty when cancelled) and the filter
// entry that was chosen when the path was taken.
struct FileChoice {
    QString path;
    QString filter;
};

// A one-line input box.
struct TextPrompt {
    QString title;
    QString label;
    QString initialText;
};

// A fixed choice among option buttons, closed only by its OK button.
struct ChoicePrompt {
    QString title;
    QString text;         // the message above the options
    QString groupCaption; // the caption of the frame around them
    QStringList options;  // top to bottom
    int initial = 0;      // the option selected when it opens
};

// How far long work has come, 0 to 100. The answer says whether to go on:
// false once the user has cancelled, and the work then stops, leaving nothing
// behind.
using ProgressReport = std::function<bool(int percent)>;

// The same report for a stretch of larger work: 0 to 100 here is `from` to
// `to` there. An empty report stays empty.
inline ProgressReport progressBetween(const ProgressReport &report, int from, int to)
{
    if (!report)
        return {};
    return [report, from, to](int percent) { return report(from + (to - from) * std::clamp(percent, 0, 100) / 100); };
}

// Long work shown with a progress bar and a Cancel button.
struct ProgressPrompt {
    QString title;
    QString text;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual PromptAnswer message(const MessagePrompt &prompt) = 0;
    // The chosen path, or an empty text when the user cancelled.
    virtual QString file(const FilePrompt &prompt) = 0;
    // The same dialog, telling also which filter entry was chosen. By default
    // the first entry of the filter.
    virtual FileChoice chooseFile(const FilePrompt &prompt);
    // The typed text, or a null text when the user cancelled.
    virtual QString text(const TextPrompt &prompt) = 0;
    // The 0-based position of the option chosen.
    virtual int choice(const ChoicePrompt &prompt) = 0;
    // Runs the work, which reports how far it has come through the report it
    // is given, and returns when it ends. The program's prompter shows a
    // progress window with Cancel when the work takes more than a moment; by
    // default the work just runs and is never cancelled.
    virtual void runWithProgress(const ProgressPrompt &prompt, const std::function<void(const ProgressReport &)> &work);
    // The print dialog of the frame's Print Options, shown for the user to
    // look at the printers; nothing is read back from it. By default nothing is shown.
    virtual void printOptions();

    // A file dialog as the program's commands ask for one. A prompt that
    // names no starting folder starts where the same dialog (known by its
    // title) was last left during this run, else where any file dialog was
    // last left, else where the frame's Open starts (the folder of the last
    // project, else the documents folder); the folder of a chosen file is
    // remembered for the rest of the run. A folder that has gone since is
    // passed over.
    QString askFile(const FilePrompt &prompt);
    FileChoice askFileChoice(const FilePrompt &prompt);
    // Where a dialog with this title starts when its prompt names no folder.
    QString startFolder(const QString &title) const;

private:
    FilePrompt withStartFolder(const FilePrompt &prompt) const;
    void remember(const QString &title, const QString &path);

    QHash<QString, QString> lastFolders_; // by dialog title
    QString lastFolder_;                  // of any dialog
};

// The title a box shows when it was given none.
QString effectiveTitle(const MessagePrompt &prompt);

Prompter &prompter();
// Installs a prompter (owned from then on); a null one restores the default.
void installPrompter(std::unique_ptr<Prompter> prompter);

// Shorthands for the common boxes.
PromptAnswer showMessage(const QString &text, PromptIcon icon = PromptIcon::None, const QString &title = QString(),
                         PromptButtons buttons = PromptButtons::Ok, int defaultButton = 0);
void showError(const QString &text, const QString &title = QStringLiteral("Error"));
// The box of a command whose feature is not built yet.
void showNotImplemented();

} // namespace bvst
