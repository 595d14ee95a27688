#include "app/ProgramState.h"
#include "platform/Xml.h"
#include "setup/JobInfoSection.h"
#include "setup/ProjectInformation.h"
#include "setup/UsStates.h"

#include <QSet>

#include <sstream>

#include <gtest/gtest.h>

using namespace bvst;
using Field = ProjectInformation::Field;
using Block = ProjectInformation::Block;

namespace {

// Distinct text in every field, with characters XML reserves and a quote.
ProjectInformation::Values distinctValues()
{
    ProjectInformation::Values values;
    for (int i = 0; i < ProjectInformation::FieldCount; ++i)
        values[static_cast<size_t>(i)] = QStringLiteral("v%1 O'Hara & <Sons> \"é\"").arg(i);
    return values;
}

QString saveSection(const ProjectInformation &info)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Save");
    JobInfoSection::write(info, root.append_child("JobInfo"));
    std::ostringstream out;
    doc.save(out);
    return QString::fromStdString(out.str());
}

pugi::xml_node jobInfoOf(pugi::xml_document &doc, const QString &xmlText)
{
    EXPECT_TRUE(xml::loadString(doc, xmlText));
    return doc.child("Save").child("JobInfo");
}

Contact contactNamed(const QString &prefix)
{
    Contact contact;
    for (int i = 0; i < ContactColumnCount; ++i)
        contact.cells[static_cast<size_t>(i)] = QStringLiteral("%1%2").arg(prefix).arg(i);
    return contact;
}

} // namespace

TEST(JobInfoSectionTest, AllFieldsRoundTripThroughTheSavedSectionInTheirPositions)
{
    ProjectInformation saved;
    saved.setValues(distinctValues());
    const QString text = saveSection(saved);

    pugi::xml_document doc;
    const pugi::xml_node section = jobInfoOf(doc, text);
    int count = 0;
    for (pugi::xml_node obj : section.children("JobObj")) {
        EXPECT_EQ(xml::text(obj.text().get()), distinctValues()[static_cast<size_t>(count)]);
        ++count;
    }
    EXPECT_EQ(count, ProjectInformation::FieldCount);
    EXPECT_TRUE(text.contains(QStringLiteral("&amp;"))) << "reserved characters are escaped in the file";

    ProjectInformation loaded;
    JobInfoSection::read(loaded, section);
    EXPECT_EQ(loaded.values(), saved.values());
    // The billing phone and fax come back into their own boxes, not shifted.
    EXPECT_EQ(loaded.value(Field::BillingPhone), distinctValues()[19]);
    EXPECT_EQ(loaded.value(Field::BillingFax), distinctValues()[20]);
}

TEST(JobInfoSectionTest, EmptyFieldsStillGiveTwentyTwoElements)
{
    ProjectInformation empty;
    pugi::xml_document doc;
    const pugi::xml_node section = jobInfoOf(doc, saveSection(empty));
    const auto objs = section.children("JobObj");
    EXPECT_EQ(std::distance(objs.begin(), objs.end()), 22);
    for (pugi::xml_node obj : objs)
        EXPECT_STREQ(obj.text().get(), "");
}

TEST(JobInfoSectionTest, ExtraElementsArePassedOverAndMissingOnesLeaveFieldsAlone)
{
    QString many = QStringLiteral("<Save><JobInfo>");
    for (int i = 0; i < 25; ++i)
        many += QStringLiteral("<JobObj>x%1</JobObj>").arg(i);
    many += QStringLiteral("</JobInfo></Save>");
    ProjectInformation info;
    pugi::xml_document doc;
    JobInfoSection::read(info, jobInfoOf(doc, many));
    EXPECT_EQ(info.value(Field::PONumber), QStringLiteral("x21"));

    ProjectInformation partial;
    partial.setValue(Field::BillingCustomer, QStringLiteral("kept"));
    pugi::xml_document doc2;
    JobInfoSection::read(partial, jobInfoOf(doc2, QStringLiteral(
        "<Save><JobInfo>\n  <JobObj>Acme</JobObj>\n  <JobObj>1 Main St</JobObj>\n</JobInfo></Save>")));
    EXPECT_EQ(partial.value(Field::Customer), QStringLiteral("Acme"));
    EXPECT_EQ(partial.value(Field::Address1), QStringLiteral("1 Main St"));
    EXPECT_EQ(partial.value(Field::BillingCustomer), QStringLiteral("kept"));
}

