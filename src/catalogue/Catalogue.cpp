#include "catalogue/Catalogue.h"

#include "catalogue/PartWarnings.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"
#include "platform/Xml.h"

#include <algorithm>
#include <cstring>

namespace bvst {

namespace {

QList<PartEntry> toEntries(pugi::xpath_node_set nodes)
{
    nodes.sort();
    QList<PartEntry> entries;
    entries.reserve(static_cast<qsizetype>(nodes.size()));
    for (const pugi::xpath_node &node : nodes)
        entries.append(PartEntry(node.node()));
    return entries;
}

// Every PartObject, wherever it stands, in document order.
void collectPartObjects(const pugi::xml_node &root, std::vector<pugi::xml_node> &out)
{
    for (pugi::xml_node node = root.first_child(); node;) {
        if (node.type() == pugi::node_element && std::strcmp(node.name(), "PartObject") == 0)
            out.push_back(node);
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling() && node != root)
            node = node.parent();
        if (!node || node == root)
            break;
        node = node.next_sibling();
    }
}

} // namespace

QString Catalogue::defaultPath() { return Folders::resolveProgramPath(QStringLiteral("\\Data\\Database.xml")); }

bool Catalogue::load(const QString &path, QString *error)
{
    path_ = path;
    entries_.clear();
    index_.clear();
    const bool loaded = xml::load(document_, path, error);
    if (!loaded)
        document_.reset();
    buildIndex();
    return loaded;
}

bool Catalogue::loadFromString(const QString &content, QString *error)
{
    path_.clear();
    entries_.clear();
    index_.clear();
    const bool loaded = xml::loadString(document_, content, error);
    if (!loaded)
        document_.reset();
    buildIndex();
    return loaded;
}

void Catalogue::clear()
{
    document_.reset();
    entries_.clear();
    index_.clear();
    path_.clear();
}

void Catalogue::loadCatalog(const QString &path)
{
    QString error;
    if (!load(path, &error))
        showMessage(error, PromptIcon::None, QString(), PromptButtons::Ok);
    applySuppressedWarnings();
}

void Catalogue::buildIndex()
{
    collectPartObjects(document_, entries_);
    index_.reserve(entries_.size());
    for (std::size_t ordinal = 0; ordinal < entries_.size(); ++ordinal)
        index_[entries_[ordinal].attribute("PartNumber").value()].push_back(ordinal);
}

const std::vector<std::size_t> *Catalogue::ordinalsOf(const QString &partNumber) const
{
    const auto found = index_.find(xml::utf8(partNumber));
    return found == index_.end() ? nullptr : &found->second;
}

QList<PartEntry> Catalogue::entries(const QString &partNumber) const
{
    QList<PartEntry> result;
    if (const auto *ordinals = ordinalsOf(partNumber))
        for (std::size_t ordinal : *ordinals)
            result.append(PartEntry(entries_[ordinal]));
    return result;
}

PartEntry Catalogue::firstEntry(const QString &partNumber) const
{
    const auto *ordinals = ordinalsOf(partNumber);
    return ordinals ? PartEntry(entries_[ordinals->front()]) : PartEntry();
}

PartEntry Catalogue::compatibleEntry(const QString &partNumber, const QString &panelPartNumber) const
{
    for (const PartEntry &entry : entries(partNumber))
        if (entry.isCompatibleWith(panelPartNumber))
            return entry;
    return {};
}

pugi::xml_node Catalogue::firstChild(const QString &partNumber, const char *childName) const
{
    for (const PartEntry &entry : entries(partNumber))
        if (pugi::xml_node child = entry.node().child(childName))
            return child;
    return {};
}

QList<PartEntry> Catalogue::entriesOfAny(const QStringList &partNumbers) const
{
    std::vector<std::size_t> ordinals;
    for (const QString &partNumber : partNumbers)
        if (const auto *found = ordinalsOf(partNumber))
            ordinals.insert(ordinals.end(), found->begin(), found->end());
    std::sort(ordinals.begin(), ordinals.end());
    ordinals.erase(std::unique(ordinals.begin(), ordinals.end()), ordinals.end());
    QList<PartEntry> result;
    for (std::size_t ordinal : ordinals)
        result.append(PartEntry(entries_[ordinal]));
    return result;
}

QList<PartEntry> Catalogue::selectPartNodes(const QStringList &partNumbers, const QString &panelPartNumber) const
{
    std::vector<std::size_t> chosen;
    QStringList seen;
    for (const QString &partNumber : partNumbers) {
        const auto *ordinals = ordinalsOf(partNumber);
        if (!ordinals || seen.contains(partNumber))
            continue;
        seen.append(partNumber);
        std::size_t pick = ordinals->front();
        for (std::size_t ordinal : *ordinals)
            if (PartEntry(entries_[ordinal]).isCompatibleWith(panelPartNumber)) {
                pick = ordinal;
                break;
            }
        chosen.push_back(pick);
    }
    std::sort(chosen.begin(), chosen.end());
    QList<PartEntry> result;
    for (std::size_t ordinal : chosen)
        result.append(PartEntry(entries_[ordinal]));
    return result;
}

