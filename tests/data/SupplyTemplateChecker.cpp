/*
 * Loads the template of one catalogue part and reports what a dialog could trip over when reading
 * it. check() gives up early if the file does not parse or has no PowerSource; after that, each
 * finding is added to the shared report and the work goes on. The VType of the part then decides
 * which set of dialog choices is listed, and requireChoice() looks up each of them in the template
 * by an XPath query.
 */
#include "SupplyTemplateChecker.h"

#include <QRegularExpression>
#include <QStringList>

namespace bvst::test {

namespace {

QString text(const char *value) { return QString::fromUtf8(value); }

// Accepts plain decimals such as 12 or 0.5 and refuses a sign, an exponent, "5." and ".5". pugixml
// gives an empty string for a missing attribute, which fails too, so callers need no separate test
// for absence.
bool isNumber(const QString &value)
{
    static const QRegularExpression decimal(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    return decimal.match(value).hasMatch();
}

// These are prefixes of exactly three letters, compared with the first three characters of the
// circuit's text, case included. A circuit reading NAC1 therefore counts as NAC.
const QStringList &circuitKinds()
{
    static const QStringList kinds{"NAC", "Spe", "Con", "Res", "SBU", "Doo", "IDC", "Sou", "Opt"};
    return kinds;
}

// The two supplies whose auxiliary output the dialog lets the user assign.
bool hasAuxiliaryOutput(const QString &model)
{
    return model == QLatin1String("2871") || model == QLatin1String("2879");
}

} // namespace

// The report is held by reference, so it must outlive the checker.
SupplyTemplateChecker::SupplyTemplateChecker(DataSetReport &report) : m_report(report) { }

void SupplyTemplateChecker::check(pugi::xml_node part)
{
    const QString model = text(part.attribute("PartNumber").value());
    // replace() changes the string in place, so it works on a copy and the labels keep the real
    // part number. A model A/B is looked up as Template/A_B.xml.
    const QString file =
        QStringLiteral("Template/%1.xml").arg(QString(model).replace(QLatin1Char('/'), QLatin1Char('_')));
    pugi::xml_document doc;
    const auto parsed = doc.load_file(m_report.path(file).toLocal8Bit().constData());
    if (!parsed) {
        m_report.add(file, model, QStringLiteral("template missing or unreadable: ") + text(parsed.description()));
        return;
    }
    // The element is accepted at any depth of the document, not just as its root.
    const pugi::xml_node root = doc.select_node("//PowerSource").node();
    if (!root) {
        m_report.add(file, model, QStringLiteral("no PowerSource element"));
        return;
    }
    if (!isNumber(text(root.attribute("InitialDraw").value())))
        m_report.add(file, model, QStringLiteral("InitialDraw is not a number"));
    checkConfigTypes(root, file, model);
    // PSMAINPWRSPY selects the supply dialog's choices; any other ID, or a missing one, is checked
    // as a voice system.
    if (text(part.child("VType").attribute("ID").value()) == QLatin1String("PSMAINPWRSPY"))
        checkSupplyChoices(root, file, model);
    else
        checkVoiceChoices(root, part, file, model);
}

void SupplyTemplateChecker::checkConfigTypes(pugi::xml_node root, const QString &file, const QString &model)
{
    // The number in the label is raised before use, so the first ConfigType is reported as #1.
    int index = 0;
    for (pugi::xml_node config : root.children("ConfigType")) {
        const QString label = QStringLiteral("%1 ConfigType #%2").arg(model).arg(++index);
        // The capacity is read by position, not by name, so an attribute put in front of it in the
        // template would be taken for the capacity.
        if (!isNumber(text(config.first_attribute().value())))
            m_report.add(file, label, QStringLiteral("the first attribute (capacity) is not a number"));
        for (pugi::xml_node circuit : config.children()) {
            const QString kind = text(circuit.child_value());
            if (!circuitKinds().contains(kind.left(3)))
                m_report.add(file, label, QStringLiteral("circuit '%1' is of no known kind").arg(kind));
            if (!isNumber(text(circuit.attribute("cMax").value())))
                m_report.add(file, label, QStringLiteral("circuit '%1' has no cMax number").arg(kind));
        }
    }
}

void SupplyTemplateChecker::requireChoice(pugi::xml_node root, const QString &file, const QString &model, int mode,
                                          int config, int aux, int circuits)
{
    // With mode 1, configuration 0 and no auxiliary this gives //PowerSource/ConfigType [@ModeID =
    // '1' and @CircuitConfigID = '0']. The values are quoted and so compare as text: an attribute
    // written 01 would not match 1.
    std::string query = "//PowerSource/ConfigType [@ModeID = '" + std::to_string(mode) + "' and @CircuitConfigID = '"
        + std::to_string(config) + "'";
    // A negative aux means that the model has no such choice, and the attribute is then left out
    // of the query.
    if (aux >= 0)
        query += " and @AuxCircuitID = '" + std::to_string(aux) + "'";
    query += "]";
    const pugi::xml_node match = root.select_node(query.c_str()).node();
    const QString label = QStringLiteral("%1 mode %2 configuration %3%4")
                              .arg(model)
                              .arg(mode)
                              .arg(config)
                              .arg(aux >= 0 ? QStringLiteral(" auxiliary %1").arg(aux) : QString());
    if (!match) {
        m_report.add(file, label, QStringLiteral("no ConfigType for a choice the dialog offers"));
        return;
    }
    // The count is taken from the first matching ConfigType alone; a later one with the same IDs
    // is not looked at.
    int count = 0;
    for ([[maybe_unused]] pugi::xml_node child : match.children())
        ++count;
    if (count < circuits)
        m_report.add(file, label, QStringLiteral("fewer circuits than the dialog rewrites (%1)").arg(circuits));
}

void SupplyTemplateChecker::checkSupplyChoices(pugi::xml_node root, const QString &file, const QString &model)
{
    const QString style = text(root.attribute("OptionStyle").value());
    QList<int> modes{0, 1};
    if (style == QLatin1String("0"))
        modes = {0};
    else if (style == QLatin1String("2"))
        modes = {1};
    // In custom mode circuits 1 to 4 are always rewritten, 5 and 6 when shown.
    int custom = 6;
    // toInt() gives 0 for an empty or non-numeric style. Both modes are then still checked, but
    // the custom attributes are not, and custom stays at 6.
    if (style.toInt() > 0) {
        const QString count = text(root.attribute("CustomCircuits").value());
        static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}"));
        if (!sixDigits.match(text(root.attribute("CustomCircuitStyle").value())).hasMatch())
            m_report.add(file, model, QStringLiteral("CustomCircuitStyle is not six digits"));
        const int n = count.toInt();
        // Counts 1 to 4 give 4, 5 gives 5, and anything else, 0 and unreadable text included,
        // gives 6.
        custom = (n >= 1 && n <= 5) ? std::max(4, n) : 6;
    }
    const QList<int> auxChoices = hasAuxiliaryOutput(model) ? QList<int>{0, 1} : QList<int>{-1};
    // Mode 0 has three configurations that need one circuit each, mode 1 has one that needs the
    // custom count. A 2871 offering both modes is thus looked up (3 + 1) x 2 = 8 times.
    for (int mode : modes)
        for (int config : (mode == 0 ? QList<int>{0, 1, 2} : QList<int>{0}))
            for (int aux : auxChoices)
                requireChoice(root, file, model, mode, config, aux, mode == 1 ? custom : 1);
}

void SupplyTemplateChecker::checkVoiceChoices(pugi::xml_node root, pugi::xml_node part, const QString &file,
                                              const QString &model)
{
    // The EVS-90W has its own power-mode choice; the other models take the
    // mode from the zone cards checked with them.
    QList<int> modes{0};
    if (model == QLatin1String("EVS-90W")) {
        modes = {0, 1};
    } else {
        // contains() keeps a mode from being added twice when several cards ask for it. A part
        // listing QVE-ZN4, EVS-CX4 and QVE-ZN6 ends with modes 0, 1 and 2.
        for (pugi::xml_node option : part.child("OptionalEquipment").children()) {
            const QString card = text(option.child_value());
            if ((card == QLatin1String("QVE-ZN4") || card == QLatin1String("EVS-CX4")) && !modes.contains(1))
                modes << 1;
            if (card == QLatin1String("QVE-ZN6") && !modes.contains(2))
                modes << 2;
        }
    }
    // The wire choice is passed as the configuration number, so three modes make six lookups.
    for (int mode : modes)
        for (int wire : {0, 1})
            requireChoice(root, file, model, mode, wire, -1, 1);
}

} // namespace bvst::test
