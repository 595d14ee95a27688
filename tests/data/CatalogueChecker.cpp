/*
 * Loads the part catalogue into one document and adds a line to the shared report for each
 * departure from what its readers expect. check() first takes every PartObject through the checks
 * of a single entry, then runs those that compare entries with the panel list or with each other.
 * Finding a problem does not stop the run; only a document that fails to parse does. The report is
 * also a source: its panel list, voltages, circuit ids and image keys must be filled in before
 * check() is called. Lookups of part numbers query the same document, so they need it loaded.
 */
#include "CatalogueChecker.h"

#include "SupplyTemplateChecker.h"

#include <QMap>
#include <QRegularExpression>

#include <algorithm>

namespace bvst::test {

namespace {

// Serves both as the path to load and as the file name under which problems are reported.
const QString catalogueFile = QStringLiteral("Data/Database.xml");

// pugixml returns an empty string for the value of a missing node or attribute, so absent and
// empty read alike here. Where the difference matters, the callers test the attribute itself.
QString text(const char *value) { return QString::fromUtf8(value); }

// Readers take these children and attributes by position, comments and all,
// so positions are counted over every node the parser keeps.
pugi::xml_node childAt(pugi::xml_node parent, int position)
{
    // Past the end the result is a null node, whose name and text are empty. Callers can compare
    // it directly, and a child that is absent fails the comparison like a wrong one.
    int i = 0;
    for (pugi::xml_node child : parent.children())
        if (i++ == position)
            return child;
    return {};
}

int childCount(pugi::xml_node parent)
{
    // Counts the same nodes childAt() steps over, so every position below this count yields a
    // node.
    int count = 0;
    for ([[maybe_unused]] pugi::xml_node child : parent.children())
        ++count;
    return count;
}

pugi::xml_attribute attributeAt(pugi::xml_node node, int position)
{
    // Positions start at 0, so position 1 is the second attribute; past the end the result is a
    // null attribute with an empty name.
    int i = 0;
    for (pugi::xml_attribute attribute : node.attributes())
        if (i++ == position)
            return attribute;
    return {};
}

int attributeCount(pugi::xml_node node)
{
    int count = 0;
    for ([[maybe_unused]] pugi::xml_attribute attribute : node.attributes())
        ++count;
    return count;
}

// The comparison is exact: "true" and an empty text are not flags.
bool isFlag(const QString &value) { return value == QLatin1String("True") || value == QLatin1String("False"); }

bool isWholeNumber(const QString &value)
{
    // Empty text, a sign or a decimal point does not match.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(value).hasMatch();
}

bool isNumber(const QString &value)
{
    // A fraction needs digits on both sides of the point: "0.25" and "3" match, ".5" and "5." do
    // not.
    static const QRegularExpression decimal(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    return decimal.match(value).hasMatch();
}

const QStringList &candelaKeys()
{
    // The order counts, because an entry's CandelaIndex must equal the key's position here: "75"
    // has index 4. Inserting a key in the middle shifts the indexes expected for all keys after
    // it.
    static const QStringList keys{"15", "1575", "30", "60", "75", "95", "110", "115", "135", "150", "177", "185"};
    return keys;
}

const QSet<QString> &categories()
{
    // The code is also the beginning expected of an entry's VType ID, see checkPositions().
    static const QSet<QString> codes{"SB", "AN", "IDA", "IDC", "NA", "PS", "VS", "TF", "BT", "MS", "DH", "AC", "CP"};
    return codes;
}

const QSet<QString> &makers()
{
    static const QSet<QString> names{"Veltrace", "Corvanne", "Halstrom"};
    return names;
}

const QSet<QString> &candelaTypes()
{
    // NASPKERSTRBE is in the speaker set below as well, so such a part needs both candela draw
    // sets and watt taps.
    static const QSet<QString> types{"NASTROBESDVC", "NACHIMESTROB", "NAHORNSTROBE", "NASPKERSTRBE"};
    return types;
}

const QSet<QString> &tapTypes()
{
    static const QSet<QString> types{"NASPEAKERDVC", "NASPKERSTRBE"};
    return types;
}

// Rule attributes and which of them name part numbers in their text.
const QSet<QString> &ruleNames()
{
    static const QSet<QString> names{"MustHave",         "ExcludeIF",       "MustHaveGateway", "MaxPanelCombo",
                                     "EditRatio",        "CircuitMax",      "AdditionalPower", "AdditionalCircuits",
                                     "AdditionalClassA", "AdditionalClassB"};
    return names;
}

const QSet<QString> &partListRules()
{
    // Each of these must be in ruleNames() too, since checkRules() leaves a rule with an unknown
    // name before it looks at the part list.
    static const QSet<QString> names{"MustHave", "ExcludeIF", "MustHaveGateway", "MaxPanelCombo", "EditRatio"};
    return names;
}

} // namespace

// The report is kept by reference and must outlive the checker.
CatalogueChecker::CatalogueChecker(DataSetReport &report) : m_report(report) { }

// Tells whether the loaded catalogue has an entry with this part number. An XPath 1.0 literal
// cannot escape its own quote, so a number with an apostrophe would break the query. It is tested
// first, and such a number counts as not found.
bool CatalogueChecker::isPart(const QString &number) const
{
    const std::string query = "//PartObject[@PartNumber = '" + number.toStdString() + "']";
    return !number.contains(QLatin1Char('\'')) && m_doc.select_node(query.c_str());
}

void CatalogueChecker::check()
{
    // By default pugixml drops comments and processing instructions. They are kept here because
    // they take up positions, and a comment before the description would move every later child by
    // one.
    const auto parsed = m_doc.load_file(m_report.path(catalogueFile).toLocal8Bit().constData(),
                                        pugi::parse_default | pugi::parse_comments | pugi::parse_pi);
    if (!parsed) {
        m_report.add(catalogueFile, QStringLiteral("document"), text(parsed.description()));
        return;
    }
    // Counts from 1 and only names entries that have no part number, such as "PartObject #17".
    int index = 0;
    for (pugi::xpath_node found : m_doc.select_nodes("//PartObject")) {
        ++index;
        const QString number = text(found.node().attribute("PartNumber").value());
        checkEntry(found.node(),
                   number.isEmpty() ? QStringLiteral("PartObject #%1").arg(index)
                                    : QStringLiteral("PartObject '%1'").arg(number));
    }
    // These look across entries or at the panels, so they run once, after the loop.
    checkPanelEntries();
    checkCircuitIdsOfSpecialParts();
    checkDuplicates();
}

void CatalogueChecker::checkEntry(pugi::xml_node part, const QString &label)
{
    checkAttributes(part, label);
    checkPositions(part, label);
    checkCompatible(part, label);
    checkOptions(part, label);
    checkWarning(part, label);
    checkRules(part, label);
    checkCircuitFlags(part, label);
    // Main power supplies and voice systems are described by a template as well, which is checked
    // with the entry and goes into the same report.
    const QString type = text(part.child("VType").attribute("ID").value());
    if (type == QLatin1String("PSMAINPWRSPY") || type == QLatin1String("VSVOICESYSTM"))
        SupplyTemplateChecker(m_report).check(part);
}

void CatalogueChecker::checkAttributes(pugi::xml_node part, const QString &label)
{
    const QString number = text(part.attribute("PartNumber").value());
    if (number.isEmpty())
        m_report.add(catalogueFile, label, QStringLiteral("no PartNumber"));
    // Every query puts the part number between apostrophes.
    if (number.contains(QLatin1Char('\'')))
        m_report.add(catalogueFile, label, QStringLiteral("the part number contains an apostrophe"));
    // Taken by position: Picture has to be the second attribute, even if it is present elsewhere.
    const pugi::xml_attribute picture = attributeAt(part, 1);
    if (QLatin1String(picture.name()) != QLatin1String("Picture")) {
        m_report.add(catalogueFile, label,
                     QStringLiteral("attribute 1 is '%1', expected Picture").arg(text(picture.name())));
    } else {
        const QString key = text(picture.value());
        if (!m_report.fileExists(QStringLiteral("Images/%1.gif").arg(key)))
            m_report.add(catalogueFile, label, QStringLiteral("picture Images/%1.gif is missing").arg(key));
        const QString category = text(part.attribute("Category").value());
        // Category CP is excused from the image list only; its picture file must still exist.
        if (category != QLatin1String("CP") && !m_report.imageKeys.contains(key))
            m_report.add(catalogueFile, label, QStringLiteral("picture key '%1' is not in the image list").arg(key));
    }
    const QString category = text(part.attribute("Category").value());
    if (!categories().contains(category))
        m_report.add(catalogueFile, label, QStringLiteral("unknown Category '%1'").arg(category));
    // These limits are optional, so a missing or empty one passes; any other text must be digits
    // only.
    for (const char *name : {"Max", "MaxCircuit", "MaxCircuitMod"}) {
        const pugi::xml_attribute limit = part.attribute(name);
        if (limit && !text(limit.value()).isEmpty() && !isWholeNumber(text(limit.value())))
            m_report.add(catalogueFile, label, QStringLiteral("%1 is not a whole number").arg(QLatin1String(name)));
    }
}

// Children 0, 1, 2 and 5 must stand at fixed positions. The others are only required to exist,
// wherever they are.
void CatalogueChecker::checkPositions(pugi::xml_node part, const QString &label)
{
    const pugi::xml_node description = childAt(part, 0);
    if (description.type() != pugi::node_element || text(description.child_value()).isEmpty())
        m_report.add(catalogueFile, label, QStringLiteral("child 0 is not a description element with text"));
    if (QLatin1String(childAt(part, 1).name()) != QLatin1String("DataSheet")) {
        m_report.add(catalogueFile, label, QStringLiteral("child 1 is not DataSheet"));
    } else {
        // A DataSheet without attributes is accepted, but if it has one, the first must be a
        // WebPath with text.
        const pugi::xml_attribute web = childAt(part, 1).first_attribute();
        if (web && (QLatin1String(web.name()) != QLatin1String("WebPath") || text(web.value()).isEmpty()))
            m_report.add(catalogueFile, label, QStringLiteral("DataSheet's attribute is not a WebPath address"));
    }
    const pugi::xml_node vtype = childAt(part, 2);
    if (QLatin1String(vtype.name()) != QLatin1String("VType")) {
        m_report.add(catalogueFile, label, QStringLiteral("child 2 is not VType"));
    } else {
        const pugi::xml_attribute id = vtype.first_attribute();
        // One capital and eleven capitals or digits make twelve characters, as in NASPEAKERDVC,
        // which also begins with its category NA. An empty category is a beginning of any ID, so
        // it is reported only once, by checkAttributes().
        static const QRegularExpression code(QStringLiteral("^[A-Z][A-Z0-9]{11}$"));
        if (QLatin1String(id.name()) != QLatin1String("ID"))
            m_report.add(catalogueFile, label, QStringLiteral("VType's first attribute is not ID"));
        else if (!code.match(text(id.value())).hasMatch()
                 || !text(id.value()).startsWith(text(part.attribute("Category").value())))
            m_report.add(catalogueFile, label,
                         QStringLiteral("VType ID '%1' is not twelve capitals (or digits) beginning with the category")
                             .arg(text(id.value())));
        const pugi::xml_attribute base = vtype.attribute("BaseDependant");
        if (base && !isFlag(text(base.value())))
            m_report.add(catalogueFile, label, QStringLiteral("BaseDependant is not True or False"));
    }
    const pugi::xml_node draw = childAt(part, 5);
    if (QLatin1String(draw.name()) != QLatin1String("CurrentDraw"))
        m_report.add(catalogueFile, label, QStringLiteral("child 5 is not CurrentDraw"));
    else
        checkCurrentDraw(part, draw, label);
    // The Circuit element is required here, which is why checkCircuitFlags() can return silently
    // without it.
    for (const char *required : {"Compatible", "MFG", "OptionalEquipment", "Notes", "Circuit"})
        if (!part.child(required))
            m_report.add(catalogueFile, label, QStringLiteral("no %1 element").arg(QLatin1String(required)));
}

void CatalogueChecker::checkCurrentDraw(pugi::xml_node part, pugi::xml_node draw, const QString &label)
{
    if (!isFlag(text(draw.first_attribute().value())))
        m_report.add(catalogueFile, label, QStringLiteral("CurrentDraw's first attribute is not True or False"));
    // A flag alone is enough, but with a second attribute both Devices and Modules must be there.
    // Devices may have a leading question mark: "?2" and "2" pass, "?" does not.
    if (attributeCount(draw) >= 2) {
        static const QRegularExpression devices(QStringLiteral("^\\??[0-9]+$"));
        if (!devices.match(text(draw.attribute("Devices").value())).hasMatch()
            || !isWholeNumber(text(draw.attribute("Modules").value())))
            m_report.add(catalogueFile, label, QStringLiteral("Devices or Modules is not a whole number (or ?n)"));
    }
    // Gathered while the draw sets are read and judged after the loop, since one suitable set is
    // enough for the type checks.
    QSet<QString> voltages;
    QSet<QString> candelaSets;
    bool plainSpeakerSet = false;
    for (pugi::xml_node group : draw.children("Group")) {
        const QString voltage = text(group.attribute("Voltage").value());
        const QString candela = text(group.attribute("Candela").value());
        const QString where = QStringLiteral("%1 Group %2 V %3").arg(label, voltage, candela).trimmed();
        if (!isWholeNumber(voltage))
            m_report.add(catalogueFile, where, QStringLiteral("Voltage is not a whole number"));
        voltages.insert(voltage);
        if (childCount(group) < 5)
            m_report.add(catalogueFile, where, QStringLiteral("a draw set has fewer than five children"));
        // Only the first five children are read as currents; the bound on the count keeps a short
        // set from being reported again for each missing one.
        for (int i = 0; i < 5 && i < childCount(group); ++i)
            if (!isNumber(text(childAt(group, i).child_value())))
                m_report.add(catalogueFile, where, QStringLiteral("current %1 is not a number").arg(i));
        // Three cases: a Candela with a value makes a candela set, one that is present but empty
        // makes a plain speaker set, and a missing one makes neither.
        if (!candela.isEmpty()) {
            // An unknown key gives -1 and is reported at once. For "110" the index must read "6",
            // without leading zeros because text is compared.
            const qsizetype index = candelaKeys().indexOf(candela);
            if (index < 0 || text(group.attribute("CandelaIndex").value()) != QString::number(index))
                m_report.add(catalogueFile, where, QStringLiteral("Candela and CandelaIndex do not match"));
            candelaSets.insert(voltage);
        } else if (group.attribute("Candela")) {
            plainSpeakerSet = true;
        }
        const pugi::xml_attribute secondary = group.attribute("SecondaryDraw");
        if (secondary && !isFlag(text(secondary.value())))
            m_report.add(catalogueFile, where, QStringLiteral("SecondaryDraw is not True or False"));
    }
    int taps = 0;
    for (pugi::xml_node tap : draw.child("SpeakerTaps").children("WattTap")) {
        // A tap counts even when its values are wrong or its Value is empty, so a part with bad
        // taps is not also reported as having none.
        ++taps;
        const QString index = text(tap.attribute("Index").value());
        const QString value = text(tap.attribute("Value").value());
        if (!isWholeNumber(index) || index.toInt() > 7 || (!value.isEmpty() && !isNumber(value)))
            m_report.add(catalogueFile, label,
                         QStringLiteral("WattTap %1 has no index 0 to 7 or no number").arg(index));
    }
    const QString type = text(part.child("VType").attribute("ID").value());
    if (candelaTypes().contains(type) && candelaSets.isEmpty())
        m_report.add(catalogueFile, label, QStringLiteral("a strobe type without candela draw sets"));
    if (tapTypes().contains(type) && taps == 0)
        m_report.add(catalogueFile, label, QStringLiteral("a speaker type without watt taps"));
    if (type == QLatin1String("NASPEAKERDVC") && !plainSpeakerSet)
        m_report.add(catalogueFile, label, QStringLiteral("a speaker without a draw set whose Candela is empty"));
    // A part that shows a draw needs a set for the voltage of every panel it fits.
    if (text(draw.first_attribute().value()) == QLatin1String("True")) {
        // Each compatible panel is compared by its voltage as text. A panel without a known
        // voltage yields 0 and is passed over here; checkCompatible() reports names that are not
        // in the panel list.
        for (pugi::xml_node panel : part.child("Compatible").children()) {
            const int voltage = m_report.panelVoltage.value(text(panel.name()));
            if (voltage > 0 && !voltages.contains(QString::number(voltage)))
                m_report.add(
                    catalogueFile, label,
                    QStringLiteral("no draw set for %1 V, the voltage of %2").arg(voltage).arg(text(panel.name())));
        }
    }
}

void CatalogueChecker::checkCompatible(pugi::xml_node part, const QString &label)
{
    // The element name is the panel and its text must be exactly "True"; a panel the part does not
    // fit is left out, not marked False.
    for (pugi::xml_node panel : part.child("Compatible").children()) {
        if (!m_report.creatablePanels.contains(text(panel.name())))
            m_report.add(catalogueFile, label,
                         QStringLiteral("Compatible names '%1', which is not a panel of the panel list")
                             .arg(text(panel.name())));
        if (text(panel.child_value()) != QLatin1String("True"))
            m_report.add(catalogueFile, label, QStringLiteral("Compatible '%1' is not True").arg(text(panel.name())));
    }
    // The maker is compared for notification appliances only; other categories may have any.
    if (text(part.attribute("Category").value()) == QLatin1String("NA")
        && !makers().contains(text(part.child_value("MFG"))))
        m_report.add(catalogueFile, label, QStringLiteral("a notification appliance of an unknown maker"));
}

void CatalogueChecker::checkOptions(pugi::xml_node part, const QString &label)
{
    const pugi::xml_node equipment = part.child("OptionalEquipment");
    bool grouped = false;
    for (pugi::xml_node option : equipment.children()) {
        const QString number = text(option.child_value());
        if (!isPart(number))
            m_report.add(catalogueFile, label, QStringLiteral("option '%1' names no catalogue entry").arg(number));
        // The presence of the attribute is what counts, whatever its value. One such option
        // obliges the whole group to have an error message.
        if (option.attribute("MustAddOne") || option.attribute("HaveJustOne"))
            grouped = true;
    }
    if (grouped && text(equipment.attribute("ErrorMsg").value()).isEmpty())
        m_report.add(catalogueFile, label, QStringLiteral("MustAddOne or HaveJustOne options without ErrorMsg"));
}

void CatalogueChecker::checkWarning(pugi::xml_node part, const QString &label)
{
    // A null node may be asked for a child and gives another null node, so this line is harmless
    // for the entries without a Warning that return just below. A Warning without a Message goes
    // on, and fails both checks.
    const pugi::xml_node message = part.child("Warning").child("Message");
    if (!part.child("Warning"))
        return;
    const pugi::xml_attribute show = message.first_attribute();
    if (QLatin1String(show.name()) != QLatin1String("Show") || !isFlag(text(show.value())))
        m_report.add(catalogueFile, label, QStringLiteral("the warning's first attribute is not Show True/False"));
    const QString kind = text(message.attribute("MsgType").value());
    if (kind.isEmpty() || !m_report.fileExists(QStringLiteral("Images/%1.gif").arg(kind)))
        m_report.add(catalogueFile, label, QStringLiteral("warning picture Images/%1.gif is missing").arg(kind));
}

void CatalogueChecker::checkRules(pugi::xml_node part, const QString &label)
{
    // A rule is known by the name of its first attribute, not by its element name. That
    // attribute's value and the element's text are its two operands.
    for (pugi::xml_node rule : part.child("ErrorCheck").children()) {
        const QString name = text(rule.first_attribute().name());
        const QString value = text(rule.first_attribute().value());
        const QString body = text(rule.child_value());
        const QString where = QStringLiteral("%1 rule %2").arg(label, name);
        if (!ruleNames().contains(name)) {
            m_report.add(catalogueFile, where, QStringLiteral("the first attribute names no rule"));
            continue;
        }
        // The list is split at commas without trimming, so "A, B" would look for " B" with the
        // blank in front.
        if (body.contains(QLatin1Char(' ')) && partListRules().contains(name))
            m_report.add(catalogueFile, where, QStringLiteral("a part list with blanks"));
        // An empty text still splits into one empty name, which is looked up like the others.
        if (partListRules().contains(name))
            for (const QString &listed : body.split(QLatin1Char(',')))
                if (!isPart(listed))
                    m_report.add(catalogueFile, where, QStringLiteral("'%1' names no catalogue entry").arg(listed));
        // MaxPanelCombo may carry asterisks beside its number: "2*" is tested as "2", while "*"
        // alone leaves nothing and is reported.
        QString number = value;
        if (name == QLatin1String("MaxPanelCombo"))
            number.remove(QLatin1Char('*'));
        // The prefix covers AdditionalClassA and AdditionalClassB but not AdditionalCircuits,
        // whose value is a flag. The values of ExcludeIF and AdditionalPower are not checked.
        const bool numeric = name == QLatin1String("MaxPanelCombo") || name == QLatin1String("EditRatio")
            || name == QLatin1String("MustHave") || name == QLatin1String("CircuitMax")
            || name.startsWith(QLatin1String("AdditionalClass"));
        if (numeric && !isWholeNumber(number))
            m_report.add(catalogueFile, where, QStringLiteral("value '%1' is not a whole number").arg(value));
        // For these two the text holds a capacity, which may have a fraction, while the
        // attribute's value must be whole.
        if (name.startsWith(QLatin1String("AdditionalClass")) && !isNumber(body))
            m_report.add(catalogueFile, where, QStringLiteral("capacity '%1' is not a number").arg(body));
        if ((name == QLatin1String("MustHaveGateway") || name == QLatin1String("AdditionalCircuits")) && !isFlag(value))
            m_report.add(catalogueFile, where, QStringLiteral("value is not True or False"));
    }
}

void CatalogueChecker::checkCircuitFlags(pugi::xml_node part, const QString &label)
{
    const pugi::xml_node flags = part.child("Circuit");
    if (!flags)
        return;
    if (childCount(flags) < 11)
        m_report.add(catalogueFile, label, QStringLiteral("Circuit has fewer than eleven children"));
    // Runs over all children, also beyond the eleventh. A comment among them has no text of its
    // own, so it is reported as a flag that is neither True nor False.
    for (int i = 0; i < childCount(flags); ++i)
        if (!isFlag(text(childAt(flags, i).child_value())))
            m_report.add(catalogueFile, label, QStringLiteral("Circuit flag %1 is not True or False").arg(i));
    // The tenth flag may name a part in Needed. Without the attribute nothing is asked; with it,
    // the part must be in the catalogue.
    const pugi::xml_attribute needed = childAt(flags, 9).attribute("Needed");
    if (needed && !isPart(text(needed.value())))
        m_report.add(catalogueFile, label, QStringLiteral("Needed names no catalogue entry"));
}

void CatalogueChecker::checkPanelEntries()
{
    // The bill of materials starts with the panel's own entry and its draw.
    for (const QString &panel : m_report.creatablePanels) {
        const std::string query = "//PartObject[@PartNumber = '" + panel.toStdString() + "']";
        // Takes the first entry in the document with the panel's number; a later entry with the
        // same number is not looked at.
        const pugi::xml_node entry = m_doc.select_node(query.c_str()).node();
        if (!entry) {
            m_report.add(catalogueFile, QStringLiteral("PartObject '%1'").arg(panel),
                         QStringLiteral("no entry for the panel"));
            continue;
        }
        // Compared as text with each Group, so 24 needs a Voltage of exactly "24".
        const QString voltage = QString::number(m_report.panelVoltage.value(panel));
        bool found = false;
        for (pugi::xml_node group : entry.child("CurrentDraw").children("Group"))
            found = found || text(group.attribute("Voltage").value()) == voltage;
        if (!found)
            m_report.add(catalogueFile, QStringLiteral("PartObject '%1'").arg(panel),
                         QStringLiteral("no draw set for the panel's own voltage"));
    }
}

void CatalogueChecker::checkCircuitIdsOfSpecialParts()
{
    // The second SLC loop is created as circuit 7, so every panel that takes
    // the LXM-7 leaves that id free. The zone expander's IDC circuits are
    // told apart from the panel's own by ids above 15, so a panel that takes
    // the QV-2713 numbers its own circuits up to 15 at least.
    for (pugi::xpath_node found : m_doc.select_nodes("//PartObject[@PartNumber = 'LXM-7']/Compatible/*")) {
        const QString panel = text(found.node().name());
        // A panel with no recorded ids gives an empty set and passes. The problem is filed under
        // the panel's template, where the ids come from, not under the catalogue.
        if (m_report.panelCircuitIds.value(panel).contains(7))
            m_report.add(QStringLiteral("Template/%1.xml").arg(panel), panel,
                         QStringLiteral("circuit id 7 is kept free for the LXM-7's second SLC loop"));
    }
    for (pugi::xpath_node found : m_doc.select_nodes("//PartObject[@PartNumber = 'QV-2713']/Compatible/*")) {
        const QString panel = text(found.node().name());
        const QSet<int> ids = m_report.panelCircuitIds.value(panel);
        // The maximum of an empty set must not be dereferenced, hence the test in front. Ids up to
        // 8 are reported, while a highest id of 15 or more passes.
        if (!ids.isEmpty() && *std::max_element(ids.cbegin(), ids.cend()) < 15)
            m_report.add(
                QStringLiteral("Template/%1.xml").arg(panel), panel,
                QStringLiteral(
                    "the highest circuit id is below 15, the QV-2713's IDC circuits would mix with the panel's"));
    }
}

void CatalogueChecker::checkDuplicates()
{
    // One part number may have several entries, each for other panels.
    QMap<QString, QSet<QString>> panelsOfPart;
    for (pugi::xpath_node found : m_doc.select_nodes("//PartObject")) {
        const QString number = text(found.node().attribute("PartNumber").value());
        for (pugi::xml_node panel : found.node().child("Compatible").children()) {
            // Looked up before it is inserted, or each panel would clash with itself. If one entry
            // of a part lists panels P and Q, a second may list R, but listing Q again is
            // reported. The same panel twice within one entry is reported too.
            if (panelsOfPart[number].contains(text(panel.name())))
                m_report.add(catalogueFile, QStringLiteral("PartObject '%1'").arg(number),
                             QStringLiteral("two entries are compatible with %1").arg(text(panel.name())));
            panelsOfPart[number].insert(text(panel.name()));
        }
    }
}

} // namespace bvst::test
