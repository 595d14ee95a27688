/*
 * Keeps one parsed catalogue document and answers questions about its parts in two ways. Lookups
 * by part number go through a sorted index built after each load; lookups by category,
 * manufacturer or type run XPath queries over the tree. Both give parts in document order. The
 * index tables and the nodes handed out point into the document, so they hold only until the next
 * load or clear. Switching a warning off edits that same document as well as the stored record.
 */
#include "catalogue/Catalogue.h"

#include "catalogue/PartWarnings.h"
#include "model/CategoryCodes.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"
#include "platform/Xml.h"

#include <algorithm>

namespace bvst {

namespace {

QList<PartEntry> toEntries(pugi::xpath_node_set nodes)
{
    // An XPath result has no promised order until it is sorted; sorting puts it in document order.
    nodes.sort();
    QList<PartEntry> entries;
    entries.reserve(static_cast<qsizetype>(nodes.size()));
    for (const pugi::xpath_node &node : nodes)
        entries.append(PartEntry(node.node()));
    return entries;
}

// Every PartObject, wherever it stands, in document order. The query walks
// the tree inside the parser's own code, several times faster than a walk
// node by node through its interface.
void collectPartObjects(const pugi::xml_node &root, std::vector<pugi::xml_node> &out)
{
    pugi::xpath_node_set found = xml::select(root, "//PartObject");
    found.sort();
    out.reserve(out.size() + found.size());
    for (const pugi::xpath_node &node : found)
        out.push_back(node.node());
}

} // namespace

QString Catalogue::defaultPath() { return Folders::resolveProgramPath(QStringLiteral("\\Data\\Database.xml")); }

bool Catalogue::load(const QString &path, QString *error)
{
    path_ = path;
    // The tables go before the document is replaced, because their nodes and text views point into
    // the old one.
    entries_.clear();
    numbers_.clear();
    index_.clear();
    const bool loaded = xml::load(document_, path, error);
    // After a failure the document is emptied, so the index built next is empty too and lookups
    // find nothing instead of part of a broken file.
    if (!loaded)
        document_.reset();
    buildIndex();
    return loaded;
}

bool Catalogue::loadFromString(const QString &content, QString *error)
{
    path_.clear();
    entries_.clear();
    numbers_.clear();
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
    numbers_.clear();
    index_.clear();
    path_.clear();
}

void Catalogue::loadCatalog(const QString &path)
{
    QString error;
    if (!load(path, &error))
        showMessage(error, PromptIcon::None, QString(), PromptButtons::Ok);
    // Runs after a failed load as well; with no entries there is no warning to match, so it
    // changes nothing.
    applySuppressedWarnings();
}

// Fills three tables that belong together: entries_ and numbers_ share one ordinal, the part's
// place in the document, and index_ lists those ordinals by part number. The callers empty all
// three first, since the entries are appended.
void Catalogue::buildIndex()
{
    collectPartObjects(document_, entries_);
    numbers_.reserve(entries_.size());
    // Stores views of the attribute text, not copies; a missing PartNumber becomes an empty
    // number.
    for (const pugi::xml_node &entry : entries_)
        numbers_.emplace_back(entry.attribute("PartNumber").value());
    index_.resize(entries_.size());
    for (std::size_t ordinal = 0; ordinal < index_.size(); ++ordinal)
        index_[ordinal] = ordinal;
    // Stability keeps entries with the same number in document order. For parts B, A, B the index
    // becomes 1, 0, 2, so B yields ordinals 0 and 2.
    std::stable_sort(index_.begin(), index_.end(),
                     [this](std::size_t a, std::size_t b) { return numbers_[a] < numbers_[b]; });
}

// Gives the ordinals of all entries with this exact number, ascending. The span looks into index_
// and so lasts only until the index is rebuilt.
std::span<const std::size_t> Catalogue::ordinalsOf(const QString &partNumber) const
{
    const std::string number = xml::utf8(partNumber);
    // The search compares ordinals with a text key, in both directions, so both overloads are
    // needed. They must order bytes just as the sort in buildIndex does.
    struct ByNumber {
        const std::vector<std::string_view> &numbers;
        bool operator()(std::size_t ordinal, std::string_view key) const { return numbers[ordinal] < key; }
        bool operator()(std::string_view key, std::size_t ordinal) const { return key < numbers[ordinal]; }
    };
    const auto [first, last] =
        std::equal_range(index_.begin(), index_.end(), std::string_view(number), ByNumber{numbers_});
    return {first, last};
}

QList<PartEntry> Catalogue::entries(const QString &partNumber) const
{
    QList<PartEntry> result;
    for (std::size_t ordinal : ordinalsOf(partNumber))
        result.append(PartEntry(entries_[ordinal]));
    return result;
}

PartEntry Catalogue::firstEntry(const QString &partNumber) const
{
    const auto ordinals = ordinalsOf(partNumber);
    return ordinals.empty() ? PartEntry() : PartEntry(entries_[ordinals.front()]);
}

// Takes the first compatible entry in document order and gives an empty one if there is none;
// unlike selectPartNodes, it does not fall back to an incompatible entry.
PartEntry Catalogue::compatibleEntry(const QString &partNumber, const QString &panelPartNumber) const
{
    for (const PartEntry &entry : entries(partNumber))
        if (entry.isCompatibleWith(panelPartNumber))
            return entry;
    return {};
}

// A number may stand on several entries, so the search goes on past those that lack the child.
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
        for (std::size_t ordinal : ordinalsOf(partNumber))
            ordinals.push_back(ordinal);
    // Sorting restores document order across the numbers and brings repeats together, which unique
    // needs. Asking for B, A, B in the example of buildIndex collects 0, 2, 1, 0, 2 and leaves 0,
    // 1, 2.
    std::sort(ordinals.begin(), ordinals.end());
    ordinals.erase(std::unique(ordinals.begin(), ordinals.end()), ordinals.end());
    QList<PartEntry> result;
    for (std::size_t ordinal : ordinals)
        result.append(PartEntry(entries_[ordinal]));
    return result;
}