TEST(ProjectInformationTest, ClearingABlockEmptiesExactlyItsBoxes)
{
    struct Case { Block block; QList<Field> emptied; };
    const QList<Case> cases = {
        {Block::Job, {Field::Customer, Field::Address1, Field::Address2, Field::Address3, Field::City, Field::State,
                      Field::Zip, Field::Phone, Field::Fax, Field::Email, Field::PONumber}},
        {Block::Billing, {Field::BillingCustomer, Field::BillingAddress1, Field::BillingAddress2,
                          Field::BillingAddress3, Field::BillingCity, Field::BillingState, Field::BillingZip,
                          Field::BillingPhone, Field::BillingFax}},
    };
    for (const Case &c : cases) {
        ProjectInformation info;
        info.setValues(distinctValues());
        info.clearBlock(c.block);
        for (int i = 0; i < ProjectInformation::FieldCount; ++i) {
            const auto field = static_cast<Field>(i);
            EXPECT_EQ(info.value(field).isEmpty(), c.emptied.contains(field)) << "field " << i;
        }
    }
}

TEST(ProjectInformationTest, InsertingAContactFillsTheBlockByPosition)
{
    ProjectInformation info;
    info.setValues(distinctValues());
    const Contact contact = contactNamed(QStringLiteral("c"));

    info.insertContact(Block::Job, contact);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(info.value(ProjectInformation::jobField(i)), contact.cells[static_cast<size_t>(i)]);
    EXPECT_EQ(info.value(Field::PONumber), QStringLiteral("c10"));

    info.setValues(distinctValues());
    info.insertContact(Block::Billing, contact);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(info.value(ProjectInformation::billingField(i)), contact.cells[static_cast<size_t>(i)]);
    EXPECT_EQ(info.value(Field::Email), distinctValues()[9]) << "billing insert leaves the job email";
    EXPECT_EQ(info.value(Field::PONumber), distinctValues()[21]) << "billing insert leaves the PO number";
    EXPECT_EQ(info.value(Field::Customer), distinctValues()[0]);
}

TEST(ProjectInformationTest, EveryChangeByCodeMarksTheProjectChangedButEqualTextDoesNot)
{
    ProgramState state;
    ProjectInformation info;
    info.markChangesIn(state);
    info.setValue(Field::Contact, QString());
    EXPECT_FALSE(state.configurationChanged);

    const QList<std::function<void()>> changes = {
        [&] { info.setValue(Field::StoreNumber, QStringLiteral("17")); },
        [&] { info.insertContact(Block::Billing, contactNamed(QStringLiteral("b"))); },
        [&] { info.clearBlock(Block::Billing); },
        [&] { info.setValues(distinctValues()); },
    };
    for (const auto &change : changes) {
        state.configurationChanged = false;
        change();
        EXPECT_TRUE(state.configurationChanged);
    }
}

TEST(ProjectInformationTest, JobInfoColumnsFollowTheFieldOrder)
{
    EXPECT_EQ(ProjectInformation::jobInfoColumn(Field::Customer), QStringLiteral("Customer"));
    EXPECT_EQ(ProjectInformation::jobInfoColumn(Field::StoreNumber), QStringLiteral("StoreNumber"));
    EXPECT_EQ(ProjectInformation::jobInfoColumn(Field::Contact), QStringLiteral("Contact"));
    EXPECT_EQ(ProjectInformation::jobInfoColumn(Field::BillingFax), QStringLiteral("bFax"));
    EXPECT_EQ(ProjectInformation::jobInfoColumn(Field::PONumber), QStringLiteral("PONumber"));
}

TEST(UsStatesTest, FiftyTwoSortedEntriesFromAkToWy)
{
    const QStringList &states = usStateAbbreviations();
    EXPECT_EQ(states.size(), 52);
    EXPECT_EQ(states.first(), QStringLiteral("AK"));
    EXPECT_EQ(states.last(), QStringLiteral("WY"));
    QStringList sorted = states;
    sorted.sort();
    EXPECT_EQ(sorted, states);
    EXPECT_EQ(QSet<QString>(states.begin(), states.end()).size(), 52);
    for (const char *code : {"DC", "PR", "MT", "IA", "NE"})
        EXPECT_TRUE(states.contains(QString::fromLatin1(code))) << code;
}
