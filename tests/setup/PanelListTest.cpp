/*
 * Checks how the panel list XML is split into intelligent and conventional panels, how bad lists
 * are refused and how an information text is cut into lines. The contents are written to files
 * under the temporary root and read back through PanelList::load, so file access is part of the
 * test. A malformed list has to fail as a whole: load returns false, gives an error text and
 * leaves both lists empty.
 */
#include "setup/PanelList.h"
#include "TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace bvst;

namespace {

// The counter gives each call a file of its own, so no case reads what another wrote. The QFile
// closes as the function returns, which puts the content on disk before the caller opens the path.
QString writeList(const QByteArray &content)
{
    static int counter = 0;
    const QString path = test::temporaryRoot() + QStringLiteral("/Panels%1.xml").arg(counter++);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}

TEST(PanelList, SplitsEntriesByExactPanelTypeInFileOrder)
{
    const QString path =
        writeList("<Panels>"
                  "<P PanelType=\"Intelligent\" Name=\"4460\" PicID=\"panelRN4460\"><D>Big</D><I>Head, One, Two</I></P>"
                  "<P PanelType=\"intelligent\" Name=\"QV-2\" PicID=\"panel2\"><D>Small</D><I>Two zones</I></P>"
                  "<P Name=\"KL-7RT-3\" PicID=\"panel4\"><D>d</D><I>i</I></P>"
                  "<P PanelType=\"Intelligent\" Name=\"Panel Zoredoduv Wizard\" PicID=\"question\"><D>d</D><I>i</I></P>"
                  "</Panels>");
    PanelList list;
    QString error;
    ASSERT_TRUE(list.load(path, &error)) << error.toStdString();
    // These stop the test on a wrong size, because the indexing below would otherwise run past the
    // end of a list.
    ASSERT_EQ(list.intelligent.size(), 2u);
    ASSERT_EQ(list.conventional.size(), 2u);
    EXPECT_EQ(list.intelligent[0].name, QStringLiteral("4460"));
    // The key is panel4460 although the entry's picture is called panelRN4460.
    EXPECT_EQ(list.intelligent[0].itemKey(), QStringLiteral("panel4460"));
    EXPECT_EQ(list.intelligent[0].description, QStringLiteral("Big"));
    EXPECT_EQ(list.intelligent[1].name, PanelList::WizardName);
    EXPECT_EQ(list.conventional[0].name, QStringLiteral("QV-2")); // lower-case type: conventional
    EXPECT_EQ(list.conventional[1].name, QStringLiteral("KL-7RT-3"));
}

TEST(PanelList, RefusesMalformedListsWithTheReason)
{
    // Apart from the first, each content is well-formed XML that breaks a single rule, so a
    // refusal can be traced to that rule. In the duplicate case either entry would be accepted
    // alone.
    const std::pair<const char *, QByteArray> cases[] = {
        {"not well-formed", "<Panels><P>"},
        {"unknown picture", "<Panels><P Name=\"A\" PicID=\"nope\"><D/><I/></P></Panels>"},
        {"one child only", "<Panels><P Name=\"A\" PicID=\"panel2\"><D/></P></Panels>"},
        {"duplicate name",
         "<Panels><P Name=\"A\" PicID=\"panel2\"><D/><I/></P><P Name=\"A\" PicID=\"panel2\"><D/><I/></P></Panels>"},
    };
    for (const auto &[name, content] : cases) {
        PanelList list;
        QString error;
        EXPECT_FALSE(list.load(writeList(content), &error)) << name;
        EXPECT_FALSE(error.isEmpty()) << name;
        EXPECT_TRUE(list.intelligent.empty() && list.conventional.empty()) << name;
    }
    PanelList list;
    QString error;
    EXPECT_FALSE(list.load(test::temporaryRoot() + QStringLiteral("/missing.xml"), &error));
}

TEST(PanelList, InformationTextBecomesHeadingAndPhrases)
{
    EXPECT_EQ(informationLines(QStringLiteral("Head, One, Two")),
              (QStringList{QStringLiteral("Head"), QStringLiteral("One"), QStringLiteral("Two")}));
    // The blank after a comma is optional and nothing else is dropped.
    EXPECT_EQ(informationLines(QStringLiteral("Head,One")),
              (QStringList{QStringLiteral("Head"), QStringLiteral("One")}));
    // Of the two blanks one is dropped and one stays in front of the phrase. The comma at the end
    // yields an empty last phrase.
    EXPECT_EQ(informationLines(QStringLiteral("Head,  Two blanks,")),
              (QStringList{QStringLiteral("Head"), QStringLiteral(" Two blanks"), QString()}));
    EXPECT_EQ(informationLines(QStringLiteral("Just a heading")), QStringList{QStringLiteral("Just a heading")});
}

} // namespace
