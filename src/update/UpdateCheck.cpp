/*
 * Finds out whether newer program files are published, and puts an updater downloaded by an
 * earlier run in place. checkForUpdates() fetches the published manifest over https or FTP into
 * the per-user folder, lets compareManifests() judge it against the installed one, and turns the
 * decision into an outcome that UpdateTexts puts into words. The manifest left on disk links one
 * run to the next: handOverDownloadedUpdater() takes the expected hash from it, so it has to run
 * before another checkForUpdates() deletes or replaces that manifest.
 */
#include "update/UpdateCheck.h"

#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/ProcessLauncher.h"
#include "platform/Settings.h"
#include "platform/WebDownload.h"
#include "update/FtpClient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

namespace bvst {

namespace {

// Also the key that unscrambles the FTP password in downloadManifest(), so a password kept in the
// settings file reads correctly only while this text stays the same.
const QString ApplicationTitle = QStringLiteral("BVST");
const QString UpdaterName = QStringLiteral("Update.exe");

QString setting(const char *key)
{
    const QString value = Settings::read(Settings::ProgramOptions, QString::fromLatin1(key));
    return value == Settings::Missing ? QString() : value;
}

// Shifts every character by the key's codes, in the single-byte code page
// the settings file was written in.
QString shiftText(const QString &text, const QString &key, int direction)
{
    // An empty key has no code to shift by, and the modulo by its size below would divide by zero.
    if (key.isEmpty())
        return text;
    const QByteArray bytes = text.toLatin1();
    const QByteArray keyBytes = key.toLatin1();
    QByteArray result(bytes.size(), '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Position i + 1 (counted from 1) pairs with key position ((i + 1) mod L) + 1.
        const auto keyCode = static_cast<unsigned char>(keyBytes.at((i + 1) % keyBytes.size()));
        const auto code = static_cast<unsigned char>(bytes.at(i));
        // With the key "BVST" the first character pairs with "V" (86): encrypting "a" (97) gives
        // 183, and decrypting 183 gives 97 again. Adding 256 keeps the sum from going negative,
        // where % would leave a negative remainder: 10 - 86 + 256 is 180.
        result[i] = static_cast<char>((code + direction * keyCode + 256) % 256);
    }
    return QString::fromLatin1(result);
}

UpdateCheckResult result(UpdateCheckOutcome outcome, const QString &reason = QString())
{
    UpdateCheckResult r;
    r.outcome = outcome;
    r.reason = reason;
    return r;
}

// Interrupts the client once the user cancels, until the returned thread
// ends. The client's events let a cancel in while it waits on the server,
// but a TLS handshake waits without them, so this looks from a thread of
// its own, ten times a second.
std::jthread interruptOnCancel(const std::atomic<bool> &cancelled, FtpClient &client)
{
    // The lambda holds references, so the flag and the client must both outlive the returned
    // thread. Destroying the jthread requests the stop and then joins, so the caller needs no call
    // of its own to end the watch.
    return std::jthread([&cancelled, &client](const std::stop_token &stop) {
        std::mutex mutex;
        std::condition_variable_any wake; // woken only by the end of the watch
        std::unique_lock lock(mutex);
        while (!stop.stop_requested()) {
            // Nothing notifies on a cancel, so the flag is seen when a 100 ms wait runs out, while
            // a stop request ends the wait at once. The result is the flag's own value: true
            // interrupts the client once and ends the watch, false goes back to the loop
            // condition.
            if (wake.wait_for(lock, stop, std::chrono::milliseconds(100), [&cancelled] { return cancelled.load(); })) {
                client.interrupt();
                return;
            }
        }
    });
}

// Fetches the published manifest over FTP: encrypted unless the settings
// turned that off, and then still encrypted when the server offers it.
bool downloadManifest(const UpdateServerSettings &settings, const QString &target, const std::atomic<bool> &cancelled,
                      const UpdateCheckHooks &hooks, bool *wasCancelled, FtpFailure *failure)
{
    FtpClient client;
    // Declared after the client and so destroyed before it: the watch has ended by the time the
    // client goes.
    const std::jthread watch = interruptOnCancel(cancelled, client);
    FtpEvents events;
    // The caller's hook runs first, so a cancel it lets in is seen by the test right after it and
    // does not wait for the next call.
    events.betweenBlocks = [&client, &cancelled, &hooks] {
        if (hooks.betweenBlocks)
            hooks.betweenBlocks();
        if (cancelled.load())
            client.setCancelTransfer(true);
    };
    events.whileWaiting = events.betweenBlocks;
    client.setEvents(events);
    client.setSecurity(settings.requireTls ? FtpSecurity::TlsRequired : FtpSecurity::TlsWhenOffered);
    client.setExtraCertificates(settings.extraCertificates);
    client.setMaximumDownloadBytes(InputLimits::MaxManifestBytes);
    client.setPort(settings.port);
    // Each step runs only if the ones before it succeeded. The comma expression makes
    // setTransferType() count as a success, so that it can stand in the chain. The security
    // settings above come first because the log-in here already sends the password.
    const bool ok = client.connect(settings.host, settings.user,
                                   decryptText(settings.scrambledPassword, ApplicationTitle), QString())
        && (client.setTransferType(FtpClient::TransferType::Binary), true)
        && client.changeDir(UpdatePaths::RemoteFolder) && client.downloadFile(UpdatePaths::RemoteFile, target);
    *wasCancelled = cancelled.load();
    *failure = ok ? FtpFailure::None : client.lastFailure();
    client.closeConnection();
    return ok;
}

bool isWebAddress(const QString &host) { return host.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive); }

// Fetches the published manifest from a web folder, through the program's
// one web download (https only, size-capped, written whole or not at all).
bool downloadManifestFromWeb(const UpdateServerSettings &settings, const QString &target,
                             const std::atomic<bool> &cancelled, bool *wasCancelled)
{
    // This route takes no hooks, so betweenBlocks is not called during a web download; a cancel
    // reaches it through the flag alone.
    WebDownloadRequest request;
    QString folder = settings.host;
    // The parts are joined with exactly one slash: a folder ending in "BVST//" is cut to "BVST"
    // and becomes "BVST/Update.xml".
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    request.address = folder + QLatin1Char('/') + UpdatePaths::RemoteFile;
    request.targetPath = target;
    request.schemes = "https";
    request.agent = "BVST updates";
    request.maximumBytes = InputLimits::MaxManifestBytes;
    const WebDownloadResult result = downloadToFile(request, {}, cancelled);
    *wasCancelled = cancelled.load();
    return result.saved();
}

} // namespace

