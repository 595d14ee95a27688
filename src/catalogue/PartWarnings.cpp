/*
 * Reads a part's warning out of the catalogue XML and keeps the silenced warnings in a per-user
 * XML file. Showing goes part by part: look up the message, skip it if absent or switched off, and
 * pass a true answer from the presenter on to the catalogue. Loading and recording share one XML
 * layout, so a renamed element or attribute must change in both.
 */
#include "catalogue/PartWarnings.h"

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueNode.h"
#include "catalogue/CatalogueText.h"
#include "platform/Folders.h"
#include "platform/Xml.h"

#include <QFileInfo>

namespace bvst {

QString WarningMessage::text() const { return CatalogueNode::text(node_); }
QString WarningMessage::messageType() const { return CatalogueNode::attribute(node_, "MsgType"); }
bool WarningMessage::isShown() const { return CatalogueText::boolean(CatalogueNode::attribute(node_, "Show")); }
// Climbs two levels, from the message past its `Warning` to the entry that carries the number.
QString WarningMessage::partNumber() const { return CatalogueNode::attribute(node_.parent().parent(), "PartNumber"); }

namespace WarningSuppressions {

QString filePath() { return Folders::userDataFolder() + QStringLiteral("/SuppressedWarnings.xml"); }

QList<Record> load()
{
    QList<Record> records;
    if (!QFileInfo::exists(filePath()))
        return records;
    pugi::xml_document document;
    if (!xml::load(document, filePath()))
        return records;
    for (pugi::xml_node warning : document.child("SuppressedWarnings").children("Warning"))
        records.append({xml::attr(warning, "PartNumber"), xml::text(warning.text().get())});
    return records;
}

bool record(const QString &partNumber, const QString &text, QString *error)
{
    QList<Record> records = load();
    // Number and text must both match to count as a duplicate, so a part can hold several records
    // with different texts.
    if (!records.contains(Record{partNumber, text}))
        records.append({partNumber, text});
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("SuppressedWarnings");
    for (const auto &[number, message] : records) {
        pugi::xml_node warning = root.append_child("Warning");
        warning.append_attribute("PartNumber").set_value(xml::utf8(number).c_str());
        warning.text().set(xml::utf8(message).c_str());
    }
    // The folder must exist before the save can write into it.
    if (!Folders::ensureUserDataFolder()) {
        if (error)
            *error = QStringLiteral("%1: the folder cannot be created").arg(Folders::userDataFolder());
        return false;
    }
    return xml::saveAtomically(document, filePath(), error);
}

} // namespace WarningSuppressions

void PartWarnings::show(Catalogue &catalogue, const QList<PartEntry> &partElements, const Presenter &presenter)
{
    for (const PartEntry &element : partElements) {
        const WarningMessage message = catalogue.warningMessage(element.partNumber());
        // The null test comes first, so `Show` is read only from a message that exists.
        if (message.isNull() || !message.isShown())
            continue;
        // The presenter must hold a callable; calling an empty std::function throws
        // std::bad_function_call.
        if (presenter(message))
            catalogue.suppressWarning(message);
    }
}

} // namespace bvst
