#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace bvst::test {

// A small tmpfs mounted over a folder for one test, to run out of space on
// purpose. Mounting needs root (CAP_SYS_ADMIN): tests skip with the reason
// when it fails.
class SmallDisk {
public:
    explicit SmallDisk(const QString &folder, int kilobytes = 256) : folder_(folder)
    {
        QDir().mkpath(folder_);
        if (::geteuid() != 0) {
            reason_ = QStringLiteral("not running as root, so no small file system can be mounted");
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        if (::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs", 0, options.constData()) != 0) {
            reason_ = QStringLiteral("mounting a tmpfs failed: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return mounted_; }
    std::string reason() const { return reason_.toStdString(); }

    // Takes every free block, so the next write of any size fails.
    void fill() const
    {
        const QByteArray filler = QFile::encodeName(folder_ + QStringLiteral("/filler"));
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0)
            return;
        const QByteArray block(4096, 'x');
        while (::write(fd, block.constData(), static_cast<size_t>(block.size())) > 0) { }
        while (::write(fd, block.constData(), 1) > 0) { }
        ::close(fd);
    }

    // Takes every free block but `bytes` (in whole blocks), so that writes
    // of up to that much go through and the next one fails.
    void fillLeaving(qint64 bytes) const
    {
        const QString room = folder_ + QStringLiteral("/room");
        {
            QFile kept(room);
            if (!kept.open(QIODevice::WriteOnly) || kept.write(QByteArray(bytes, 'r')) != bytes)
                return;
        }
        fill();
        QFile::remove(room);
    }

private:
    QString folder_;
    QString reason_;
    bool mounted_ = false;
};

} // namespace bvst::test
