/*
 * Pure string rules for data-sheet names and addresses; nothing here touches the disk or the
 * network.
 */
#include "datasheet/DataSheetNames.h"

#include <QUrl>

namespace bvst::DataSheetNames {

QString withPdfExtension(const QString &fileName)
{
    if (fileName.endsWith(QStringLiteral("pdf"), Qt::CaseSensitive))
        return fileName;
    return fileName + QStringLiteral(".pdf");
}

QString cdPrintName(const QString &fileName)
{
    QString name = fileName;
    name.replace(QLatin1Char('_'), QLatin1Char('-'));
    return name;
}

QString cdDataSheetFolder(const QString &driveRoot)
{
    if (driveRoot.endsWith(QLatin1Char('/')))
        return driveRoot + QStringLiteral("datasheets");
    return driveRoot + QStringLiteral("/datasheets");
}

bool isSafeFileName(const QString &fileName)
{
    // Two dots are refused anywhere in the name, so "a..b.pdf" fails too, although it would not
    // leave its folder.
    if (fileName.isEmpty() || fileName.contains(QStringLiteral("..")))
        return false;
    if (fileName == QStringLiteral("."))
        return false;
    for (const QChar c : fileName) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

bool isWebAddress(const QString &address)
{
    // Strict parsing rejects a malformed address, where QUrl's default mode would try to repair
    // it.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QStringLiteral("http") || scheme == QStringLiteral("https");
}

QString fileNameOfAddress(const QString &address)
{
    if (!isWebAddress(address))
        return {};
    // Percent codes are decoded, so "a%20b.pdf" becomes "a b.pdf". Decoding can also bring in
    // control characters, so the result still has to pass isSafeFileName.
    return QUrl(address).fileName(QUrl::FullyDecoded);
}

// Without a "/" lastIndexOf gives -1, and mid(0) returns the whole text.
QString shownNameOfAddress(const QString &address) { return address.mid(address.lastIndexOf(QLatin1Char('/')) + 1); }

} // namespace bvst::DataSheetNames