QList<DrawGroup> Catalogue::drawSets(const QString &partNumber, const QString &voltage) const
{
    const std::string wanted = xml::utf8(voltage);
    QList<DrawGroup> sets;
    for (const PartEntry &entry : entries(partNumber))
        for (pugi::xml_node draw : entry.node().children("CurrentDraw"))
            for (pugi::xml_node group : draw.children("Group"))
                if (wanted == group.attribute("Voltage").value() && !group.attribute("Voltage").empty())
                    sets.append(DrawGroup(group));
    return sets;
}

QList<WattTapOffer> Catalogue::wattTaps(const QString &partNumber) const
{
    QList<WattTapOffer> taps;
    for (const PartEntry &entry : entries(partNumber))
        for (pugi::xml_node draw : entry.node().children("CurrentDraw"))
            for (pugi::xml_node speakerTaps : draw.children("SpeakerTaps"))
                for (pugi::xml_node tap : speakerTaps.children("WattTap"))
                    taps.append(WattTapOffer(tap));
    return taps;
}

QString Catalogue::dataSheet(const QString &partNumber) const { return firstEntry(partNumber).dataSheet(); }

WarningMessage Catalogue::warningMessage(const QString &partNumber) const
{
    for (const PartEntry &entry : entries(partNumber))
        if (const WarningMessage message = entry.warning(); !message.isNull())
            return message;
    return {};
}

QList<PartEntry> Catalogue::run(const char *query,
                                std::initializer_list<std::pair<const char *, QString>> variables) const
{
    return toEntries(xml::select(document_, query, variables));
}

// The panel part number is an element name in these paths; it is matched with
// name() = $panel so that no name from a file becomes part of a query.
QList<PartEntry> Catalogue::partsOfCategory(const QString &categoryCode, const QString &panelPartNumber) const
{
    if (categoryCode == QLatin1String("MS"))
        return run("//PartObject[@Category = $code or @Category = 'DH']/Compatible/*[name() = $panel][. = 'True']"
                   "/parent::node()/parent::node()",
                   {{"code", categoryCode}, {"panel", panelPartNumber}});
    return run(
        "//PartObject[@Category = $code]/Compatible/*[name() = $panel][. = 'True']/parent::node()/parent::node()",
        {{"code", categoryCode}, {"panel", panelPartNumber}});
}

QList<PartEntry> Catalogue::appliancesOfManufacturer(const QString &manufacturer, const QString &panelPartNumber) const
{
    return run("//PartObject[@Category = 'NA']/MFG[. = $mfg]/parent::node()/Compatible/*[name() = $panel][. = 'True']"
               "/parent::node()/parent::node()",
               {{"mfg", manufacturer}, {"panel", panelPartNumber}});
}

QList<PartEntry> Catalogue::partsOfType(const QString &typeCode, const QString &panelPartNumber,
                                        const QString &manufacturer) const
{
    if (typeCode.startsWith(QLatin1String("NA")))
        return run(
            "//PartObject/MFG[. = $mfg]/parent::node()/VType[@ID = $code]/parent::node()/Compatible/*[name() = $panel]"
            "[. = 'True']/parent::node()/parent::node()",
            {{"mfg", manufacturer}, {"code", typeCode}, {"panel", panelPartNumber}});
    return run("//PartObject/VType[@ID = $code]/parent::node()/Compatible/*[name() = $panel][. = 'True']"
               "/parent::node()/parent::node()",
               {{"code", typeCode}, {"panel", panelPartNumber}});
}

bool Catalogue::suppressWarning(const WarningMessage &message)
{
    if (message.isNull())
        return false;
    pugi::xml_node node = message.node();
    pugi::xml_attribute show = node.attribute("Show");
    if (!show)
        show = node.prepend_attribute("Show");
    show.set_value("False");
    QString error;
    if (!WarningSuppressions::record(message.partNumber(), message.text(), &error)) {
        showError(QStringLiteral("The warning could not be switched off for later runs:\n%1").arg(error));
        return false;
    }
    return true;
}

void Catalogue::applySuppressedWarnings()
{
    for (const auto &[partNumber, text] : WarningSuppressions::load()) {
        const WarningMessage message = warningMessage(partNumber);
        if (!message.isNull() && message.text() == text)
            message.node().attribute("Show").set_value("False");
    }
}

} // namespace bvst
