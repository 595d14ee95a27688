#include "model/SaveFileCheck.h"

#include "model/SaveFileLayout.h"
#include "model/SlcCounters.h"
#include "platform/InputLimits.h"
#include "platform/Xml.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <string_view>

namespace bvst::SaveFileCheck {

namespace {

QString name(const char *text) { return QString::fromLatin1(text); }

[[noreturn]] void refuse(const QString &what) { throw SaveFileError(what); }

// Runs the check of each record of the section, naming the record (by its
// element name and position, counted from 1) in front of any fault found,
// and keeps the checked records' values.
void forEachRecord(const pugi::xml_node &section, const char *recordName, std::vector<RecordValues> &kept,
                   const std::function<void(const RecordValues &)> &checkRecord)
{
    const auto records = section.children(recordName);
    kept.reserve(static_cast<size_t>(std::distance(records.begin(), records.end())));
    int position = 0;
    for (const pugi::xml_node record : records) {
        ++position;
        kept.push_back(valuesOf(record));
        try {
            checkRecord(kept.back());
        } catch (const SaveFileError &e) {
            refuse(QStringLiteral("%1 %2: %3").arg(name(recordName)).arg(position).arg(e.message()));
        }
    }
}

template <typename Text> qint64 count(const Text &text, const char *what)
{
    return wholeValue(text, what, 0, InputLimits::MaxCount);
}
template <typename Text> qint64 id(const Text &text, const char *what)
{
    return wholeValue(text, what, 0, InputLimits::MaxId);
}

// A power source's or circuit's capacity: what it can carry is never below nothing.
void capacity(const char *utf8)
{
    if (singleValue(utf8, "capacity or load") < 0)
        refuse(QStringLiteral("The capacity %1 is negative.").arg(InputLimits::quoted(QString::fromUtf8(utf8))));
}

// "3,7" with "0.1,0.25": ids and draws in pairs, or both empty; each id
// one of the file's circuits (a draw on a circuit that is not there could
// never be given back, and the line could never be deleted).
void checkSecondCircuits(const char *idText, const char *drawText, const QSet<qint64> &circuits)
{
    if (*idText == '\0' && *drawText == '\0')
        return;
    const QString ids = QString::fromUtf8(idText);
    const QString draws = QString::fromUtf8(drawText);
    const QStringList idItems = ids.split(QLatin1Char(','));
    const QStringList drawItems = draws.split(QLatin1Char(','));
    if (ids.isEmpty() || idItems.size() != drawItems.size())
        refuse(QStringLiteral("The second-circuit list \"%1\" does not match its draws \"%2\".")
                   .arg(InputLimits::quoted(ids), InputLimits::quoted(draws)));
    QList<qint64> named;
    for (const QString &item : idItems)
        named << id(item, "second circuit id");
    for (const QString &item : drawItems)
        singleValue(item, "second-circuit draw");
    for (const qint64 circuit : named)
        if (!circuits.contains(circuit))
            refuse(QStringLiteral("The second circuit id %1 names no circuit.").arg(circuit));
}

// A character reference to NUL: "&#", any number of zeros at least one
// (after an "x" or "X" in the hexadecimal form), then ";".
bool holdsNulReference(const QByteArray &raw)
{
    const char *const begin = raw.constData();
    const char *const end = begin + raw.size();
    for (const char *at = begin;
         (at = static_cast<const char *>(std::memchr(at, '&', static_cast<size_t>(end - at)))) != nullptr;) {
        const char *i = ++at;
        if (i == end || *i++ != '#')
            continue;
        if (i != end && (*i == 'x' || *i == 'X'))
            ++i;
        const char *const zeros = i;
        while (i != end && *i == '0')
            ++i;
        if (i != zeros && i != end && *i == ';')
            return true;
    }
    return false;
}

// Characters of UTF-8 text as a spreadsheet cell and the program's own
// texts count them (UTF-16 units): every byte but a continuation byte starts
// one, and a four-byte sequence is a character beyond the first 65,536 that
// takes two.
qint64 characterCount(const char *utf8)
{
    qint64 characters = 0;
    for (const char *c = utf8; *c != '\0'; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        characters += (byte & 0xC0) == 0x80 ? 0 : byte >= 0xF0 ? 2 : 1;
    }
    return characters;
}

void checkTextLength(const char *utf8, const pugi::xml_node &element)
{
    // A text has at least one byte per UTF-16 unit: most texts need no count.
    if (std::strlen(utf8) > static_cast<size_t>(InputLimits::MaxTextCharacters)
        && characterCount(utf8) > InputLimits::MaxTextCharacters)
        refuse(QStringLiteral("A text in %1 is longer than %2 characters.")
                   .arg(InputLimits::quoted(QString::fromUtf8(element.path().c_str())))
                   .arg(InputLimits::MaxTextCharacters));
}

// The plain forms a saved number takes ("-12", "0.0925"), which are read
// without the general conversion's locale machinery; any other form is
// read by the general conversion.
bool isPlainNumber(std::string_view text, bool fraction)
{
    if (text.empty() || text.size() > 64)
        return false;
    size_t i = text[0] == '-' ? 1 : 0;
    const auto digits = [&] {
        const size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i > start;
    };
    if (!digits())
        return false;
    if (fraction && i < text.size() && text[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    return i == text.size();
}

QString textOf(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

qint64 wholeValueOf(std::string_view utf8, const char *what, qint64 minimum, qint64 maximum)
{
    bool ok = false;
    qint64 value = 0;
    if (isPlainNumber(utf8, false)) {
        const auto result = std::from_chars(utf8.data(), utf8.data() + utf8.size(), value);
        ok = result.ec == std::errc() && result.ptr == utf8.data() + utf8.size();
    }
    if (!ok)
        value = textOf(utf8).trimmed().toLongLong(&ok);
    if (!ok)
        refuse(
            QStringLiteral("The %1 \"%2\" is not a whole number.").arg(name(what), InputLimits::quoted(textOf(utf8))));
    if (value < minimum || value > maximum)
        refuse(QStringLiteral("The %1 %2 is outside %3 to %4.").arg(name(what)).arg(value).arg(minimum).arg(maximum));
    return value;
}

double singleValueOf(std::string_view utf8, const char *what)
{
    bool ok = false;
    double value = 0.0;
    // Both conversions give the nearest double, so the plain forms read the same either way.
    if (isPlainNumber(utf8, true)) {
        const auto result = std::from_chars(utf8.data(), utf8.data() + utf8.size(), value);
        ok = result.ec == std::errc() && result.ptr == utf8.data() + utf8.size();
    }
    if (!ok)
        value = textOf(utf8).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        refuse(QStringLiteral("The %1 \"%2\" is not a number.").arg(name(what), InputLimits::quoted(textOf(utf8))));
    if (std::fabs(value) > InputLimits::MaxMagnitude)
        refuse(QStringLiteral("The %1 \"%2\" is outside -%3 to %3.")
                   .arg(name(what), InputLimits::quoted(textOf(utf8)))
                   .arg(InputLimits::MaxMagnitude, 0, 'g', 3));
    return value;
}

} // namespace

RecordValues valuesOf(const pugi::xml_node &record)
{
    RecordValues values;
    for (const pugi::xml_node child : record.children()) {
        if (child.type() == pugi::node_element)
            values.push_back(child.text().get());
    }
    return values;
}

void requireCount(const RecordValues &values, std::initializer_list<int> accepted, const char *record)
{
    for (int accepted_count : accepted) {
        if (values.size() == accepted_count)
            return;
    }
    refuse(QStringLiteral("A %1 record holds %2 values.").arg(name(record)).arg(values.size()));
}

qint64 wholeValue(const char *text, const char *what, qint64 minimum, qint64 maximum)
{
    return wholeValueOf(text, what, minimum, maximum);
}

qint64 wholeValue(const QString &text, const char *what, qint64 minimum, qint64 maximum)
{
    const QByteArray utf8 = text.toUtf8();
    return wholeValueOf({utf8.constData(), static_cast<size_t>(utf8.size())}, what, minimum, maximum);
}

double singleValue(const char *text, const char *what) { return singleValueOf(text, what); }

double singleValue(const QString &text, const char *what)
{
    const QByteArray utf8 = text.toUtf8();
    return singleValueOf({utf8.constData(), static_cast<size_t>(utf8.size())}, what);
}

namespace {

// No attribute twice on one element, no text or attribute value longer than InputLimits::MaxTextCharacters.
void checkTexts(const pugi::xml_document &document)
{
    // Every node once, without recursion: a deeply nested file cannot run the stack out.
    for (pugi::xml_node node = document.first_child(); node;) {
        if (node.type() == pugi::node_element) {
            for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
                 attribute = attribute.next_attribute()) {
                // The parser keeps both values of an attribute given twice; which one counts would be a guess.
                for (pugi::xml_attribute earlier = node.first_attribute(); earlier != attribute;
                     earlier = earlier.next_attribute()) {
                    if (std::strcmp(earlier.name(), attribute.name()) == 0)
                        refuse(QStringLiteral("The element %1 gives the attribute %2 twice.")
                                   .arg(InputLimits::quoted(name(node.name())),
                                        InputLimits::quoted(name(attribute.name()))));
                }
                checkTextLength(attribute.value(), node);
            }
            // A text the parser kept in its element.
            checkTextLength(node.value(), node);
        } else if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            checkTextLength(node.value(), node.parent());
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling())
            node = node.parent();
        if (node)
            node = node.next_sibling();
    }
}

// A circuit is powered from the circuit it is linked to, that one from its
// own link, and so on: every chain of links ends at a circuit powered from
// its power source. A ring would have the load booked round it and a
// deletion take it round forever. Each circuit is followed once, so a long
// chain costs its length and no more, and is walked without recursion. The
// ring named is the first one the records reach, from its first record.
void checkLinksEndOutsideARing(const QList<qint64> &ids, const QList<qint64> &linked)
{
    QHash<qint64, qsizetype> placeOf;
    placeOf.reserve(ids.size());
    for (qsizetype place = 0; place < ids.size(); ++place)
        placeOf.insert(ids[place], place);
    enum State : char { Unseen, OnTheWay, EndsOutside };
    std::vector<State> state(static_cast<size_t>(ids.size()), Unseen);
    std::vector<qsizetype> way;
    for (qsizetype start = 0; start < ids.size(); ++start) {
        way.clear();
        qsizetype at = start;
        while (state[static_cast<size_t>(at)] == Unseen) {
            state[static_cast<size_t>(at)] = OnTheWay;
            way.push_back(at);
            if (linked[at] == 0)
                break;
            at = placeOf.value(linked[at]);
        }
        if (state[static_cast<size_t>(at)] == OnTheWay && linked[at] != 0) {
            std::vector<qsizetype> ring(std::find(way.begin(), way.end(), at), way.end());
            std::rotate(ring.begin(), std::min_element(ring.begin(), ring.end()), ring.end());
            const qint64 first = ids[ring.front()];
            if (ring.size() == 1)
                refuse(QStringLiteral("CircuitObj %1: The circuit id %2 is powered from itself.")
                           .arg(ring.front() + 1)
                           .arg(first));
            QStringList names;
            for (const qsizetype place : ring)
                names << QString::number(ids[place]);
            names << QString::number(first);
            refuse(QStringLiteral("CircuitObj %1: The circuit id %2 is powered through a ring of circuits: %3.")
                       .arg(ring.front() + 1)
                       .arg(first)
                       .arg(names.join(QStringLiteral(", "))));
        }
        for (const qsizetype place : way)
            state[static_cast<size_t>(place)] = EndsOutside;
    }
}

} // namespace

bool holdsNul(const QByteArray &raw) { return raw.contains('\0') || holdsNulReference(raw); }

CheckedRecords check(const pugi::xml_document &document, bool rawHoldsNul)
{
    CheckedRecords records;
    // The parser turns "&#0;" into the end of the text, so "RN4460SS&#0;../x"
    // would read as "RN4460SS": no save file holds a NUL in any form.
    if (rawHoldsNul)
        refuse(QStringLiteral("The file holds a NUL character."));
    checkTexts(document);
    int roots = 0;
    for (const pugi::xml_node child : document.children())
        roots += child.type() == pugi::node_element ? 1 : 0;
    if (roots != 1)
        refuse(QStringLiteral("The file holds %1 top-level elements instead of one.").arg(roots));
    const pugi::xml_node root = document.document_element();
    for (const char *section : SaveFileLayout::SectionNames) {
        if (root.child(section).next_sibling(section))
            refuse(QStringLiteral("The section %1 is given twice.").arg(name(section)));
    }

    QSet<int> loops;
    for (const pugi::xml_node values : root.child("SLC").children("Values")) {
        const int loop = SlcCounters::loopNumber(xml::attr(values, "SLCText"));
        if (loop == 0)
            continue; // the loader passes other loops over
        if (loops.contains(loop))
            refuse(QStringLiteral("The loop SLC %1 is given twice.").arg(loop));
        loops.insert(loop);
        const QString text = xml::text(values.text().get());
        const qsizetype comma = text.indexOf(QLatin1Char(','));
        try {
            count(comma < 0 ? text : text.left(comma), "device counter");
            count(comma < 0 ? QStringLiteral("0") : text.mid(comma + 1), "module counter");
        } catch (const SaveFileError &e) {
            refuse(QStringLiteral("Values %1: %2").arg(InputLimits::quoted(xml::attr(values, "SLCText")), e.message()));
        }
    }

    forEachRecord(root.child("BOM"), "BOMObj", records.bom, [](const RecordValues &v) {
        requireCount(v, {9}, "BOMObj");
        count(v[0], "quantity");
        for (int i = 4; i < 9; ++i)
            singleValue(v[i], "draw");
    });

    QSet<qint64> powerSources;
    forEachRecord(root.child("PowerSource"), "PSObj", records.powerSources, [&](const RecordValues &v) {
        requireCount(v, {5}, "PSObj");
        const qint64 source = id(v[0], "power source id");
        if (powerSources.contains(source))
            refuse(QStringLiteral("The power source id %1 is given twice.").arg(source));
        powerSources.insert(source);
        for (int i = 2; i < 5; ++i)
            singleValue(v[i], "capacity or load");
        capacity(v[2]);
    });

    QSet<qint64> circuits;
    QList<qint64> circuitIds;
    QList<qint64> linked;
    forEachRecord(root.child("Circuit"), "CircuitObj", records.circuits, [&](const RecordValues &v) {
        requireCount(v, {7, 6}, "CircuitObj");
        const qint64 source = id(v[0], "power source id");
        if (!powerSources.contains(source))
            refuse(QStringLiteral("The power source id %1 names no power source.").arg(source));
        const qint64 circuit = id(v[1], "circuit id");
        if (circuits.contains(circuit))
            refuse(QStringLiteral("The circuit id %1 is given twice.").arg(circuit));
        circuits.insert(circuit);
        circuitIds << circuit;
        for (int i = 3; i < 6; ++i)
            singleValue(v[i], "capacity or load");
        capacity(v[3]);
        linked << (v.size() >= 7 ? id(v[6], "linked circuit id") : 0);
    });
    // Links may point forward, so they are looked at once every circuit is known.
    int position = 0;
    for (const qint64 link : linked) {
        ++position;
        if (link != 0 && !circuits.contains(link))
            refuse(QStringLiteral("CircuitObj %1: The linked circuit id %2 names no circuit.").arg(position).arg(link));
    }
    checkLinksEndOutsideARing(circuitIds, linked);

    QSet<qint64> parts;
    forEachRecord(root.child("Parts"), "PartObj", records.parts, [&](const RecordValues &v) {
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
                               .arg(InputLimits::quoted(QString::fromUtf8(v[i])))
                               .arg(InputLimits::MaxCount));
            }
        }
        if (v.size() >= 16)
            checkSecondCircuits(v[14], v[15], circuits);
    });

    forEachRecord(root.child("Accessory"), "AccessoryObj", records.accessories, [&](const RecordValues &v) {
        requireCount(v, {11, 9}, "AccessoryObj");
        const qint64 part = id(v[0], "part id");
        if (!parts.contains(part))
            refuse(QStringLiteral("The part id %1 names no part line.").arg(part));
        count(v[1], "quantity");
        for (int i = 4; i < 9; ++i)
            singleValue(v[i], "draw");
        if (v.size() >= 11)
            checkSecondCircuits(v[9], v[10], circuits);
    });

    QSet<qint64> keys;
    forEachRecord(root.child("MyCollection"), "CollObj", records.pairings, [&](const RecordValues &v) {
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