UpdateServerSettings UpdateServerSettings::read()
{
    // The port is not among the settings read here, so it keeps its default of 0.
    UpdateServerSettings settings;
    settings.host = setting("UpdateHost");
    settings.user = setting("UpdateUser");
    settings.scrambledPassword = setting("UpdatePassword");
    settings.webSite = setting("UpdateWebSite");
    settings.requireTls =
        setting("UpdateRequireTls").trimmed().compare(QStringLiteral("False"), Qt::CaseInsensitive) != 0;
    settings.extraCertificates = setting("UpdateCertificates");
    return settings;
}

QString decryptText(const QString &text, const QString &key) { return shiftText(text, key, -1); }
QString encryptText(const QString &text, const QString &key) { return shiftText(text, key, +1); }

namespace UpdatePaths {
QString downloadFolder(const QString &userDataFolder) { return userDataFolder + QStringLiteral("/Update"); }
QString downloadedManifest(const QString &userDataFolder)
{
    return downloadFolder(userDataFolder) + QStringLiteral("/Update.xml");
}
QString installedManifest() { return Folders::resolveProgramPath(QStringLiteral("Update/Version.xml")); }
QString updater() { return Folders::resolveProgramPath(UpdaterName); }
} // namespace UpdatePaths

UpdateCheckResult checkForUpdates(const UpdateServerSettings &settings, const QString &userDataFolder,
                                  const std::atomic<bool> &cancelled, const UpdateCheckHooks &hooks)
{
    if (hooks.isOnline && !hooks.isOnline())
        return result(UpdateCheckOutcome::NoConnection);
    QDir().mkpath(UpdatePaths::downloadFolder(userDataFolder)); // a failure shows up as a failed download
    const QString manifest = UpdatePaths::downloadedManifest(userDataFolder);
    // An earlier run's manifest goes before the host is even looked at, so that neither the
    // comparison below nor a later hand-over works with old data.
    QFile::remove(manifest);
    if (settings.host.isEmpty())
        return result(UpdateCheckOutcome::NoCommunication, QStringLiteral("no update server is set"));

    bool wasCancelled = false;
    FtpFailure failure = FtpFailure::None;
    const bool downloaded = isWebAddress(settings.host)
        ? downloadManifestFromWeb(settings, manifest, cancelled, &wasCancelled)
        : downloadManifest(settings, manifest, cancelled, hooks, &wasCancelled, &failure);
    // Tested before the download's result, because a cancel that stopped the download would
    // otherwise be reported as a server problem. A cancel that comes just after a complete
    // download counts as well.
    if (wasCancelled)
        return result(UpdateCheckOutcome::Cancelled);
    if (!downloaded) {
        UpdateCheckResult r = result(UpdateCheckOutcome::NoCommunication);
        r.serverFailure = failure;
        return r;
    }

    const UpdateComparison comparison = compareManifests(UpdatePaths::installedManifest(), manifest);
    // Starts out as CheckFailed, the default of its type, so a decision without a case here would
    // not pass for "up to date".
    UpdateCheckResult r;
    switch (comparison.decision) {
    case UpdateDecision::UpToDate:
        QFile::remove(manifest);
        r.outcome = UpdateCheckOutcome::UpToDate;
        break;
    case UpdateDecision::FullDownload:
        r.outcome = UpdateCheckOutcome::FullDownload;
        break;
    case UpdateDecision::FilesToInstall:
        r.outcome = UpdateCheckOutcome::FilesToInstall;
        r.fileList = comparison.fileList;
        break;
    case UpdateDecision::CheckFailed:
        r.outcome = UpdateCheckOutcome::CheckFailed;
        r.reason = comparison.reason;
        break;
    }
    return r;
}

