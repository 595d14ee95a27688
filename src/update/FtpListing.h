#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace bvst {

// Windows-style attribute bits, as the listing reports them to its callers.
inline constexpr quint32 FtpAttributeDirectory = 0x10;
inline constexpr quint32 FtpAttributeNormal = 0x80;

// Hands out keys that were never handed out before, ignoring letter case:
// "a_b", "A_B" and "a_b" in turn give "a_b", "A_B000001" and "a_b000002".
class FtpUniqueKey {
public:
    void clear();
    QString uniqueKey(const QString &text);

private:
    QSet<QString> issued_; // folded to lower case
};

// One entry of a directory listing.
class FtpFile {
public:
    FtpFile(const QDateTime &date, quint32 sizeHigh, quint32 sizeLow, const QString &name, quint32 attributes);

    QString path() const { return QString(); } // the listing never sets it
    quint32 attributes() const { return attributes_; }
    QString fileName() const { return fileName_; }
    bool isDirectory() const { return (attributes_ & FtpAttributeDirectory) != 0; }
    double fileSize() const;
    QString fileSizeText() const;
    QDateTime fileDate() const { return fileDate_; }

private:
    QDateTime fileDate_;
    quint32 sizeHigh_ = 0;
    quint32 sizeLow_ = 0;
    QString fileName_;
    quint32 attributes_ = 0;
};

// The entries of the last listing, in the server's order, each under a key
// made from its name (blanks become "_") that is unique regardless of case.
class FtpFiles {
public:
    const FtpFile &add(const QDateTime &date, quint32 sizeHigh, quint32 sizeLow, const QString &name,
                       quint32 attributes);
    int count() const { return static_cast<int>(entries_.size()); }
    // Position counted from 1; nothing outside 1..count.
    const FtpFile *item(int position) const;
    // The entry filed under the key (letter case ignored), or nothing.
    const FtpFile *item(const QString &key) const;
    // The first entry whose name equals the text exactly.
    const FtpFile *named(const QString &name) const;
    void clear();

    QList<FtpFile>::const_iterator begin() const { return entries_.cbegin(); }
    QList<FtpFile>::const_iterator end() const { return entries_.cend(); }

private:
    QList<FtpFile> entries_;
    QStringList keys_;
    FtpUniqueKey keyMaker_;
};

// A byte count the way a file manager writes it: "452 bytes", "2.44 KB",
// "15.0 MB", three significant digits, cut rather than rounded.
QString formatByteSize(quint64 bytes);

// One parsed line of a server's directory listing.
struct FtpListingEntry {
    QString name;
    quint64 size = 0;
    QDateTime modified; // to the second where the format gives seconds
    bool directory = false;
};

// Reads a machine listing (MLSD) line: "type=file;size=2500;modify=20150302140509; name".
// Entries for the folder itself and its parent give nothing.
std::optional<FtpListingEntry> parseMachineListingLine(const QString &line);
// Reads a LIST line in the Unix "ls -l" form or the MS-DOS form
// ("03-02-15  02:05PM  <DIR>  name"). Names keep their inner blanks. A date
// without a year is taken in the year that puts it not after `now`.
std::optional<FtpListingEntry> parseListLine(const QString &line, const QDateTime &now);

// True when a server-style pattern ("*" and "?" wildcards) matches the name;
// an empty pattern, "*" and "*.*" match everything.
bool ftpPatternMatches(const QString &pattern, const QString &name);

} // namespace bvst
