/*
 * Builds the new contents in a temporary file beside the target and puts them in place with one
 * rename. open() clears leftovers and creates the temporary, write() appends to it, opening it
 * first if need be, and commit() syncs, closes, renames and then syncs the folder. The steps share
 * the descriptor, the temporary's name and a failure flag: once a step has failed, later open,
 * write and commit calls refuse. The destructor cancels, which removes whatever temporary is still
 * named.
 */
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bvst {

namespace {

// Used both to make a suffix and to recognise one, so a changed length or alphabet leaves older
// leftovers unrecognised.
constexpr int SuffixLength = 6;
const char SuffixAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// One hook for the whole process, made on first use and read by the commit of every AtomicFile.
std::function<void()> &beforeRenameHook()
{
    static std::function<void()> hook;
    return hook;
}

QString randomSuffix()
{
    QString suffix;
    // The array's size counts its terminating zero, so one is taken off to draw only real
    // characters.
    for (int i = 0; i < SuffixLength; ++i)
        suffix += QLatin1Char(SuffixAlphabet[QRandomGenerator::global()->bounded(int(sizeof SuffixAlphabet - 1))]);
    return suffix;
}

bool isSuffix(const QString &text)
{
    if (text.size() != SuffixLength)
        return false;
    for (const QChar c : text) {
        // The range test comes first because toLatin1 gives 0 for characters beyond Latin-1, and
        // strchr finds a 0 at the alphabet's end.
        if (c.unicode() > 127 || !std::strchr(SuffixAlphabet, c.toLatin1()))
            return false;
    }
    return true;
}

// Makes sure a rename inside the folder survives a power cut. Best effort:
// the data itself is already synced, and some file systems refuse this.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The real file behind a chain of symbolic links, so writing replaces the
// file the link points at and keeps the link.
QString resolvedTarget(const QString &target)
{
    QFileInfo info(target);
    // The limit ends a circle of links. If the 16th step still lands on a link, the path is used
    // as given.
    for (int depth = 0; depth < 16 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? target : info.absoluteFilePath();
}

} // namespace

AtomicFile::AtomicFile(const QString &target) : target_(resolvedTarget(target)) { }

AtomicFile::~AtomicFile() { cancel(); }

void AtomicFile::setBeforeRenameHook(std::function<void()> hook) { beforeRenameHook() = std::move(hook); }

QString AtomicFile::failure(const QString &file, const QString &reason)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), reason);
}

bool AtomicFile::fail(const QString &reason)
{
    // Only the first reason is kept, as later failures may just follow from it. The result is
    // false so that callers can return it directly.
    if (!failed_)
        error_ = failure(target_, reason);
    failed_ = true;
    return false;
}

bool AtomicFile::failErrno(int error) { return fail(qt_error_string(error)); }

void AtomicFile::removeStaleTemporaries() const
{
    const QFileInfo info(target_);
    const QString prefix = info.fileName() + temporaryInfix();
    const QDir folder = info.dir();
    // Compared by hand: a target name may hold characters a name filter reads as wildcards.
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // The suffix must match too: for "site.bvs", a user's own "site.bvs.saving-old" stays,
        // since "old" has three characters, not six.
        if (name.startsWith(prefix) && isSuffix(name.mid(prefix.size())))
            QFile::remove(folder.filePath(name));
    }
}

bool AtomicFile::open()
{
    if (fd_ >= 0 || failed_)
        return !failed_;
    const QFileInfo info(target_);
    // Refused before any data is written; otherwise only the final rename would fail.
    if (info.isDir())
        return fail(qt_error_string(EISDIR));
    removeStaleTemporaries();
    struct stat existing { };
    const bool replacing = ::stat(QFile::encodeName(target_).constData(), &existing) == 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_ = target_ + temporaryInfix() + randomSuffix();
        // O_EXCL refuses a name already taken, so no existing file is overwritten; that case draws
        // another suffix, while other errors end the loop.
        fd_ = ::open(QFile::encodeName(temporary_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0 || errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        // Saved before other calls can change errno. The name is cleared so that cancel() does not
        // remove a file this object never created.
        const int error = errno;
        temporary_.clear();
        return failErrno(error);
    }
    // The new file keeps the permissions of the one it replaces.
    if (replacing)
        ::fchmod(fd_, existing.st_mode & 07777);
    return true;
}

bool AtomicFile::write(const char *data, qint64 size)
{
    if (failed_ || (fd_ < 0 && !open()))
        return false;
    // The system may take fewer bytes than asked: if 4096 of 10000 go through, the next round
    // writes the remaining 5904.
    while (size > 0) {
        const ssize_t written = ::write(fd_, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return failErrno(errno);
        }
        // Without this, a write that takes nothing would repeat forever.
        if (written == 0)
            return failErrno(ENOSPC);
        data += written;
        size -= written;
    }
    return true;
}

bool AtomicFile::commit()
{
    // A commit with nothing written still opens the temporary, so the target becomes an empty
    // file.
    if (failed_ || (fd_ < 0 && !open())) {
        cancel();
        return false;
    }
    // Delayed allocation and network file systems report a full disk or a
    // write fault only here.
    if (::fsync(fd_) != 0) {
        failErrno(errno);
        cancel();
        return false;
    }
    const int fd = fd_;
    // Forgotten before the close, so that cancel() cannot close the same number again after a
    // failed close.
    fd_ = -1;
    if (::close(fd) != 0) {
        failErrno(errno);
        cancel();
        return false;
    }
    if (const auto &hook = beforeRenameHook())
        hook();
    if (::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(target_).constData()) != 0) {
        failErrno(errno);
        cancel();
        return false;
    }
    // The temporary's name is gone after the rename, so the destructor has nothing left to remove.
    temporary_.clear();
    syncFolder(QFileInfo(target_).absolutePath());
    return true;
}

void AtomicFile::cancel()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.isEmpty()) {
        ::unlink(QFile::encodeName(temporary_).constData());
        temporary_.clear();
    }
}

bool AtomicFile::replace(const QString &target, const QByteArray &bytes, QString *error)
{
    AtomicFile file(target);
    if (file.open() && file.write(bytes) && file.commit())
        return true;
    // Left untouched on success, and may be null when the caller needs no reason.
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace bvst
