/*
 * Shows the program's prompts as Qt dialogs and turns what the user did into plain answers, paths
 * and indexes. The simple prompts run a modal dialog over the active window and read its state
 * once it closes. Long work instead runs on a worker thread while this thread shows the progress;
 * the two share just an atomic percentage and an atomic cancel flag, and the call returns after
 * the worker has ended.
 */
#include "platform/ui/QtPrompter.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QRadioButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <memory>
#include <vector>

namespace bvst {

namespace {

QMessageBox::Icon iconOf(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Critical:
        return QMessageBox::Critical;
    case PromptIcon::Question:
        return QMessageBox::Question;
    case PromptIcon::Exclamation:
        return QMessageBox::Warning;
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::None:
        break;
    }
    // Serves None and also a value outside the enumeration. Leaving out a default case lets
    // compilers warn when a new icon is not handled.
    return QMessageBox::NoIcon;
}

// The order matters to message(): defaultButton is an index into this list, and the fallbacks for
// a closed box search it from the front and then take its last entry. The list must not be empty.
std::vector<std::pair<QMessageBox::StandardButton, PromptAnswer>> buttonsOf(PromptButtons buttons)
{
    using B = QMessageBox;
    switch (buttons) {
    case PromptButtons::Ok:
        return {{B::Ok, PromptAnswer::Ok}};
    case PromptButtons::OkCancel:
        return {{B::Ok, PromptAnswer::Ok}, {B::Cancel, PromptAnswer::Cancel}};
    case PromptButtons::YesNo:
        return {{B::Yes, PromptAnswer::Yes}, {B::No, PromptAnswer::No}};
    case PromptButtons::YesNoCancel:
        return {{B::Yes, PromptAnswer::Yes}, {B::No, PromptAnswer::No}, {B::Cancel, PromptAnswer::Cancel}};
    case PromptButtons::RetryCancel:
        return {{B::Retry, PromptAnswer::Retry}, {B::Cancel, PromptAnswer::Cancel}};
    case PromptButtons::AbortRetryIgnore:
        return {{B::Abort, PromptAnswer::Abort}, {B::Retry, PromptAnswer::Retry}, {B::Ignore, PromptAnswer::Ignore}};
    }
    return {{B::Ok, PromptAnswer::Ok}};
}

} // namespace

PromptAnswer QtPrompter::message(const MessagePrompt &prompt)
{
    QMessageBox box(iconOf(prompt.icon), effectiveTitle(prompt), prompt.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    const auto buttons = buttonsOf(prompt.buttons);
    for (const auto &[button, answer] : buttons)
        box.addButton(button);
    // Clamps the zero-based index to the buttons present. With YesNo, 2 becomes 1 (No) and -1
    // becomes 0 (Yes).
    const size_t defaultIndex = static_cast<size_t>(qBound(0, prompt.defaultButton, int(buttons.size()) - 1));
    box.setDefaultButton(buttons[defaultIndex].first);
    // Where Qt recognises an escape button, such as Cancel in OkCancel, Escape returns that button
    // and the first loop finds it.
    const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto &[button, answer] : buttons) {
        if (button == clicked)
            return answer;
    }
    // Closed with Escape or the close box: the cancel-like answer where there is one.
    for (const auto &[button, answer] : buttons) {
        if (answer == PromptAnswer::Cancel || answer == PromptAnswer::No)
            return answer;
    }
    // For a list with neither Cancel nor No, such as a lone Ok.
    return buttons.back().second;
}

QString QtPrompter::file(const FilePrompt &prompt) { return chooseFile(prompt).path; }

