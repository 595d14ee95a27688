/*
 * Runs the structural check twice: over the shipped data set, where it must report nothing, and
 * over a deliberately broken fixture, where each broken rule must be reported. A problem arrives
 * as one line of text that starts with its file, and mentions() searches the list for a line that
 * also names the entry and the fault. A separate test asks for the panel templates by name, so a
 * missing one shows up by itself.
 */
#include "DataSetChecker.h"
#include "TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

using bvst::test::DataSetChecker;

namespace {

// File, entry and fault must all be found in the same problem, so a right fault reported against
// another entry does not count. The file is anchored at the start together with its colon, while
// the other two may stand anywhere in the line.
bool mentions(const QStringList &problems, const QString &file, const QString &entry, const QString &what)
{
    for (const QString &problem : problems)
        if (problem.startsWith(file + QStringLiteral(": ")) && problem.contains(entry) && problem.contains(what))
            return true;
    return false;
}

} // namespace

TEST(ShippedDataSet, PassesTheStructuralCheck)
{
    const QStringList problems = DataSetChecker(bvst::test::shippedDataPath(QString())).check();
    // The joined list is printed on failure, so one run shows all the problems and not merely that
    // there are some.
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

TEST(ShippedDataSet, ReachesEveryPanelOfEveryRoad)
{
    // Both lists, the protocol dialog's nine part numbers and the wizard's panels.
    QStringList expected = DataSetChecker::wizardPanels();
    expected << "RN3180"
             << "RN4340SS"
             << "RN4340H"
             << "RN4448SS"
             << "RN4448H"
             << "RN4460SS"
             << "RN4460H"
             << "RN4460-EVSSS"
             << "RN4460-EVSH"
             << "QV-2704";
    // This tests presence and nothing about the content. EXPECT lets the loop go on after a miss,
    // so one run names each absent template.
    for (const QString &panel : expected)
        EXPECT_TRUE(QFile::exists(bvst::test::shippedDataPath(QStringLiteral("Template/%1.xml").arg(panel))))
            << panel.toStdString();
}

// A small catalogue whose entries each break one rule that a reader relies
// on; the check must name the file and the entry of each.
TEST(DataSetCheck, NamesTheFileAndEntryOfEachBrokenRule)
{
    // The check runs once and its whole list serves all the cases below, so their order does not
    // matter.
    const QStringList problems = DataSetChecker(bvst::test::fixturePath(QStringLiteral("data/broken"))).check();
    struct Case {
        const char *file;
        const char *entry;
        const char *what;
    };
    // One entry may break several rules and then has a row for each, as BAD-ORDER does for its
    // first and second child. In BAD-'QUOTE' the inner apostrophe belongs to the part number
    // itself and appears unescaped inside the quotes of the label.
    const Case cases[] = {
        {"Data/Database.xml", "PartObject 'BAD-PICTURE'", "attribute 1 is 'Category', expected Picture"},
        {"Data/Database.xml", "PartObject 'BAD-ORDER'", "child 1 is not DataSheet"},
        {"Data/Database.xml", "PartObject 'BAD-ORDER'", "child 2 is not VType"},
        {"Data/Database.xml", "PartObject 'BAD-VTYPE'", "VType's first attribute is not ID"},
        {"Data/Database.xml", "PartObject 'BAD-DRAW'", "child 5 is not CurrentDraw"},
        {"Data/Database.xml", "PartObject 'BAD-FLAG'", "CurrentDraw's first attribute is not True or False"},
        {"Data/Database.xml", "PartObject 'BAD-GROUP' Group 24 V", "fewer than five children"},
        {"Data/Database.xml", "PartObject 'BAD-CIRCUIT'", "Circuit has fewer than eleven children"},
        {"Data/Database.xml", "PartObject 'BAD-CANDELA' Group 24 V 1575", "Candela and CandelaIndex do not match"},
        {"Data/Database.xml", "PartObject 'BAD-PANEL'", "Compatible names 'XYZ-1'"},
        {"Data/Database.xml", "PartObject 'BAD-OPTION'", "option 'NO-SUCH-PART' names no catalogue entry"},
        {"Data/Database.xml", "PartObject 'BAD-'QUOTE'", "apostrophe"},
        {"Data/Database.xml", "PartObject 'BAD-RULE' rule MaxPanelCombo", "not a whole number"},
        {"Data/Database.xml", "PartObject 'BAD-WARNING'", "warning picture Images/Nowhere.gif is missing"},
        {"Data/Database.xml", "PartObject 'BAD-SUPPLY'", "no draw set for 12 V, the voltage of QV-2"},
        {"Template/BAD-SUPPLY.xml", "BAD-SUPPLY mode 0 configuration 2", "no ConfigType"},
        {"Template/QV-2.xml", "QV-2", "no panel picture Images/QV-2.gif"},
        {"Template/QV-4.xml", "QV-4", "circuit id 7 is kept free"},
        {"Data/Panels.xml", "entry 2", "a node that is not an entry"},
        {"Data/Panels.xml", "entry 3 'QV-2'", "PicID is not a picture key"},
        {"Data/save.bvs", "BOM", "not found at its position"},
        {"Data/EcommTemplate.xlsx", "workbook", "cannot be opened"},
        {"Report1.html", "document", "unknown field {{Nonsense}}"},
    };
    // This loop demands that each listed problem is present but lets further ones pass. The loop
    // after it covers the opposite error for GOOD-1, a complaint about an entry that has nothing
    // wrong.
    for (const Case &c : cases)
        EXPECT_TRUE(mentions(problems, QLatin1String(c.file), QLatin1String(c.entry), QLatin1String(c.what)))
            << c.file << ": " << c.entry << ": " << c.what << "\nreported:\n"
            << problems.join(QLatin1Char('\n')).toStdString();
    // The one sound entry of the fixture draws no complaint.
    for (const QString &problem : problems)
        EXPECT_FALSE(problem.contains(QLatin1String("'GOOD-1'"))) << problem.toStdString();
}
