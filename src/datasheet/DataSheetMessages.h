/*
 * Keeps the user-visible wording for data sheets in one place, as fixed texts and as small
 * functions that put a path, name or reason into a sentence. The functions only join strings: they
 * show nothing and check nothing, so the caller picks the title and icon and passes values that
 * are ready to be read. Texts ending in "Printing cancelled" belong to problems that stop a whole
 * print run, and those ending in "Printing will now resume." to problems with one file.
 */
#pragma once

#include <QString>
#include <QStringList>

namespace bvst {

// The texts and titles of the boxes that viewing, printing and downloading
// data sheets show; tests compare against them.
namespace DataSheetMessages {

// As inline variables these constants are one object shared by the whole program, however many
// source files include the header.
inline const QString errorTitle = QStringLiteral("Error");
inline const QString problemTitle = QStringLiteral("Problem");
inline const QString printErrorTitle = QStringLiteral("Print Error");
inline const QString downloadQuestionTitle = QStringLiteral("Download Data Sheet");
inline const QString downloadErrorTitle = QStringLiteral("Download Error");
inline const QString downloadAllQuestionTitle = QStringLiteral("Download Data Sheets");

// The download window shows this once per run when at least one of its items has a blank address,
// before the first transfer starts.
inline const QString unavailable = QStringLiteral(
    "Cannot find selected data sheet. URL must have been changed or data sheet is no longer available. "
    "Please use the Provide Feedback/Report Problems feature under the Help menu to notify technical support.");
inline const QString viewNeedsInternet = QStringLiteral("An internet connection is needed to view this data sheet.");
inline const QString printNeedsInternet = QStringLiteral(
    "Cannot print file. This file does not exist on the hard drive and must be downloaded before it can be "
    "printed. Connect to the internet and then try again.");
inline const QString askDownload =
    QStringLiteral("In order to print this data sheet it needs to be downloaded from the internet. "
                   "Do you wish to download this data sheet?");
inline const QString noneSelected = QStringLiteral("Cannot Print. There are no data sheets selected.");
inline const QString askDownloadAll = QStringLiteral(
    "In order to print all selected data sheets some of the data sheets need to be downloaded from the internet. "
    "Do you wish to download these data sheets?");
inline const QString downloadAllNeedsInternet =
    QStringLiteral("An internet connection is needed to download data sheets.");
// DataSheetPrinter shows this text or the next one before it touches the first file, and its
// report then comes back with cancelled set.
inline const QString noPrintProgram =
    QStringLiteral("The print command lp could not be found on this computer. Printing cancelled");
inline const QString noPrinter = QStringLiteral("No printer is available on this computer. Printing cancelled");

inline QString missingFile(const QString &path)
{
    return QStringLiteral("Cannot find ") + path
        + QStringLiteral(". Please report this error by using the Provide Feedback / Report Problems link in the "
                         "help menu. Make sure to include the file path. Printing will now resume.");
}

// A path of "/tmp/a.pdf" with the reason "exit status 1" gives "The printer did not accept
// /tmp/a.pdf (exit status 1). Printing will now resume." With an empty reason the brackets are
// left out as well.
inline QString printFailed(const QString &path, const QString &reason)
{
    QString text = QStringLiteral("The printer did not accept ") + path;
    if (!reason.isEmpty())
        text += QStringLiteral(" (") + reason + QLatin1Char(')');
    return text + QStringLiteral(". Printing will now resume.");
}

inline QString downloadFailed(const QString &shownName)
{
    return QStringLiteral("There has been an error while attempting to download ") + shownName
        + QStringLiteral(". If this problem persists please report this error using Provide Feedback/Problems "
                         "under the help menu. Be sure to include the file name in the message.");
}

// The download arrived but the cache could not take it (a full disk, a
// folder without write permission): the reason is the file system's.
inline QString notSaved(const QString &shownName, const QString &reason)
{
    return QStringLiteral("The data sheet ") + shownName + QStringLiteral(" could not be saved on this computer: ")
        + reason;
}

// The name is put in quotation marks because it may hold blanks or odd characters that would
// otherwise blend into the sentence.
inline QString unusableName(const QString &name)
{
    return QStringLiteral("The data sheet name \"") + name
        + QStringLiteral("\" cannot be used as a file name. The data sheet is not downloaded.");
}

// A data sheet the desktop could not show: what failed, and what to do.
inline const QString viewTitle = QStringLiteral("Data Sheet");
// Has no closing full stop, unlike the other sentences. It is handed to DesktopOpener::tellUser
// together with showFileYourself or showPageYourself, which carry the advice.
inline QString notShown(const QString &name)
{
    return QStringLiteral("The data sheet ") + name + QStringLiteral(" could not be shown");
}
inline QString showFileYourself(const QString &path)
{
    return QStringLiteral("Install a program that shows PDF files (or make one the default for them) and try "
                          "again, or open the file yourself: ")
        + path;
}
inline QString showPageYourself(const QString &address)
{
    return QStringLiteral("Open the address in a web browser: ") + address;
}

// The sheets of a print run that can be neither found nor downloaded.
inline QString notPrintable(const QStringList &names)
{
    // Puts one name on each line below a blank line. An empty list still yields the opening
    // sentence, so the caller has to make sure there are names to report.
    return QStringLiteral("These data sheets are not on this computer and cannot be downloaded, so they are not "
                          "printed:\n\n")
        + names.join(QLatin1Char('\n'));
}

} // namespace DataSheetMessages
} // namespace bvst
