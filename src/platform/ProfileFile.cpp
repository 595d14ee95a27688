#include "platform/ProfileFile.h"

#include "platform/AtomicFile.h"
#include "platform/InputLimits.h"

#include <QFile>
#include <QStringDecoder>

#include <optional>

namespace bvst {

namespace {

// The section name of a "[name]" line, or nothing for any other line.
std::optional<QString> sectionOf(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.size() < 2 || !trimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return trimmed.mid(1, close - 1).trimmed();
}

struct KeyLine {
    QString key;
    QString value;
};

std::optional<KeyLine> keyOf(const QString &line)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return std::nullopt;
    const QString key = line.left(equals).trimmed();
    if (key.isEmpty() || key.startsWith(QLatin1Char(';')))
        return std::nullopt;
    return KeyLine{key, line.mid(equals + 1).trimmed()};
}

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

ProfileFile::Lines ProfileFile::readLines(bool *readable) const
{
    Lines lines;
    QFile file(path_);
    if (readable)
        *readable = true;
    if (!file.exists())
        return lines;
    if (!file.open(QIODevice::ReadOnly) || file.size() > InputLimits::MaxSettingsFileBytes) {
        if (readable)
            *readable = false;
        return lines;
    }
    bool over = false;
    const QByteArray bytes = InputLimits::readAtMost(file, InputLimits::MaxSettingsFileBytes, &over);
    if (over) {
        if (readable)
            *readable = false;
        return lines;
    }
    // Lines end in CR LF (as the program writes), LF or CR alone; a rewrite
    // keeps the style the file has.
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        const bool crlf = c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n';
        if (lines.raw.isEmpty())
            lines.ending = crlf ? QByteArray("\r\n") : QByteArray(1, c);
        lines.raw << bytes.mid(start, i - start);
        if (crlf)
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.raw << bytes.mid(start);
    return lines;
}

QString ProfileFile::decoded(const QByteArray &line)
{
    // Values the program wrote are UTF-8; anything else is read as the
    // Latin-1 text an older file or another editor left.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(line);
    return decoder.hasError() ? QString::fromLatin1(line) : text;
}

QString ProfileFile::read(const QString &section, const QString &key) const
{
    bool inSection = false;
    for (const QByteArray &raw : readLines().raw) {
        const QString line = decoded(raw);
        if (const auto name = sectionOf(line)) {
            inSection = sameName(*name, section);
            continue;
        }
        if (!inSection)
            continue;
        if (const auto entry = keyOf(line); entry && sameName(entry->key, key))
            return entry->value;
    }
    return {};
}

bool ProfileFile::isWritable(const QString &section, const QString &key, const QString &value)
{
    // A line break (or any control character) would end the line early and
    // let the rest of the text become a section or key of its own.
    const auto plain = [](const QString &text) {
        for (const QChar c : text) {
            if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                return false;
        }
        return true;
    };
    return plain(section) && plain(key) && plain(value) && !section.trimmed().isEmpty()
        && !section.contains(QLatin1Char(']')) && !key.trimmed().isEmpty() && !key.contains(QLatin1Char('='))
        && !key.trimmed().startsWith(QLatin1Char('[')) && !key.trimmed().startsWith(QLatin1Char(';'));
}

bool ProfileFile::write(const QString &section, const QString &key, const QString &value) const
{
    if (!isWritable(section, key, value))
        return false;
    bool readable = true;
    Lines lines = readLines(&readable);
    if (!readable)
        return false; // never replace a file this program cannot read whole
    const QByteArray newLine = (key + QLatin1Char('=') + value).toUtf8();
    int sectionStart = -1;
    int insertAt = -1;
    bool done = false;
    for (int i = 0; i < lines.raw.size() && !done; ++i) {
        const QString line = decoded(lines.raw[i]);
        if (const auto name = sectionOf(line)) {
            if (sectionStart >= 0)
                break; // left our section without finding the key
            if (sameName(*name, section)) {
                sectionStart = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionStart < 0)
            continue;
        if (const auto entry = keyOf(line); entry && sameName(entry->key, key)) {
            lines.raw[i] = newLine;
            done = true;
        } else if (!line.trimmed().isEmpty()) {
            insertAt = i + 1;
        }
    }
    if (!done) {
        if (sectionStart < 0) {
            lines.raw << (QLatin1Char('[') + section + QLatin1Char(']')).toUtf8() << newLine;
        } else {
            lines.raw.insert(insertAt, newLine);
        }
    }

    QByteArray bytes;
    for (const QByteArray &line : lines.raw)
        bytes += line + lines.ending;
    return AtomicFile::replace(path_, bytes);
}

} // namespace bvst
