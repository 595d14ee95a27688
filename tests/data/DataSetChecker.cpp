/*
 * Reads the XML lists, templates, pictures and sheets of a data folder and turns each mismatch it
 * finds into one line of text, so a single run can show many problems. The stages share one
 * DataSetReport, and their order matters: the panel list yields the panels that can be created,
 * those names decide which templates are opened, and the templates and the image list fill the
 * voltages, circuit ids and picture keys. CatalogueChecker is handed the same report after that. A
 * file that cannot be parsed ends its own stage, not the run.
 */
#include "DataSetChecker.h"

#include "output/ReportTemplate.h"

#include "CatalogueChecker.h"

#include "output/OrderSheetExport.h"
#include "platform/WorkbookTemplate.h"

#include <QDir>
#include <QFileInfo>

#include <pugixml.hpp>

namespace bvst::test {

namespace {

const QString panelListFile = QStringLiteral("Data/Panels.xml");
const QString imageListFile = QStringLiteral("Data/graphics.xml");
const QString saveTemplateFile = QStringLiteral("Data/save.bvs");
const QString orderSheetFile = QStringLiteral("Data/EcommTemplate.xlsx");
const QString wizardName = QStringLiteral("Panel Zoredoduv Wizard");

// Matched exactly, case included, against PicID. A missing PicID reads as an empty string, which
// is not in the set, so it is reported like a wrong one.
const QSet<QString> &panelPictureKeys()
{
    static const QSet<QString> keys{"panel2",      "panel4",      "panelQV2704", "panelRN4340",
                                    "panelRN4448", "panelRN3180", "panelRN4460", "question"};
    return keys;
}

// pugixml gives an empty string, not null, for an absent attribute or node, so callers see
// "missing" and "empty" as the same value.
QString text(const char *value) { return QString::fromUtf8(value); }

// An empty string fails, so this also catches a missing attribute. "24" passes, "24.0" does not.
// Negative numbers pass; range limits are up to the caller.
bool isWholeNumber(const QString &value)
{
    bool ok = false;
    value.toInt(&ok);
    return ok;
}

// Reads in the C locale whatever the system's language: "0.05" passes, "0,05" and an empty string
// do not.
bool isNumber(const QString &value)
{
    bool ok = false;
    value.toDouble(&ok);
    return ok;
}

} // namespace

DataSetReport::DataSetReport(QString dataFolder) : m_dataFolder(std::move(dataFolder)) { }

QString DataSetReport::path(const QString &relative) const { return QDir(m_dataFolder).filePath(relative); }

// A folder does not count as a file. checkImageList leans on this: an empty picture name gives the
// path "Images/", which is then reported as missing.
bool DataSetReport::fileExists(const QString &relative) const { return QFileInfo(path(relative)).isFile(); }

void DataSetReport::add(const QString &file, const QString &entry, const QString &text)
{
    // The three-argument form of arg fills all places in one pass. With chained calls, a "%2"
    // inside an entry name taken from the data would itself be replaced.
    m_problems << QStringLiteral("%1: %2: %3").arg(file, entry, text);
}

DataSetChecker::DataSetChecker(const QString &dataFolder) : m_report(dataFolder) { }

const QStringList &DataSetChecker::wizardPanels()
{
    static const QStringList panels{"QV-2", "QV-4", "KL-7RT-3", "KL-12RT-7", "KL-7030RT", "KL-7240RTVS", "KL-7680"};
    return panels;
}

// Turns a name of the panel list into the template names behind it. The wizard is tested first
// because it stands in both lists. A conventional name is its own template, while an intelligent
// one is a model number that fans out: "4340" gives RN4340SS and RN4340H. An unknown intelligent
// name gives an empty list, which checkPanelList reports.
QStringList DataSetChecker::panelsOfListEntry(const QString &name, bool intelligentList)
{
    if (name == wizardName)
        return wizardPanels();
    if (!intelligentList)
        return {name};
    if (name == QLatin1String("3180"))
        return {QStringLiteral("RN3180")};
    if (name == QLatin1String("4460"))
        return {"RN4460SS", "RN4460H", "RN4460-EVSSS", "RN4460-EVSH"};
    if (name == QLatin1String("4340") || name == QLatin1String("4448"))
        return {"RN" + name + "SS", "RN" + name + "H"};
    return {};
}

QStringList DataSetChecker::check()
{
    checkPanelList();
    // creatablePanels is a set without a fixed order, so the order of template problems may differ
    // between runs. checkPanelTemplate must not add to it while this loop walks it.
    for (const QString &panel : m_report.creatablePanels)
        checkPanelTemplate(panel);
    checkImageList();
    // Comes after the panel and image stages so that the sets in the report are already filled
    // when the catalogue is checked.
    CatalogueChecker(m_report).check();
    checkSaveTemplate();
    checkPages();
    checkOrderSheetTemplate();
    checkReportTemplate();
    return m_report.problems();
}

// Fills creatablePanels while it checks the entries. If the list cannot be parsed the set stays
// empty, and check() then opens no panel template at all.
void DataSetChecker::checkPanelList()
{
    pugi::xml_document doc;
    // Comments and processing instructions are kept so that a stray node
    // among the entries is seen: the dialog takes every child as an entry.
    const auto parsed = doc.load_file(m_report.path(panelListFile).toLocal8Bit().constData(),
                                      pugi::parse_default | pugi::parse_comments | pugi::parse_pi);
    if (!parsed) {
        m_report.add(panelListFile, QStringLiteral("document"), text(parsed.description()));
        return;
    }
    // Indexed by the intelligent flag: 0 for conventional, 1 for intelligent. A name may stand
    // once in each list, as the wizard does, but not twice in the same one.
    QSet<QString> namesSeen[2];
    int position = 0;
    for (pugi::xml_node entry : doc.document_element().children()) {
        // Counted before the node type is looked at, so the number in the message is the node's
        // real place in the list, stray comments included.
        ++position;
        const QString name = text(entry.attribute("Name").value());
        const QString label = QStringLiteral("entry %1 '%2'").arg(position).arg(name);
        if (entry.type() != pugi::node_element) {
            m_report.add(panelListFile, label, QStringLiteral("the panel list holds a node that is not an entry"));
            continue;
        }
        // Any other value, or no PanelType at all, puts the entry in the conventional list.
        const bool intelligent = text(entry.attribute("PanelType").value()) == QLatin1String("Intelligent");
        if (name.isEmpty())
            m_report.add(panelListFile, label, QStringLiteral("no Name"));
        if (!panelPictureKeys().contains(text(entry.attribute("PicID").value())))
            m_report.add(panelListFile, label, QStringLiteral("PicID is not a picture key of the dialog"));
        int elements = 0;
        // Only elements count. Comments are kept by the parse flags above and would otherwise pass
        // for one of the two children.
        for (pugi::xml_node child : entry.children())
            elements += child.type() == pugi::node_element ? 1 : 0;
        if (elements < 2)
            m_report.add(panelListFile, label, QStringLiteral("fewer than two child elements"));
        if (namesSeen[intelligent].contains(name))
            m_report.add(panelListFile, label, QStringLiteral("Name occurs twice in its list"));
        namesSeen[intelligent].insert(name);
        const QStringList panels = panelsOfListEntry(name, intelligent);
        if (panels.isEmpty())
            m_report.add(panelListFile, label, QStringLiteral("the intelligent list knows no such model"));
        for (const QString &panel : panels)
            m_report.creatablePanels.insert(panel);
    }
}

void DataSetChecker::checkPanelTemplate(const QString &panel)
{
    const QString file = QStringLiteral("Template/%1.xml").arg(panel);
    // Set before the file is opened, so each checked panel has a voltage entry even when the
    // method returns early or Voltage is no whole number. panelCircuitIds gets no such entry for
    // an unreadable template.
    m_report.panelVoltage.insert(panel, 0);
    pugi::xml_document doc;
    const auto parsed = doc.load_file(m_report.path(file).toLocal8Bit().constData());
    if (!parsed) {
        m_report.add(file, panel,
                     QStringLiteral("panel template missing or unreadable: ") + text(parsed.description()));
        return;
    }
    const pugi::xml_node root = doc.document_element();
    const QString voltage = text(root.attribute("Voltage").value());
    if (!isWholeNumber(voltage))
        m_report.add(file, panel, QStringLiteral("Voltage is not a whole number"));
    else
        m_report.panelVoltage[panel] = voltage.toInt();
    // Only the presence of the attribute is tested; PSType="" passes.
    if (!root.attribute("PSType"))
        m_report.add(file, panel, QStringLiteral("no PSType"));
    if (text(root.attribute("PowerSourceID").value()) != QLatin1String("1"))
        m_report.add(file, panel, QStringLiteral("PowerSourceID is not 1"));
    if (text(root.attribute("Name").value()).isEmpty())
        m_report.add(file, panel, QStringLiteral("no Name"));
    if (!isNumber(text(root.attribute("Max").value())))
        m_report.add(file, panel, QStringLiteral("Max is not a number"));
    QSet<int> ids;
    for (pugi::xml_node circuit : root.children()) {
        if (circuit.type() != pugi::node_element)
            continue;
        const QString name = text(circuit.child_value());
        const QString label = QStringLiteral("circuit '%1'").arg(name);
        const QString id = text(circuit.attribute("CircuitID").value());
        // The else keeps a malformed id from being reported a second time as a duplicate.
        if (!isWholeNumber(id))
            m_report.add(file, label, QStringLiteral("CircuitID is not a whole number"));
        else if (ids.contains(id.toInt()))
            m_report.add(file, label, QStringLiteral("CircuitID used twice"));
        ids.insert(id.toInt());
        if (!isNumber(text(circuit.attribute("Max").value())) || !isNumber(text(circuit.attribute("Used").value())))
            m_report.add(file, label, QStringLiteral("Max or Used is not a number"));
        if (name.isEmpty())
            m_report.add(file, label, QStringLiteral("circuit without a name"));
        // Loop expanders' circuits are told apart from the panel's own loop
        // by ids above 9.
        if (name.startsWith(QLatin1String("SLC")) && id.toInt() > 9)
            m_report.add(file, label, QStringLiteral("an SLC circuit of the panel has an id above 9"));
    }
    m_report.panelCircuitIds.insert(panel, ids);
    if (!m_report.fileExists(QStringLiteral("Images/%1.gif").arg(panel)))
        m_report.add(file, panel, QStringLiteral("no panel picture Images/%1.gif").arg(panel));
    if (!m_report.fileExists(QStringLiteral("text/%1.html").arg(panel)))
        m_report.add(file, panel, QStringLiteral("no panel description text/%1.html").arg(panel));
}

// Collects the picture keys and checks that each has its file. A key is recorded even when its
// picture is missing, so imageKeys tells what the list names, not what is on disk.
void DataSetChecker::checkImageList()
{
    pugi::xml_document doc;
    const auto parsed = doc.load_file(m_report.path(imageListFile).toLocal8Bit().constData());
    if (!parsed) {
        m_report.add(imageListFile, QStringLiteral("document"), text(parsed.description()));
        return;
    }
    for (pugi::xpath_node found : doc.select_nodes("//ImageList/Group/Item")) {
        const QString base = text(found.node().child_value());
        const int count = text(found.node().attribute("Max").value()).toInt();
        // A missing or non-numeric Max reads as 0 and is caught here. The upper bound of 999 fits
        // the three digits used for the number below.
        if (base.isEmpty() || count < 1 || count > 999) {
            m_report.add(imageListFile, QStringLiteral("Item '%1'").arg(base), QStringLiteral("Max is not 1 to 999"));
            continue;
        }
        for (int i = 1; i <= count; ++i) {
            // Pads the number to three digits: base "XX" with Max 12 gives XX001 to XX012.
            const QString key = base + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
            m_report.imageKeys.insert(key);
            if (!m_report.fileExists(QStringLiteral("Images/%1.gif").arg(key)))
                m_report.add(imageListFile, QStringLiteral("Item '%1'").arg(base),
                             QStringLiteral("picture Images/%1.gif is missing").arg(key));
        }
    }
    for (pugi::xpath_node found : doc.select_nodes("//ImageList/Single/SingleItem")) {
        const QString key = text(found.node().attribute("Key").value());
        const QString file = text(found.node().child_value());
        m_report.imageKeys.insert(key);
        if (key.isEmpty() || !m_report.fileExists(QStringLiteral("Images/") + file))
            m_report.add(imageListFile, QStringLiteral("SingleItem '%1'").arg(key),
                         QStringLiteral("no key or picture Images/%1 is missing").arg(file));
    }
    if (!m_report.imageKeys.contains(QStringLiteral("NONE")))
        m_report.add(imageListFile, QStringLiteral("document"),
                     QStringLiteral("no key NONE for the empty-category row"));
}

void DataSetChecker::checkSaveTemplate()
{
    // The order is part of the check: the loop below compares this list with the root's child
    // nodes one for one.
    static const QStringList sections{"CircuitOptions", "SLC",   "JobInfo",   "BOM",         "PowerSource",
                                      "Circuit",        "Parts", "Accessory", "MyCollection"};
    pugi::xml_document doc;
    // Comments are kept because they take up a position. One comment after CircuitOptions shifts
    // the rest by one, and all eight later sections are reported.
    const auto parsed = doc.load_file(m_report.path(saveTemplateFile).toLocal8Bit().constData(),
                                      pugi::parse_default | pugi::parse_comments | pugi::parse_pi);
    if (!parsed) {
        m_report.add(saveTemplateFile, QStringLiteral("document"), text(parsed.description()));
        return;
    }
    const pugi::xml_node root = doc.document_element();
    if (QLatin1String(root.name()) != QLatin1String("Save"))
        m_report.add(saveTemplateFile, QStringLiteral("root"), QStringLiteral("the root is not Save"));
    pugi::xml_node node = root.first_child();
    for (const QString &section : sections) {
        // The null test comes first because the root may have fewer nodes than there are sections.
        if (!node || node.type() != pugi::node_element || text(node.name()) != section)
            m_report.add(saveTemplateFile, section, QStringLiteral("not found at its position among the root's nodes"));
        else if (node.first_child())
            m_report.add(saveTemplateFile, section, QStringLiteral("the section is not empty"));
        // Once the siblings run out the node stays null, so each remaining section gets its own
        // message.
        node = node ? node.next_sibling() : node;
    }
}

void DataSetChecker::checkPages()
{
    if (!m_report.fileExists(QStringLiteral("help/BVST.html")))
        m_report.add(QStringLiteral("help/BVST.html"), QStringLiteral("document"), QStringLiteral("missing"));
    // XX000 needs its own check: numbering of image groups starts at 001, so no group item leads
    // to it.
    for (const char *picture : {"XX000.gif", "edit.gif", "delete.gif"})
        if (!m_report.fileExists(QStringLiteral("Images/") + QLatin1String(picture)))
            m_report.add(QStringLiteral("Images/") + QLatin1String(picture), QStringLiteral("document"),
                         QStringLiteral("missing"));
}

// The e-commerce export fills the order list of its sheet from row 2 down
// in columns A and B; the template must leave that room empty.
void DataSetChecker::checkOrderSheetTemplate()
{
    WorkbookTemplate book;
    if (!book.open(m_report.path(orderSheetFile))) {
        m_report.add(orderSheetFile, QStringLiteral("workbook"), book.errorText());
        return;
    }
    const QString sheet = OrderSheetExport::sheetName();
    if (!book.hasSheet(sheet)) {
        m_report.add(orderSheetFile, sheet, QStringLiteral("no such sheet"));
        return;
    }
    // Row and column pairs for the first and last cell. 1048576 is the last row an xlsx sheet can
    // have, so the range covers the full depth of both columns.
    const CellRange list{{OrderSheetExport::FirstLineRow, OrderSheetExport::PartNumberColumn},
                         {1048576, OrderSheetExport::QuantityColumn}};
    if (const auto row = book.firstFilledRow(sheet, list))
        m_report.add(orderSheetFile, sheet, QStringLiteral("row %1 of the order list is not empty").arg(*row));
}

// The report's layout: it must read as the program reads it (one line part,
// known fields only) and carry the line fields and the job's name.
void DataSetChecker::checkReportTemplate()
{
    const QString file = ReportTemplate::fileName();
    if (!m_report.fileExists(file)) {
        m_report.add(file, QStringLiteral("document"), QStringLiteral("missing"));
        return;
    }
    QString error;
    const auto layout = ReportTemplate::load(m_report.path(file), &error);
    if (!layout) {
        m_report.add(file, QStringLiteral("document"), error);
        return;
    }
    // The layout is tested by filling it with marker values and searching the result. Each job
    // column gets its own name behind "job-", so a field that shows the wrong column is noticed.
    ReportContent probe;
    for (const QString &column : ReportContent::jobColumns())
        probe.jobInfo.insert(column, QStringLiteral("job-") + column);
    probe.lines.push_back({7, QStringLiteral("line-part"), QStringLiteral("line-description")});
    const QString page = layout->html(probe, QString());
    // The number is sought as ">7<", alone between two tags, so a 7 inside a width or another
    // number does not count. "job-Customer" is not part of "job-bCustomer", so the two fields are
    // proved separately.
    for (const QString &expected :
         {QStringLiteral("job-Customer"), QStringLiteral("job-bCustomer"), QStringLiteral("line-part"),
          QStringLiteral("line-description"), QStringLiteral(">7<")})
        if (!page.contains(expected))
            m_report.add(file, expected, QStringLiteral("the filled page does not show this field"));
    // Matched literally; a thead tag with attributes would be reported too.
    if (!page.contains(QStringLiteral("<thead>")))
        m_report.add(file, QStringLiteral("line table"), QStringLiteral("has no heading row to repeat on each page"));
}

} // namespace bvst::test