// Gives one entry for each distinct known number: the first that suits the panel, or else the
// first of all. Unknown numbers are skipped, and the result follows the document, not the order
// asked for.
QList<PartEntry> Catalogue::selectPartNodes(const QStringList &partNumbers, const QString &panelPartNumber) const
{
    std::vector<std::size_t> chosen;
    QStringList seen;
    for (const QString &partNumber : partNumbers) {
        const auto ordinals = ordinalsOf(partNumber);
        if (ordinals.empty() || seen.contains(partNumber))
            continue;
        seen.append(partNumber);
        std::size_t pick = ordinals.front();
        for (std::size_t ordinal : ordinals)
            if (PartEntry(entries_[ordinal]).isCompatibleWith(panelPartNumber)) {
                pick = ordinal;
                break;
            }
        chosen.push_back(pick);
    }
    // No duplicates need removing here: each number is taken once, and different numbers never
    // share an ordinal.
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
    // MS also brings in the parts of category DH. The two parent steps at the end climb from the
    // panel element through Compatible back to the PartObject.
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
    // The path goes down to MFG to test the maker, back up to the part, then down again to the
    // panel element, so one part must meet both conditions.
    return run("//PartObject[@Category = 'NA']/MFG[. = $mfg]/parent::node()/Compatible/*[name() = $panel][. = 'True']"
               "/parent::node()/parent::node()",
               {{"mfg", manufacturer}, {"panel", panelPartNumber}});
}

QList<PartEntry> Catalogue::partsOfType(const QString &typeCode, const QString &panelPartNumber,
                                        const QString &manufacturer) const
{
    // The manufacturer narrows notification types only; for other types the argument is ignored.
    if (category::groupOf(typeCode) == category::Group::Notification)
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
    // The node is a handle, so changes made through it land in the loaded document.
    pugi::xml_node node = message.node();
    pugi::xml_attribute show = node.attribute("Show");
    if (!show)
        show = node.prepend_attribute("Show");
    show.set_value("False");
    QString error;
    // The document is already marked at this point, so false after a failed write means only that
    // the choice was not kept for later runs.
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
        // The text must still be the same, so a record does not silence a warning that has since
        // been reworded.
        if (!message.isNull() && message.text() == text)
            message.node().attribute("Show").set_value("False");
    }
}

} // namespace bvst
