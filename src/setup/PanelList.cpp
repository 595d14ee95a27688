/*
 * Reads the panel choices from an XML file into two lists and refuses the whole file at the first
 * bad entry. PanelList::load walks the root's children, has readEntry check and convert each one,
 * and collects the results in local lists that replace the members only when the walk ends without
 * a reason for refusal. A separate function splits an entry's information text into lines for
 * display.
 */
#include "setup/PanelList.h"

#include "platform/InputLimits.h"
#include "platform/Xml.h"

#include <QSet>

namespace bvst {

namespace {

bool readEntry(const pugi::xml_node &node, PanelEntry &entry, QString *error)
{
    // The two children are taken by position, description first, and their element names are not
    // checked. A missing child is a null node, whose type is not node_element, so the same test
    // catches it.
    const pugi::xml_node description = node.first_child();
    const pugi::xml_node information = description.next_sibling();
    if (description.type() != pugi::node_element || information.type() != pugi::node_element) {
        *error = QStringLiteral("The panel entry \"%1\" needs a description and an information element.")
                     .arg(xml::attr(node, "Name"));
        return false;
    }
    entry.name = xml::attr(node, "Name");
    entry.pictureKey = xml::attr(node, "PicID");
    entry.description = xml::text(description.text().get());
    entry.information = xml::text(information.text().get());
    // An unknown key is refused while loading, so an entry in a loaded list has one of the known
    // pictures.
    if (!PanelList::pictureKeys().contains(entry.pictureKey)) {
        *error =
            QStringLiteral("The panel entry \"%1\" has an unknown picture \"%2\".").arg(entry.name, entry.pictureKey);
        return false;
    }
    return true;
}

} // namespace

const QStringList &PanelList::pictureKeys()
{
    static const QStringList keys = {QStringLiteral("panel2"),      QStringLiteral("panel4"),
                                     QStringLiteral("panelQV2704"), QStringLiteral("panelRN4340"),
                                     QStringLiteral("panelRN4448"), QStringLiteral("panelRN3180"),
                                     QStringLiteral("panelRN4460"), QStringLiteral("question")};
    return keys;
}

bool PanelList::load(const QString &path, QString *error)
{
    // Both lists are emptied before anything can fail, so an early return does not leave panels
    // from a previous load behind.
    intelligent.clear();
    conventional.clear();
    // Helpers write into this local text, which allows the caller to pass a null error. After the
    // loop, a non-empty reason is also the sign that an entry was refused.
    QString reason;
    pugi::xml_document doc;
    if (!xml::load(doc, path, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    std::vector<PanelEntry> smart;
    std::vector<PanelEntry> plain;
    QSet<QString> smartNames;
    QSet<QString> plainNames;
    const pugi::xml_node root = doc.document_element();
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) {
            reason = QStringLiteral("The panel list may hold panel entries only.");
            break;
        }
        PanelEntry entry;
        if (!readEntry(node, entry, &reason))
            break;
        // Only the exact text "Intelligent" selects that list; any other value makes the entry
        // conventional.
        const bool isIntelligent = xml::attr(node, "PanelType") == QStringLiteral("Intelligent");
        // Names are tracked per list, so the same name may stand once in each list but not twice
        // in one.
        QSet<QString> &names = isIntelligent ? smartNames : plainNames;
        if (names.contains(entry.name)) {
            reason = QStringLiteral("The panel \"%1\" is listed twice.").arg(InputLimits::quoted(entry.name));
            break;
        }
        names.insert(entry.name);
        (isIntelligent ? smart : plain).push_back(entry);
    }
    if (!reason.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, reason);
        return false;
    }
    intelligent = std::move(smart);
    conventional = std::move(plain);
    return true;
}

// Intelligent names come first, then conventional ones, each in file order. A name present in both
// lists appears twice.
QStringList PanelList::allNames() const
{
    QStringList names;
    for (const auto *list : {&intelligent, &conventional}) {
        for (const PanelEntry &entry : *list)
            names << entry.name;
    }
    return names;
}

// "A, b,c" gives "A", "b" and "c". Only one blank after a comma is dropped, "A," gives "A" and an
// empty line, and an empty text gives a single empty line.
QStringList informationLines(const QString &information)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype comma = information.indexOf(QLatin1Char(',')); comma >= 0;
         comma = information.indexOf(QLatin1Char(','), start)) {
        lines << information.mid(start, comma - start);
        start = comma + 1;
        // The blank after a comma only separates; a phrase written straight
        // after the comma keeps its first character.
        if (start < information.size() && information.at(start) == QLatin1Char(' '))
            ++start;
    }
    // The rest after the last comma has no comma to end it, so the loop does not add it.
    lines << information.mid(start);
    return lines;
}

} // namespace bvst
