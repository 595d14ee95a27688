/*
 * Small helpers for checking files and text and for asking Linux about its mounts and routes. The
 * system questions are answered by reading text tables under /proc and splitting them into fields;
 * no device is opened and no network traffic is sent. A table that cannot be read counts as empty,
 * so the answer is then "NONE" or false.
 */
#include "platform/Utilities.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace bvst::Utilities {

namespace {

QString readSmallFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

// /proc/mounts writes blanks and tabs in paths as octal escapes ("\040").
QString unescapeMountPath(const QString &field)
{
    QString result;
    for (int i = 0; i < field.size(); ++i) {
        // Needs three characters after the backslash. "\040" gives code 32, a blank; i moves on by
        // 3 and the loop's own step passes the fourth character.
        if (field[i] == QLatin1Char('\\') && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                result += QChar(code);
                i += 3;
                continue;
            }
        }
        result += field[i];
    }
    return result;
}

} // namespace

bool fileExists(const QString &path) { return !path.isEmpty() && QFileInfo::exists(path); }

bool isAllDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        // Compares with the ASCII digits, so digits of other scripts, which QChar::isDigit()
        // accepts, are refused.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QStringList cdRomDrives(const QString &mountsText)
{
    const QString text = mountsText.isEmpty() ? readSmallFile(QStringLiteral("/proc/mounts")) : mountsText;
    QStringList drives;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A line holds the device, the mount point and the file system type, in that order.
        if (fields.size() < 3)
            continue;
        const QString &type = fields.at(2);
        // Unescaped only after the split, since a blank in the path would otherwise have broken it
        // into two fields.
        if (type == QStringLiteral("iso9660") || type == QStringLiteral("udf"))
            drives << unescapeMountPath(fields.at(1));
    }
    // Callers get at least one entry, so they must compare with "NONE" rather than test for an
    // empty list.
    if (drives.isEmpty())
        drives << QStringLiteral("NONE");
    return drives;
}

bool isInternetConnected()
{
    // A default route (destination 00000000) on an interface that is up.
    const QString routes = readSmallFile(QStringLiteral("/proc/net/route"));
    const QStringList lines = routes.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Starts at 1 because the first line holds the column headings.
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // The fourth field is the route's flags in hexadecimal, whose lowest bit means "up":
        // "0003" passes, "0002" does not.
        if (fields.size() > 3 && fields.at(1) == QStringLiteral("00000000") && (fields.at(3).toInt(nullptr, 16) & 1))
            return true;
    }
    const QString routes6 = readSmallFile(QStringLiteral("/proc/net/ipv6_route"));
    for (const QString &line : routes6.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // IPv6 destinations are 32 hexadecimal digits, and the tenth field names the interface.
        // Loopback is left out because a route on it does not lead off the machine.
        if (fields.size() >= 10 && fields.at(0) == QString(32, QLatin1Char('0'))
            && fields.at(9) != QStringLiteral("lo"))
            return true;
    }
    return false;
}

} // namespace bvst::Utilities
