/*
 * Turns the image list XML into a flat list of picture keys and file paths. read and readString
 * differ only in where the XML comes from; both hand the parsed document to entriesOf, which
 * expands the groups and then adds the singles.
 */
#include "catalogue/ImageListFile.h"

#include "catalogue/CatalogueText.h"
#include "platform/Folders.h"
#include "platform/InputLimits.h"
#include "platform/Xml.h"

#include <algorithm>

namespace bvst {

namespace {

// The entries in file order; false when the list would expand to more names
// than any real image list holds (a damaged or hostile file).
bool entriesOf(const pugi::xml_document &document, QList<ImageListEntry> &entries, QString *error)
{
    QList<ImageListEntry> found;
    const auto tooMany = [error]() {
        if (error)
            *error =
                QStringLiteral("The image list names more than %1 pictures.").arg(InputLimits::MaxImageListEntries);
        return false;
    };
    for (const pugi::xpath_node &item : xml::select(document, "//ImageList/Group/Item")) {
        const QString base = xml::text(item.node().text().get());
        // A negative Max counts as 0 and gives no pictures; the cap also keeps the sum below
        // small.
        const int count =
            std::clamp(CatalogueText::wholeNumber(xml::attr(item.node(), "Max")), 0, ImageListFile::MaxNumbered);
        // Checked before the group is expanded, so an oversized list is refused without being
        // built. Filling the limit exactly is allowed.
        if (found.size() + count > InputLimits::MaxImageListEntries)
            return tooMany();
        for (const QString &key : ImageListFile::numberedKeys(base, count))
            found.append({key, QStringLiteral("\\Images\\") + key + QStringLiteral(".gif")});
    }
    for (const pugi::xpath_node &single : xml::select(document, "//ImageList/Single/SingleItem")) {
        if (found.size() >= InputLimits::MaxImageListEntries)
            return tooMany();
        // The file name is taken as written, whereas a numbered picture gets its extension added.
        found.append(
            {xml::attr(single.node(), "Key"), QStringLiteral("\\Images\\") + xml::text(single.node().text().get())});
    }
    // Reached only on success, so a refused list leaves the caller's entries as they were.
    entries = found;
    return true;
}

} // namespace

QString ImageListFile::defaultPath() { return Folders::resolveProgramPath(QStringLiteral("\\data\\graphics.xml")); }

bool ImageListFile::read(const QString &path, QList<ImageListEntry> &entries, QString *error)
{
    pugi::xml_document document;
    if (!xml::load(document, path, error))
        return false;
    return entriesOf(document, entries, error);
}

bool ImageListFile::readString(const QString &content, QList<ImageListEntry> &entries, QString *error)
{
    pugi::xml_document document;
    if (!xml::loadString(document, content, error))
        return false;
    return entriesOf(document, entries, error);
}

QStringList ImageListFile::numberedKeys(const QString &base, int count)
{
    QStringList keys;
    const int last = std::min(count, MaxNumbered);
    // Three digits are enough because the count stops at 999. The number is formatted before it is
    // joined to the base, so a percent sign in the base is left alone. A count of 0 or less gives
    // an empty list.
    for (int i = 1; i <= last; ++i)
        keys.append(base + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
    return keys;
}

} // namespace bvst
