/*
 * Checks the JobInfo section of a saved file, where a text is known only by its position among the
 * JobObj elements. The helpers build a list of texts, write it to XML text and parse that text
 * again, so the tests cover escaping and encoding as well as order. The other tests pin short,
 * long and empty lists, and the column name that belongs to a position.
 */
#include "model/JobInfo.h"
#include "platform/Xml.h"

#include <sstream>

#include <gtest/gtest.h>

using namespace bvst;

namespace {

// Distinct text in every position, with characters XML reserves and a quote.
QStringList distinctTexts()
{
    QStringList texts;
    for (int i = 0; i < JobInfo::FieldCount; ++i)
        texts << QStringLiteral("v%1 O'Hara & <Sons> \"é\"").arg(i);
    return texts;
}

QString saveSection(const QStringList &texts)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Save");
    JobInfo::writeSection(root.append_child("JobInfo"), texts);
    std::ostringstream out;
    doc.save(out);
    // pugixml saves as UTF-8 by default and fromStdString decodes UTF-8, so the accented letter
    // survives the trip.
    return QString::fromStdString(out.str());
}

// The returned node is only a handle into doc, so the caller owns the document and must keep it
// alive while using the node.
pugi::xml_node jobInfoOf(pugi::xml_document &doc, const QString &xmlText)
{
    // An ASSERT macro cannot be used in a function that returns a value. After a failed parse the
    // lookup gives a null node, whose children form an empty range.
    EXPECT_TRUE(xml::loadString(doc, xmlText));
    return doc.child("Save").child("JobInfo");
}

} // namespace

TEST(JobInfoSectionTest, AllFieldsRoundTripThroughTheSavedSectionInTheirPositions)
{
    const QString text = saveSection(distinctTexts());

    pugi::xml_document doc;
    const pugi::xml_node section = jobInfoOf(doc, text);
    int count = 0;
    for (pugi::xml_node obj : section.children("JobObj")) {
        EXPECT_EQ(xml::text(obj.text().get()), distinctTexts().at(count));
        ++count;
    }
    EXPECT_EQ(count, JobInfo::FieldCount);
    EXPECT_TRUE(text.contains(QStringLiteral("&amp;"))) << "reserved characters are escaped in the file";

    const QStringList loaded = JobInfo::readSection(section);
    EXPECT_EQ(loaded, distinctTexts());
    // The billing phone and fax come back into their own positions, not shifted.
    EXPECT_EQ(loaded.at(19), distinctTexts().at(19));
    EXPECT_EQ(loaded.at(20), distinctTexts().at(20));
}

TEST(JobInfoSectionTest, EmptyFieldsStillGiveTwentyTwoElements)
{
    // An empty list and a list of one text must both be filled up to 22 elements.
    // QStringList::value gives an empty string past the end, which is what the filler elements
    // have to hold.
    for (const QStringList &texts : {QStringList(), QStringList{QStringLiteral("Acme")}}) {
        pugi::xml_document doc;
        const pugi::xml_node section = jobInfoOf(doc, saveSection(texts));
        const auto objs = section.children("JobObj");
        EXPECT_EQ(std::distance(objs.begin(), objs.end()), 22);
        int position = 0;
        for (pugi::xml_node obj : objs)
            EXPECT_EQ(xml::text(obj.text().get()), texts.value(position++));
    }
}

TEST(JobInfoSectionTest, ExtraElementsArePassedOverAndMissingOnesAreNotInvented)
{
    QString many = QStringLiteral("<Save><JobInfo>");
    // 25 elements x0 to x24 go in. Reading stops after 22, so the last text is x21 and the final
    // three are dropped.
    for (int i = 0; i < 25; ++i)
        many += QStringLiteral("<JobObj>x%1</JobObj>").arg(i);
    many += QStringLiteral("</JobInfo></Save>");
    pugi::xml_document doc;
    const QStringList read = JobInfo::readSection(jobInfoOf(doc, many));
    ASSERT_EQ(read.size(), JobInfo::FieldCount);
    EXPECT_EQ(read.last(), QStringLiteral("x21")) << "the PO number";

    pugi::xml_document doc2;
    // The line breaks and blanks between elements must not count as fields, and a section of two
    // elements gives a list of two, not one padded to 22.
    EXPECT_EQ(JobInfo::readSection(jobInfoOf(
                  doc2,
                  QStringLiteral(
                      "<Save><JobInfo>\n  <JobObj>Acme</JobObj>\n  <JobObj>1 Main St</JobObj>\n</JobInfo></Save>"))),
              (QStringList{QStringLiteral("Acme"), QStringLiteral("1 Main St")}));
}

TEST(JobInfoSectionTest, EachPositionHasItsRowColumn)
{
    EXPECT_EQ(JobInfo::column(0), QStringLiteral("Customer"));
    EXPECT_EQ(JobInfo::column(10), QStringLiteral("StoreNumber"));
    EXPECT_EQ(JobInfo::column(11), QStringLiteral("Contact"));
    EXPECT_EQ(JobInfo::column(20), QStringLiteral("bFax"));
    EXPECT_EQ(JobInfo::column(21), QStringLiteral("PONumber"));
    // A position outside 0 to 21 gives an empty name on either side of the range.
    EXPECT_TRUE(JobInfo::column(22).isEmpty());
    EXPECT_TRUE(JobInfo::column(-1).isEmpty());
}
