#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace bvst {

// Replaces a file so that it is always either the whole old file or the
// whole new one, and never reports success for data that did not reach the
// disk. Every file the program writes over (save files, the settings file,
// the suppressed warnings, downloaded data sheets) goes through here.
//
// The bytes go unbuffered into a temporary "<name>.saving-XXXXXX" beside the
// target; each write is checked, the temporary is synced and closed (a full
// disk or an I/O fault surfaces here, with the system's own reason), and
// only then renamed over the target; the folder is synced afterwards so a
// power cut keeps the new name. A temporary left by an interrupted earlier
// write of the same target is removed when the next write starts. A target
// that is a symbolic link is written through the link.
class AtomicFile {
public:
    explicit AtomicFile(const QString &target);
    ~AtomicFile(); // discards the temporary unless commit() succeeded
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    bool open();
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    bool commit();
    // Drops the temporary; the target stays as it was.
    void cancel();

    // "<target>: <reason>" for the first failure.
    QString errorString() const { return error_; }
    // How a failed write of a file is told: the file, then the system's
    // reason ("/home/ann/site.bvs: No space left on device"). Also for the
    // files the program writes by other means (a copy, SQLite's).
    static QString failure(const QString &file, const QString &reason);

    // The whole file at once.
    static bool replace(const QString &target, const QByteArray &bytes, QString *error = nullptr);

    // The marker in the temporary's name, for recognising leftovers.
    static QString temporaryInfix() { return QStringLiteral(".saving-"); }

    // For tests: runs after the temporary is complete and before the rename
    // (a test stands in a crash there).
    static void setBeforeRenameHook(std::function<void()> hook);

private:
    bool fail(const QString &reason);
    bool failErrno(int error);
    void removeStaleTemporaries() const;

    QString target_;
    QString temporary_;
    QString error_;
    int fd_ = -1;
    bool failed_ = false;
};

} // namespace bvst
