#include "model/SaveFileCheck.h"

#include "model/SlcCounters.h"
#include "platform/InputLimits.h"
#include "platform/Xml.h"

#include <QSet>

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>

namespace bvst::SaveFileCheck {

namespace {

const char *const SectionNames[] = {"CircuitOptions", "SLC",   "JobInfo",   "BOM",         "PowerSource",
                                    "Circuit",        "Parts", "Accessory", "MyCollection"};

QString name(const char *text) { return QString::fromLatin1(text); }

[[noreturn]] void refuse(const QString &what) { throw SaveFileError(what); }

// Runs the check of each record of the section, naming the record (by its
// element name and position, counted from 1) in front of any fault found,
// and keeps the checked records' values.
void forEachRecord(const pugi::xml_node &section, const char *recordName, std::vector<QStringList> &kept,
                   const std::function<void(const QStringList &)> &checkRecord)
{
    int position = 0;
    for (const pugi::xml_node record : section.children(recordName)) {
        ++position;
        kept.push_back(valuesOf(record));
        try {
            checkRecord(kept.back());
        } catch (const SaveFileError &e) {
            refuse(QStringLiteral("%1 %2: %3").arg(name(recordName)).arg(position).arg(e.message()));
        }
    }
}

qint64 count(const QString &text, const char *what) { return wholeValue(text, what, 0, InputLimits::MaxCount); }
qint64 id(const QString &text, const char *what) { return wholeValue(text, what, 0, InputLimits::MaxId); }

// "3,7" with "0.1,0.25": ids and draws in pairs, or both empty.
void checkSecondCircuits(const QString &ids, const QString &draws)
{
    if (ids.isEmpty() && draws.isEmpty())
        return;
    const QStringList idItems = ids.split(QLatin1Char(','));
    const QStringList drawItems = draws.split(QLatin1Char(','));
    if (ids.isEmpty() || idItems.size() != drawItems.size())
        refuse(QStringLiteral("The second-circuit list \"%1\" does not match its draws \"%2\".")
                   .arg(InputLimits::quoted(ids), InputLimits::quoted(draws)));
    for (const QString &item : idItems)
        id(item, "second circuit id");
    for (const QString &item : drawItems)
        singleValue(item, "second-circuit draw");
}

// A character reference to NUL: "&#", any number of zeros at least one
// (after an "x" or "X" in the hexadecimal form), then ";".
bool holdsNulReference(const QByteArray &raw)
{
    for (qsizetype at = raw.indexOf("&#"); at >= 0; at = raw.indexOf("&#", at + 2)) {
        qsizetype i = at + 2;
        if (i < raw.size() && (raw[i] == 'x' || raw[i] == 'X'))
            ++i;
        const qsizetype zeros = i;
        while (i < raw.size() && raw[i] == '0')
            ++i;
        if (i > zeros && i < raw.size() && raw[i] == ';')
            return true;
    }
    return false;
}

void checkRaw(const QByteArray &raw)
{
    // The parser turns "&#0;" into the end of the text, so "RN4460SS&#0;../x"
    // would read as "RN4460SS": no save file holds a NUL in any form.
    if (raw.contains('\0') || holdsNulReference(raw))
        refuse(QStringLiteral("The file holds a NUL character."));
}

// The plain forms a saved number takes ("-12", "0.0925"), read without the
// general conversion's locale machinery: the digits as Latin-1 text, or
// false for any other form, which the general conversion then reads.
constexpr qsizetype PlainNumberMaximum = 64;
bool plainNumberText(const QString &text, bool fraction, char (&latin1)[PlainNumberMaximum + 1], qsizetype *length)
{
    const qsizetype size = text.size();
    if (size == 0 || size > PlainNumberMaximum)
        return false;
    const QChar *chars = text.constData();
    qsizetype i = chars[0] == QLatin1Char('-') ? 1 : 0;
    const qsizetype digitsStart = i;
    while (i < size && chars[i] >= QLatin1Char('0') && chars[i] <= QLatin1Char('9'))
        ++i;
    if (i == digitsStart)
        return false;
    if (fraction && i < size && chars[i] == QLatin1Char('.')) {
        const qsizetype fractionStart = ++i;
        while (i < size && chars[i] >= QLatin1Char('0') && chars[i] <= QLatin1Char('9'))
            ++i;
        if (i == fractionStart)
            return false;
    }
    if (i != size)
        return false;
    for (qsizetype c = 0; c < size; ++c)
        latin1[c] = static_cast<char>(chars[c].unicode());
    *length = size;
    return true;
}

} // namespace

QStringList valuesOf(const pugi::xml_node &record)
{
    QStringList values;
    for (const pugi::xml_node child : record.children()) {
        if (child.type() == pugi::node_element)
            values << xml::text(child.text().get());
    }
    return values;
}

void requireCount(const QStringList &values, std::initializer_list<int> accepted, const char *record)
{
    for (int accepted_count : accepted) {
        if (values.size() == accepted_count)
            return;
    }
    refuse(QStringLiteral("A %1 record holds %2 values.").arg(name(record)).arg(values.size()));
}

qint64 wholeValue(const QString &text, const char *what, qint64 minimum, qint64 maximum)
{
    bool ok = false;
    qint64 value = 0;
    char latin1[PlainNumberMaximum + 1];
    qsizetype length = 0;
    if (plainNumberText(text, false, latin1, &length)) {
        const auto result = std::from_chars(latin1, latin1 + length, value);
        ok = result.ec == std::errc() && result.ptr == latin1 + length;
    }
    if (!ok)
        value = text.trimmed().toLongLong(&ok);
    if (!ok)
        refuse(QStringLiteral("The %1 \"%2\" is not a whole number.").arg(name(what), InputLimits::quoted(text)));
    if (value < minimum || value > maximum)
        refuse(QStringLiteral("The %1 %2 is outside %3 to %4.").arg(name(what)).arg(value).arg(minimum).arg(maximum));
    return value;
}

double singleValue(const QString &text, const char *what)
{
    bool ok = false;
    double value = 0.0;
    char latin1[PlainNumberMaximum + 1];
    qsizetype length = 0;
    // Both conversions give the nearest double, so the plain forms read the same either way.
    if (plainNumberText(text, true, latin1, &length)) {
        const auto result = std::from_chars(latin1, latin1 + length, value);
        ok = result.ec == std::errc() && result.ptr == latin1 + length;
    }
    if (!ok)
        value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        refuse(QStringLiteral("The %1 \"%2\" is not a number.").arg(name(what), InputLimits::quoted(text)));
    if (std::fabs(value) > InputLimits::MaxMagnitude)
        refuse(QStringLiteral("The %1 \"%2\" is outside -%3 to %3.")
                   .arg(name(what), InputLimits::quoted(text))
                   .arg(InputLimits::MaxMagnitude, 0, 'g', 3));
    return value;
}

CheckedRecords check(const QByteArray &raw, const pugi::xml_document &document)
{
    CheckedRecords records;
    checkRaw(raw);
    int roots = 0;
    for (const pugi::xml_node child : document.children())
        roots += child.type() == pugi::node_element ? 1 : 0;
    if (roots != 1)
        refuse(QStringLiteral("The file holds %1 top-level elements instead of one.").arg(roots));
    const pugi::xml_node root = document.document_element();
    for (const char *section : SectionNames) {
        if (root.child(section).next_sibling(section))
            refuse(QStringLiteral("The section %1 is given twice.").arg(name(section)));
    }

    for (const pugi::xml_node values : root.child("SLC").children("Values")) {
        if (SlcCounters::loopNumber(xml::attr(values, "SLCText")) == 0)
            continue; // the loader passes other loops over
        const QString text = xml::text(values.text().get());
        const int comma = text.indexOf(QLatin1Char(','));
        try {
            count(comma < 0 ? text : text.left(comma), "device counter");
            count(comma < 0 ? QStringLiteral("0") : text.mid(comma + 1), "module counter");
        } catch (const SaveFileError &e) {
            refuse(QStringLiteral("Values %1: %2").arg(InputLimits::quoted(xml::attr(values, "SLCText")), e.message()));
        }
    }

    forEachRecord(root.child("BOM"), "BOMObj", records.bom, [](const QStringList &v) {
        requireCount(v, {9}, "BOMObj");
        count(v[0], "quantity");
        for (int i = 4; i < 9; ++i)
            singleValue(v[i], "draw");
    });

    QSet<qint64> powerSources;
    forEachRecord(root.child("PowerSource"), "PSObj", records.powerSources, [&](const QStringList &v) {
        requireCount(v, {5}, "PSObj");
        const qint64 source = id(v[0], "power source id");
        if (powerSources.contains(source))
            refuse(QStringLiteral("The power source id %1 is given twice.").arg(source));
        powerSources.insert(source);
        for (int i = 2; i < 5; ++i)
            singleValue(v[i], "capacity or load");
    });

    QSet<qint64> circuits;
    QList<qint64> linked;
    forEachRecord(root.child("Circuit"), "CircuitObj", records.circuits, [&](const QStringList &v) {
        requireCount(v, {7, 6}, "CircuitObj");
        const qint64 source = id(v[0], "power source id");
        if (!powerSources.contains(source))
            refuse(QStringLiteral("The power source id %1 names no power source.").arg(source));
        const qint64 circuit = id(v[1], "circuit id");
        if (circuits.contains(circuit))
            refuse(QStringLiteral("The circuit id %1 is given twice.").arg(circuit));
        circuits.insert(circuit);
        for (int i = 3; i < 6; ++i)
            singleValue(v[i], "capacity or load");
        linked << (v.size() >= 7 ? id(v[6], "linked circuit id") : 0);
    });
    // Links may point forward, so they are looked at once every circuit is known.
    int position = 0;
    for (const qint64 link : linked) {
        ++position;
        if (link != 0 && !circuits.contains(link))
            refuse(QStringLiteral("CircuitObj %1: The linked circuit id %2 names no circuit.").arg(position).arg(link));
    }

    QSet<qint64> parts;
    forEachRecord(root.child("Parts"), "PartObj", records.parts, [&](const QStringList &v) {
        requireCount(v, {16, 14, 12}, "PartObj");
        const qint64 circuit = id(v[0], "circuit id");
        if (!circuits.contains(circuit))
            refuse(QStringLiteral("The circuit id %1 names no circuit.").arg(circuit));
        const qint64 part = id(v[1], "part id");
        if (parts.contains(part))
            refuse(QStringLiteral("The part id %1 is given twice.").arg(part));
        parts.insert(part);
        count(v[2], "quantity");
        for (int i = 6; i < 12; ++i)
            singleValue(v[i], "draw");
        if (v.size() >= 14) {
            for (int i = 12; i < 14; ++i) {
                const double addresses = singleValue(v[i], "address count");
                if (addresses < 0 || addresses > InputLimits::MaxCount)
                    refuse(QStringLiteral("The address count %1 is outside 0 to %2.")
                               .arg(InputLimits::quoted(v[i]))
                               .arg(InputLimits::MaxCount));
            }
        }
        if (v.size() >= 16)
            checkSecondCircuits(v[14], v[15]);
    });

    forEachRecord(root.child("Accessory"), "AccessoryObj", records.accessories, [&](const QStringList &v) {
        requireCount(v, {11, 9}, "AccessoryObj");
        const qint64 part = id(v[0], "part id");
        if (!parts.contains(part))
            refuse(QStringLiteral("The part id %1 names no part line.").arg(part));
        count(v[1], "quantity");
        for (int i = 4; i < 9; ++i)
            singleValue(v[i], "draw");
        if (v.size() >= 11)
            checkSecondCircuits(v[9], v[10]);
    });

    QSet<qint64> keys;
    forEachRecord(root.child("MyCollection"), "CollObj", records.pairings, [&](const QStringList &v) {
        requireCount(v, {9}, "CollObj");
        // Keys are compared as text elsewhere, as numbers when the next key is
        // chosen: "41" and "041" would be two records and one number.
        const qint64 key = id(v[0], "pairing key");
        if (keys.contains(key))
            refuse(QStringLiteral("The pairing key %1 is given twice.").arg(key));
        keys.insert(key);
        count(v[1], "quantity");
        id(v[7], "strobe line id");
        id(v[8], "speaker line id");
    });
    return records;
}

} // namespace bvst::SaveFileCheck
