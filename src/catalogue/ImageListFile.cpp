#include "catalogue/ImageListFile.h"

#include "catalogue/CatalogueText.h"
#include "platform/Folders.h"
#include "platform/Xml.h"

#include <algorithm>

namespace bvst {

namespace {

QList<ImageListEntry> entriesOf(const pugi::xml_document &document)
{
    QList<ImageListEntry> entries;
    for (const pugi::xpath_node &item : xml::select(document, "//ImageList/Group/Item")) {
        const QString base = xml::text(item.node().text().get());
        const int count = CatalogueText::wholeNumber(xml::attr(item.node(), "Max"));
        for (const QString &key : ImageListFile::numberedKeys(base, count))
            entries.append({key, QStringLiteral("\\Images\\") + key + QStringLiteral(".gif")});
    }
    for (const pugi::xpath_node &single : xml::select(document, "//ImageList/Single/SingleItem"))
        entries.append({xml::attr(single.node(), "Key"),
                        QStringLiteral("\\Images\\") + xml::text(single.node().text().get())});
    return entries;
}

} // namespace

QString ImageListFile::defaultPath() { return Folders::resolveProgramPath(QStringLiteral("\\data\\graphics.xml")); }

bool ImageListFile::read(const QString &path, QList<ImageListEntry> &entries, QString *error)
{
    pugi::xml_document document;
    if (!xml::load(document, path, error))
        return false;
    entries = entriesOf(document);
    return true;
}

bool ImageListFile::readString(const QString &content, QList<ImageListEntry> &entries, QString *error)
{
    pugi::xml_document document;
    if (!xml::loadString(document, content, error))
        return false;
    entries = entriesOf(document);
    return true;
}

QStringList ImageListFile::numberedKeys(const QString &base, int count)
{
    QStringList keys;
    const int last = std::min(count, MaxNumbered);
    for (int i = 1; i <= last; ++i)
        keys.append(base + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
    return keys;
}

} // namespace bvst
