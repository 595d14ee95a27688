/*
 * Turns the text lines of FTP directory listings into entries and keeps the files found for lookup
 * by position, key or name. MLSD lines have a parser of their own; a LIST line is tried as a Unix
 * line first and as a DOS line second. A line that does not fit yields no value instead of an
 * error, so callers can skip it. FtpFiles holds entries and keys in two parallel lists, with a key
 * maker that keeps the keys distinct. Size formatting and wildcard matching are independent
 * helpers.
 */
#include "update/FtpListing.h"

#include <QRegularExpression>

#include <array>

namespace bvst {

namespace {

// Keeps only what stands before the first NUL; text without one is returned whole.
QString cutAtNul(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

// The position gives the month number, so the order matters. The names must stay in lower case,
// because monthNumber folds only its input.
const std::array<QString, 12> monthNames = {QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                                            QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
                                            QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
                                            QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};

// Compares the first three letters in any case, so "June" gives 6. An unknown name gives 0, which
// parseUnixLine rejects.
int monthNumber(const QString &name)
{
    const QString folded = name.left(3).toLower();
    for (std::size_t i = 0; i < monthNames.size(); ++i) {
        if (monthNames[i] == folded)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

// For "-rw-r--r-- 1 ftp ftp 1024 Jan 5 12:30 a b.txt" the captures are "-", "1024", "Jan", "5",
// "12:30" and "a b.txt". The group column may be missing. Just one blank is taken before the name,
// so further leading blanks stay part of it.
std::optional<FtpListingEntry> parseUnixLine(const QString &line, const QDateTime &now)
{
    // perms links owner group size month day year-or-time name
    static const QRegularExpression form(QStringLiteral(
        R"(^([dlbcps-])[rwxsStT-]{9}\S*\s+\d+\s+\S+\s+(?:\S+\s+)?(\d+)\s+([A-Za-z]{3})\s+(\d{1,2})\s+(\d{4}|\d{1,2}:\d{2})\s(.+)$)"));
    const QRegularExpressionMatch match = form.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    FtpListingEntry entry;
    entry.directory = match.captured(1) == QStringLiteral("d");
    bool ok = false;
    entry.size = match.captured(2).toULongLong(&ok);
    // The pattern admits digits only, so this catches numbers too large for 64 bits.
    if (!ok)
        return std::nullopt;
    const int month = monthNumber(match.captured(3));
    const int day = match.captured(4).toInt();
    const QString yearOrTime = match.captured(5);
    QTime time(0, 0);
    int year = 0;
    if (yearOrTime.contains(QLatin1Char(':'))) {
        // Pads "9:05" to "09:05", since the HH format wants two digits.
        time = QTime::fromString(yearOrTime.rightJustified(5, QLatin1Char('0')), QStringLiteral("HH:mm"));
        year = now.date().year();
        // A line with a time carries no year. Read on 10 January 2024, "Dec 28" would lie ahead,
        // so it becomes 28 December 2023. Only dates are compared, so a later time today keeps
        // this year.
        if (QDate(year, month, day) > now.date())
            --year;
    } else {
        year = yearOrTime.toInt();
    }
    const QDate date(year, month, day);
    if (month == 0 || !date.isValid() || !time.isValid())
        return std::nullopt;
    entry.modified = QDateTime(date, time);
    entry.name = match.captured(6);
    if (match.captured(1) == QStringLiteral("l")) {
        const qsizetype arrow = entry.name.indexOf(QStringLiteral(" -> "));
        // A link line shows its target too: "current -> v2" is kept as "current". The test for
        // more than 0 keeps the name from becoming empty.
        if (arrow > 0)
            entry.name.truncate(arrow);
    }
    return entry;
}

// The date reads month-day-year: "03-15-24 02:30PM <DIR> pub" is a folder dated 15 March 2024,
// 14:30. Without AM or PM the hour is taken as a 24-hour one.
std::optional<FtpListingEntry> parseDosLine(const QString &line)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^(\d{2})-(\d{2})-(\d{2,4})\s+(\d{1,2}):(\d{2})\s*([AaPp][Mm])?\s+(<DIR>|\d+)\s+(.+)$)"));
    const QRegularExpressionMatch match = form.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    int year = match.captured(3).toInt();
    // Two-digit years turn at 70: 69 becomes 2069 and 70 becomes 1970.
    if (match.captured(3).size() == 2)
        year += year < 70 ? 2000 : 1900;
    int hour = match.captured(4).toInt();
    const QString half = match.captured(6).toUpper();
    // Noon and midnight are the special cases: 12 PM stays 12, and 12 AM becomes 0.
    if (half == QStringLiteral("PM") && hour < 12)
        hour += 12;
    if (half == QStringLiteral("AM") && hour == 12)
        hour = 0;
    const QDate date(year, match.captured(1).toInt(), match.captured(2).toInt());
    const QTime time(hour, match.captured(5).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    FtpListingEntry entry;
    entry.modified = QDateTime(date, time);
    entry.directory = match.captured(7) == QStringLiteral("<DIR>");
    if (!entry.directory) {
        bool ok = false;
        entry.size = match.captured(7).toULongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    entry.name = match.captured(8);
    return entry;
}

} // namespace

void FtpUniqueKey::clear() { issued_.clear(); }

// Returns the text itself if it is free, otherwise the text with a six-digit counter. After
// "A.txt", a request for "a.txt" gives "a.txt000001" and the next one "a.txt000002". Keys are
// remembered in lower case, so two never differ in case alone.
QString FtpUniqueKey::uniqueKey(const QString &text)
{
    QString candidate = text;
    int counter = 0;
    while (true) {
        ++counter;
        const QString folded = candidate.toLower();
        if (!issued_.contains(folded)) {
            issued_.insert(folded);
            return candidate;
        }
        candidate = text + QStringLiteral("%1").arg(counter, 6, 10, QLatin1Char('0'));
    }
}

FtpFile::FtpFile(const QDateTime &date, quint32 sizeHigh, quint32 sizeLow, const QString &name, quint32 attributes)
    : fileDate_(date), sizeHigh_(sizeHigh), sizeLow_(sizeLow), fileName_(cutAtNul(name)), attributes_(attributes)
{
}

double FtpFile::fileSize() const
{
    // The factor is 2 to the power of 32, the weight of the high half.
    return static_cast<double>(sizeHigh_) * 4294967296.0 + static_cast<double>(sizeLow_);
}

QString FtpFile::fileSizeText() const
{
    // The cast must come before the shift, because shifting a 32-bit value by 32 is undefined.
    const quint64 bytes = (static_cast<quint64>(sizeHigh_) << 32) | sizeLow_;
    QString text = formatByteSize(bytes);
    // Affects only sizes below 1024, where "512 bytes" becomes "512 b"; the larger units do not
    // contain the word.
    text.replace(QRegularExpression(QStringLiteral("bytes"), QRegularExpression::CaseInsensitiveOption),
                 QStringLiteral("b"));
    return text;
}

// Keys and entries are appended together, so one index fits both lists. Blanks in a key become
// underscores: "my file.txt" gets "my_file.txt". Use the returned reference only until the list
// next changes.
const FtpFile &FtpFiles::add(const QDateTime &date, quint32 sizeHigh, quint32 sizeLow, const QString &name,
                             quint32 attributes)
{
    FtpFile file(date, sizeHigh, sizeLow, name, attributes);
    QString keyBase = file.fileName();
    keyBase.replace(QLatin1Char(' '), QLatin1Char('_'));
    keys_.append(keyMaker_.uniqueKey(keyBase));
    entries_.append(file);
    return entries_.constLast();
}

// Positions count from 1; 0, negative numbers and those past the end give nullptr.
const FtpFile *FtpFiles::item(int position) const
{
    if (position < 1 || position > entries_.size())
        return nullptr;
    return &entries_.at(position - 1);
}

// Ignoring case is unambiguous here, as uniqueKey gives out no two keys that differ only in case.
const FtpFile *FtpFiles::item(const QString &key) const
{
    for (qsizetype i = 0; i < keys_.size(); ++i) {
        if (keys_.at(i).compare(key, Qt::CaseInsensitive) == 0)
            return &entries_.at(i);
    }
    return nullptr;
}

// Compares the real file name, case included, and returns the first match; a key with underscores
// or a counter does not find its file here.
const FtpFile *FtpFiles::named(const QString &name) const
{
    for (const FtpFile &file : entries_) {
        if (file.fileName() == name)
            return &file;
    }
    return nullptr;
}

void FtpFiles::clear()
{
    entries_.clear();
    keys_.clear();
    // Without this, a file listed again would get "a.txt000001" as its key instead of "a.txt".
    keyMaker_.clear();
}

QString formatByteSize(quint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    static const std::array<QString, 6> units = {QStringLiteral("KB"), QStringLiteral("MB"), QStringLiteral("GB"),
                                                 QStringLiteral("TB"), QStringLiteral("PB"), QStringLiteral("EB")};
    // Work in hundredths of the unit so that the digits are cut, never rounded up.
    std::size_t unit = 0;
    quint64 divisor = 1024;
    // Stops at the last unit or once the whole part is below 1024, so 1048575 bytes stay "1023
    // KB".
    while (unit + 1 < units.size() && bytes / divisor >= 1024) {
        divisor *= 1024;
        ++unit;
    }
    const quint64 whole = bytes / divisor;
    // For 1996 bytes the remainder 972 gives 97200 / 1024 = 94, shown as "1.94 KB"; rounding would
    // give 1.95.
    const quint64 hundredths = (bytes % divisor) * 100 / divisor;
    QString number;
    // Larger whole parts get fewer decimals: two below 10, one below 100, then none. Padding keeps
    // 5 hundredths as "1.05" rather than "1.5".
    if (whole < 10)
        number = QStringLiteral("%1.%2").arg(whole).arg(hundredths, 2, 10, QLatin1Char('0'));
    else if (whole < 100)
        number = QStringLiteral("%1.%2").arg(whole).arg(hundredths / 10);
    else
        number = QString::number(whole);
    return number + QLatin1Char(' ') + units[unit];
}

// Reads "type=file;size=1024;modify=20240315143000; a b.txt". The first blank ends the facts, so
// the name may contain blanks. The line must come without its line ending.
std::optional<FtpListingEntry> parseMachineListingLine(const QString &line)
{
    const qsizetype gap = line.indexOf(QLatin1Char(' '));
    if (gap < 0)
        return std::nullopt;
    FtpListingEntry entry;
    entry.name = line.mid(gap + 1);
    if (entry.name.isEmpty())
        return std::nullopt;
    bool typed = false;
    for (const QString &fact : line.left(gap).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype equals = fact.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString name = fact.left(equals).toLower();
        const QString value = fact.mid(equals + 1);
        if (name == QStringLiteral("type")) {
            const QString type = value.toLower();
            // These stand for the listed folder itself and its parent, which are not part of its
            // contents.
            if (type == QStringLiteral("cdir") || type == QStringLiteral("pdir"))
                return std::nullopt;
            entry.directory = type == QStringLiteral("dir");
            typed = true;
        } else if (name == QStringLiteral("size")) {
            // An unreadable size counts as 0 and the entry is kept, whereas the LIST parsers drop
            // such a line.
            entry.size = value.toULongLong();
        } else if (name == QStringLiteral("modify")) {
            // The first 14 characters reach to the seconds; a fraction such as ".123" is cut off.
            QDateTime stamp = QDateTime::fromString(value.left(14), QStringLiteral("yyyyMMddHHmmss"));
            if (stamp.isValid())
                entry.modified = stamp;
        }
    }
    // Without a type fact, a file could not be told from a folder.
    if (!typed)
        return std::nullopt;
    return entry;
}

std::optional<FtpListingEntry> parseListLine(const QString &line, const QDateTime &now)
{
    QString trimmed = line;
    while (trimmed.endsWith(QLatin1Char('\r')) || trimmed.endsWith(QLatin1Char('\n')))
        trimmed.chop(1);
    // Unix servers may open a listing with a line such as "total 48", which names no file.
    if (trimmed.isEmpty() || trimmed.startsWith(QStringLiteral("total ")))
        return std::nullopt;
    if (std::optional<FtpListingEntry> unix = parseUnixLine(trimmed, now))
        return unix;
    return parseDosLine(trimmed);
}

bool ftpPatternMatches(const QString &pattern, const QString &name)
{
    // "*.*" is handled here because, as a wildcard, it would demand a dot and miss names such as
    // "README".
    if (pattern.isEmpty() || pattern == QStringLiteral("*") || pattern == QStringLiteral("*.*"))
        return true;
    // Names carry no folder part here, so the path-aware conversion reads them as plain names.
    const QRegularExpression expression(QRegularExpression::wildcardToRegularExpression(pattern));
    // The converted expression is anchored at both ends and heeds case: "*.zip" accepts "a.zip"
    // but neither "a.zip.txt" nor "A.ZIP".
    return expression.match(name).hasMatch();
}

} // namespace bvst
