#pragma once

#include "update/FtpClient.h"
#include "update/UpdateManifest.h"

#include <QString>

#include <atomic>
#include <functional>

namespace bvst {

// Where the update server is, read from "Program Options" of the settings
// file. The program has no built-in values: with no host the check fails.
struct UpdateServerSettings {
    // The FTP server's host name; or an https address of the folder that
    // holds "Update.xml", fetched over the web instead.
    QString host;
    quint16 port = 0; // 0: the FTP port 21
    QString user;
    QString scrambledPassword; // as the settings file keeps it; unscrambled only to log in
    QString webSite;
    // An FTP server must encrypt (AUTH TLS) before the user name and password
    // are sent and the manifest, with the SHA-256 that vouches for the
    // updater, is fetched. "UpdateRequireTls" = "False" (and only that) lets
    // a user turn it off; missing or anything else keeps it on.
    bool requireTls = true;
    QString extraCertificates; // "UpdateCertificates": a PEM file to trust instead of the system's

    static UpdateServerSettings read();
};

// The password form of the settings file: each character lowered by the code
// of a key character (the key taken from its second character on, wrapping
// round), modulo 256. An empty key leaves the text as it is.
QString decryptText(const QString &text, const QString &key);
QString encryptText(const QString &text, const QString &key);

enum class UpdateCheckOutcome {
    NoConnection,    // no network route
    NoCommunication, // log-in, folder or download failed
    Cancelled,       // the user closed the dialog
    UpToDate,
    FullDownload,
    FilesToInstall,
    CheckFailed, // the manifests could not be read or compared; `reason` says why
};

struct UpdateCheckResult {
    UpdateCheckOutcome outcome = UpdateCheckOutcome::CheckFailed;
    QString fileList;
    QString reason;
    FtpFailure serverFailure = FtpFailure::None; // with NoCommunication: why the server was not used, when known
};

// Fixed places of the update.
namespace UpdatePaths {
inline const QString RemoteFolder = QStringLiteral("httpdocs/toolsupdate/BVST");
inline const QString RemoteFile = QStringLiteral("Update.xml");
QString downloadFolder(const QString &userDataFolder);     // <data>/Update
QString downloadedManifest(const QString &userDataFolder); // <data>/Update/Update.xml
QString installedManifest();                               // <program>/Update/Version.xml
QString updater();                                         // <program>/Update.exe
} // namespace UpdatePaths

struct UpdateCheckHooks {
    std::function<bool()> isOnline; // default: a network route exists
    // Called between blocks of the download, and at least once a second
    // while connecting and logging in (on the checking thread).
    std::function<void()> betweenBlocks;
};

// The whole check: fetch the published manifest into the per-user folder,
// compare it with the installed one, and say what was found. Blocks; the
// update dialog runs it off the GUI thread. `cancelled` stops it within a
// second, whether it is connecting, logging in (a TLS handshake included) or downloading. The downloaded manifest is
// removed before the check and after an up-to-date outcome, and kept otherwise (the start-up's hand-over reads it).
UpdateCheckResult checkForUpdates(const UpdateServerSettings &settings, const QString &userDataFolder,
                                  const std::atomic<bool> &cancelled, const UpdateCheckHooks &hooks = {});

// The texts the update dialog shows.
namespace UpdateTexts {
QString noConnection();
QString noCommunication(FtpFailure why = FtpFailure::None);
QString outcome(const UpdateCheckResult &result, const QString &webSite);
QString checkFailed(const QString &reason);
} // namespace UpdateTexts

// Starts the updater with the file list as its one argument (no shell ever
// parses it). False, with the reason, when it could not be started.
bool launchUpdater(const QString &fileList, QString *error = nullptr);

// What the start-up's hand-over of a downloaded updater did.
enum class UpdaterHandOver {
    NothingDownloaded, // no <data>/Update/Update.exe
    Installed,         // copied over the program's own and the download removed
    NoListedHash,      // the kept manifest lists no SHA-256 for it: left alone
    HashMismatch,      // the file is not the one the manifest lists: left alone
    FolderNotWritable, // the program folder cannot take it: left alone
    CopyFailed,        // writing the copy failed: the old updater stays, the download is left alone
};

// Installs an updater that an earlier run downloaded into the per-user
// folder over the program folder's "Update.exe", but only when its SHA-256
// equals what the downloaded manifest lists for "Update.exe" and the program
// folder is writable. The copy is written beside the target and renamed in.
UpdaterHandOver handOverDownloadedUpdater(const QString &userDataFolder, const QString &programFolder);

} // namespace bvst