FileChoice QtPrompter::chooseFile(const FilePrompt &prompt)
{
    QFileDialog dialog(QApplication::activeWindow(), prompt.title, prompt.initialFolder, prompt.filter);
    dialog.setAcceptMode(prompt.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving has to accept a name that does not exist yet; opening takes one existing file.
    dialog.setFileMode(prompt.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!prompt.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(prompt.defaultSuffix);
    if (!prompt.initialFileName.isEmpty())
        dialog.selectFile(prompt.initialFileName);
    // Cancelling gives an empty path, which is how the caller recognises it.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // The chosen name filter goes along with the path, so the caller can tell which file type was
    // picked.
    return {dialog.selectedFiles().first(), dialog.selectedNameFilter()};
}

QString QtPrompter::text(const TextPrompt &prompt)
{
    bool accepted = false;
    const QString typed = QInputDialog::getText(QApplication::activeWindow(), effectiveTitle({prompt.title, {}}),
                                                prompt.label, QLineEdit::Normal, prompt.initialText, &accepted);
    // Cancel gives a null string and discards whatever was typed.
    return accepted ? typed : QString();
}

int QtPrompter::choice(const ChoicePrompt &prompt)
{
    // A fixed dialog without a close box: OK is the only way out.
    QDialog dialog(QApplication::activeWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog.setWindowTitle(prompt.title);
    auto *layout = new QVBoxLayout(&dialog);
    auto *message = new QLabel(prompt.text, &dialog);
    message->setObjectName(QStringLiteral("lblMsg"));
    message->setWordWrap(true);
    layout->addWidget(message);
    auto *frame = new QGroupBox(prompt.groupCaption, &dialog);
    auto *options = new QVBoxLayout(frame);
    // Declared after the dialog, so it is destroyed first and removes itself from its parent; the
    // dialog then does not delete this stack object.
    QButtonGroup group(&dialog);
    for (int i = 0; i < prompt.options.size(); ++i) {
        auto *option = new QRadioButton(prompt.options.at(i), frame);
        option->setChecked(i == prompt.initial);
        // The option's index becomes its id, so checkedId() below is directly the answer.
        group.addButton(option, i);
        options->addWidget(option);
    }
    layout->addWidget(frame);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.exec();
    // The result of exec() is not used: however the dialog closes, the checked option counts.
    // checkedId() is -1 when nothing is checked, and the caller then gets its own initial value
    // back.
    return group.checkedId() < 0 ? prompt.initial : group.checkedId();
}

// The work runs off the window's thread, so it must not touch widgets. It learns of a cancel from
// the false its report returns and has to stop by itself; work that seldom reports is slow to
// cancel.
void QtPrompter::runWithProgress(const ProgressPrompt &prompt, const std::function<void(const ProgressReport &)> &work)
{
    // Work that ends within this time shows no window; until then the
    // window's thread waits without taking input, so nothing can start a
    // second command meanwhile.
    constexpr unsigned long QuietMilliseconds = 400;
    std::atomic<int> percent{0};
    std::atomic<bool> cancelled{false};
    // The lambda captures the work and both atomics by reference, so this function must not return
    // before the thread has ended.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        work([&](int reached) {
            percent.store(reached);
            return !cancelled.load();
        });
    }));
    worker->start();
    // True when the thread ended within the quiet time, so no dialog is built.
    if (worker->wait(QuietMilliseconds))
        return;

    QProgressDialog dialog(prompt.text, QStringLiteral("Cancel"), 0, 100, QApplication::activeWindow());
    dialog.setWindowTitle(prompt.title);
    dialog.setWindowModality(Qt::ApplicationModal);
    // Without this and the next setting, reaching 100 percent would reset and hide the dialog
    // while the work may still be finishing.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(0);
    QEventLoop loop;
    // The signal comes from the worker's thread and is queued to this one, so a finish just before
    // exec() still ends the loop.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    // Cancel hides the window; the work stops at its next report, which the
    // window's thread waits for below without taking input.
    QObject::connect(&dialog, &QProgressDialog::canceled, &loop, [&] {
        cancelled.store(true);
        loop.quit();
    });
    // The worker just stores its number; this timer carries it to the dialog on the window's
    // thread, ten times a second, however often the work reports.
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] { dialog.setValue(percent.load()); });
    dialog.show();
    poll.start();
    // The thread may have finished before the signal was connected, and the loop would then wait
    // for a signal already gone.
    if (!worker->isFinished())
        loop.exec();
    // Needed after a cancel above all: the worker still uses this function's locals, and
    // destroying a running QThread aborts the program.
    worker->wait();
}

void QtPrompter::printOptions()
{
    // Declared before the dialog, which works on it through a pointer and so must be destroyed
    // first.
    QPrinter printer;
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.exec();
}

} // namespace bvst