namespace UpdateTexts {
QString noConnection()
{
    return QStringLiteral("An internet connection is needed to update Brenvale Zoredoduv Tool. Connect to the "
                          "internet before attempting to update the program.");
}
QString noCommunication(FtpFailure why)
{
    const QString cannot = QStringLiteral("Cannot communicate with Update Server.");
    switch (why) {
    case FtpFailure::Unreachable:
        return cannot + QStringLiteral(" The server cannot be reached. Try back later to search for updates.");
    case FtpFailure::NoEncryption:
        // The advice names the key and the value that UpdateServerSettings::read() tests for, so
        // the two have to change together.
        return cannot
            + QStringLiteral(" The server does not offer an encrypted connection, so it was not used. To allow a "
                             "server without encryption, set UpdateRequireTls=False under \"Program Options\" in "
                             "\"ProgramSettings.ini\".");
    case FtpFailure::CertificateRefused:
        return cannot + QStringLiteral(" The server's certificate is not trusted, so the server was not used.");
    case FtpFailure::UnencryptedData:
        return cannot + QStringLiteral(" The server sent the update information unencrypted, so it was not used.");
    case FtpFailure::None:
    case FtpFailure::Other:
        break;
    }
    return cannot + QStringLiteral(" Try back later to search for updates.");
}
QString checkFailed(const QString &reason)
{
    return QStringLiteral("The update information could not be read, so no updates were installed. %1").arg(reason);
}
QString outcome(const UpdateCheckResult &result, const QString &webSite)
{
    switch (result.outcome) {
    case UpdateCheckOutcome::UpToDate:
        return QStringLiteral("There are no updates currently available for Brenvale Zoredoduv Tool. Program is up "
                              "to date!");
    case UpdateCheckOutcome::FullDownload:
        return QStringLiteral("There is a new version of Brenvale Zoredoduv Tool available for download at ") + webSite
            + QStringLiteral(". Click OK to download the latest version.");
    case UpdateCheckOutcome::FilesToInstall:
        return QStringLiteral("There are updates available for Brenvale Zoredoduv Tool. Brenvale Configuration Tool "
                              "will have to close to download and install these updates. Click OK to update.");
    case UpdateCheckOutcome::CheckFailed:
        return checkFailed(result.reason);
    case UpdateCheckOutcome::NoConnection:
        return noConnection();
    case UpdateCheckOutcome::NoCommunication:
        return noCommunication(result.serverFailure);
    case UpdateCheckOutcome::Cancelled:
        break;
    }
    return QString();
}
} // namespace UpdateTexts

bool launchUpdater(const QString &fileList, QString *error)
{
    const QString updater = UpdatePaths::updater();
    if (!QFileInfo(updater).isFile()) {
        if (error)
            *error = QStringLiteral("%1 was not found.").arg(QDir::toNativeSeparators(updater));
        return false;
    }
    return ProcessLauncher::startDetached(updater, {fileList}, QDir::rootPath(), error);
}

// Goes from test to test and writes nothing until all have passed; until then each early return
// leaves the download and the installed updater as they were.
UpdaterHandOver handOverDownloadedUpdater(const QString &userDataFolder, const QString &programFolder)
{
    const QString download = UpdatePaths::downloadFolder(userDataFolder) + QLatin1Char('/') + UpdaterName;
    if (!QFileInfo(download).isFile())
        return UpdaterHandOver::NothingDownloaded;
    // A missing or unreadable manifest ends here too, since listedSha256() gives nothing for it,
    // just as for a missing hash.
    const std::optional<QString> listed = listedSha256(UpdatePaths::downloadedManifest(userDataFolder), UpdaterName);
    if (!listed)
        return UpdaterHandOver::NoListedHash;

    QFile file(download);
    if (!file.open(QIODevice::ReadOnly))
        return UpdaterHandOver::CopyFailed;
    // The whole file is held in memory, so the bytes hashed are the very bytes written below, even
    // if the file on disk changes in between.
    const QByteArray content = file.readAll();
    file.close();
    // toHex() writes lower case and listedSha256() lowers the listed hash, so a plain comparison
    // is enough.
    if (QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()) != *listed)
        return UpdaterHandOver::HashMismatch;
    const QFileInfo folder(programFolder);
    if (!folder.isDir() || !folder.isWritable())
        return UpdaterHandOver::FolderNotWritable;

    const QString target = Folders::resolveIn(programFolder, UpdaterName);
    if (target.isEmpty())
        return UpdaterHandOver::CopyFailed;
    if (!AtomicFile::replace(target, content))
        return UpdaterHandOver::CopyFailed;
    QFile::setPermissions(target,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                              | QFileDevice::ExeOther);
    // Removed last: until the copy is in place the download stays for another try, and afterwards
    // the next hand-over finds nothing to do.
    QFile::remove(download);
    return UpdaterHandOver::Installed;
}

} // namespace bvst
