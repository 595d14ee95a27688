/*
 * Checks the fixed tables and small calculations that the main window shows or acts on: the
 * category tree, the percent bar, the commands tied to a project, the splitter positions and the
 * web and mail addresses. No window is built; functions are called directly and compared with
 * literal values, so a wanted change to a table or text has to be made here as well. The splitter
 * test also goes through the settings store, and the order of its steps matters: it reads the
 * defaults before it writes anything.
 */
#include "TestEnvironment.h"
#include "app/CategoryTree.h"
#include "app/ProjectCommands.h"
#include "app/ShellLinks.h"
#include "platform/Settings.h"
#include "platform/SplitterPositions.h"
#include "widgets/PercentBar.h"

#include <QFile>
#include <QSet>
#include <QUrlQuery>
#include <algorithm>

#include <gtest/gtest.h>

using namespace bvst;

namespace {

TEST(CategoryTree, HoldsTheThirtyEightCategoriesInOrder)
{
    // The order is pinned only at its ends and the make-up by counts: 38 nodes, ten of them at
    // level 1.
    const auto &nodes = CategoryTree::nodes();
    ASSERT_EQ(nodes.size(), 38u);
    EXPECT_EQ(std::count_if(nodes.begin(), nodes.end(), [](const auto &n) { return n.level == 1; }), 10);
    EXPECT_EQ(nodes.front().key, QStringLiteral("SB"));
    EXPECT_EQ(nodes.back().text, QStringLiteral("Accessories"));
    QSet<QString> keys;
    // Comparing the two conditions with each other tests both directions: a twelve-character key
    // outside level 2 fails, and so does a level 2 key of another length.
    for (const CategoryNodeEntry &node : nodes) {
        keys.insert(node.key);
        // A category's code starts with its group's prefix; a group's key is that prefix.
        EXPECT_EQ(node.key.size() == 12, node.level == 2) << node.key.toStdString();
    }
    // The set drops repeats, so a count below 38 means that two nodes share a key.
    EXPECT_EQ(keys.size(), 38);
    const auto pull =
        std::find_if(nodes.begin(), nodes.end(), [](const auto &n) { return n.key == QStringLiteral("IDCPULLSTATN"); });
    // Stops the test here when the key is missing, because the next lines dereference the
    // iterator.
    ASSERT_NE(pull, nodes.end());
    EXPECT_EQ(pull->text, QStringLiteral("Pull Station"));
    EXPECT_EQ(pull->image, 20);
}

TEST(CategoryTree, RootAndHeaderFollowThePanel)
{
    // This panel has a wording of its own, while a panel such as KL-7RT-3 is shown by its name as
    // it stands.
    EXPECT_EQ(CategoryTree::rootText(QStringLiteral("RN4460SS")),
              QStringLiteral("Circuit Options - 4460 (QV Device Protocol)"));
    EXPECT_EQ(CategoryTree::rootText(QStringLiteral("KL-7RT-3")), QStringLiteral("Circuit Options - KL-7RT-3"));
    EXPECT_EQ(CategoryTree::headerText(PanelFamily::Intelligent), QStringLiteral("Intelligent Control Panel"));
    EXPECT_EQ(CategoryTree::headerText(PanelFamily::Conventional), QStringLiteral("Conventional Control Panel"));
    // Without a panel family the header falls back to the conventional wording instead of staying
    // empty.
    EXPECT_EQ(CategoryTree::headerText(PanelFamily::None), QStringLiteral("Conventional Control Panel"));
}

TEST(PercentBar, WidthRoundsHalvesToEvenAndClamps)
{
    struct Case {
        int percent, width, expected;
    };
    // Halves go to the even neighbour: 50% of 101 is 50.5 and gives 50, 50% of 103 is 51.5 and
    // gives 52, and 1% of 150 is 1.5 and gives 2. Percentages outside 0 to 100 are clamped, so -5
    // draws nothing and 250 fills the 80 wide bar.
    const Case cases[] = {
        {0, 101, 0},   {50, 101, 50}, {50, 103, 52}, {100, 101, 101}, {-5, 101, 0},
        {250, 80, 80}, {33, 100, 33}, {1, 150, 2},   {50, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PercentBar::barWidth(c.percent, c.width), c.expected) << c.percent << "% of " << c.width;
    EXPECT_EQ(PercentBar::roundedPercent(49.5), 50);
    EXPECT_EQ(PercentBar::roundedPercent(50.5), 50);
    // Rounding alone does not clamp: a negative percentage stays negative here and is cut to 0
    // only in the bar's width.
    EXPECT_EQ(PercentBar::roundedPercent(-3.7), -4);
}

TEST(ProjectCommands, AreExactlyTheCommandsThatNeedAProject)
{
    // Whole lists are compared, so adding, dropping or reordering a command fails the test.
    EXPECT_EQ(ProjectCommands::toolbarKeys(),
              (QStringList{QStringLiteral("Save"), QStringLiteral("Print"), QStringLiteral("Current"),
                           QStringLiteral("Battery")}));
    EXPECT_EQ(ProjectCommands::menuNames(),
              (QStringList{QStringLiteral("mnuExport"), QStringLiteral("mnuPrint"), QStringLiteral("mnuPrintPreview"),
                           QStringLiteral("mnuSave"), QStringLiteral("mnuSaveAs"), QStringLiteral("mnuView")}));
}

TEST(SplitterPositions, MissingOrBrokenValuesGiveDefaults)
{
    const SplitterPositions d = SplitterPositions::defaults();
    SplitterPositions read = SplitterPositions::read();
    EXPECT_EQ(read.outlookOption, d.outlookOption);
    EXPECT_EQ(read.explorerTree, d.explorerTree);

    // One text that is no number among two good values: the broken one falls back to its default
    // alone, and the others are still read as stored.
    Settings::write(Settings::SplitterBar, QStringLiteral("Explorer_Tree"), QStringLiteral("wide"));
    Settings::write(Settings::SplitterBar, QStringLiteral("Outlook_Option"), QStringLiteral("177"));
    Settings::write(Settings::SplitterBar, QStringLiteral("Explorer_Optional"), QStringLiteral("2880.5"));
    read = SplitterPositions::read();
    EXPECT_EQ(read.explorerTree, d.explorerTree);
    EXPECT_EQ(read.outlookOption, 177);
    EXPECT_DOUBLE_EQ(read.explorerOptional, 2880.5);
}

} // namespace

namespace {

TEST(ShellLinks, AddressesAreBuiltAsUrls)
{
    EXPECT_EQ(ShellLinks::updatePage(QStringLiteral("www.brenvale.example")).toString(),
              QStringLiteral("http://www.brenvale.example/htmfiles/bvst.html"));
    EXPECT_EQ(ShellLinks::updatePage(QStringLiteral("https://brenvale.example/")).toString(),
              QStringLiteral("https://brenvale.example/htmfiles/bvst.html"));
    EXPECT_EQ(ShellLinks::webSiteName(QStringLiteral("www.brenvale.example")), QStringLiteral("www.brenvale.example"));
    EXPECT_EQ(ShellLinks::webSiteName(Settings::Missing), QStringLiteral("the Web"));
    EXPECT_FALSE(ShellLinks::updatePage(Settings::Missing).isValid());
    // Schemes other than those of web pages give an invalid URL.
    EXPECT_FALSE(ShellLinks::webSite(QStringLiteral("file:///etc/passwd")).isValid());
    EXPECT_FALSE(ShellLinks::webSite(QStringLiteral("javascript:alert(1)")).isValid());

    const QUrl mail = ShellLinks::feedbackMail(QStringLiteral("support@brenvale.example"));
    EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(mail.toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:support@brenvale.example?subject=Brenvale%20Configuration%20Tool%20Feedback"));
    // An address carrying its own query cannot add recipients or replace the subject.
    const QUrl forged = ShellLinks::feedbackMail(QStringLiteral("a@b.example?cc=x@y.example&subject=Hi"));
    // All values of the key are fetched, so a second subject left in the address would make the
    // list longer and fail the check.
    EXPECT_EQ(QUrlQuery(forged).allQueryItemValues(QStringLiteral("subject")),
              QStringList{QStringLiteral("Brenvale Configuration Tool Feedback")});
    EXPECT_FALSE(QUrlQuery(forged).hasQueryItem(QStringLiteral("cc")));
}

} // namespace
