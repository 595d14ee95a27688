/*
 * Tests the fixed table behind the circuit option pane and the choices made in it. The table leads
 * from a panel number to a frame with a tag and caption, and from a saved row name plus button
 * index to a circuit. CircuitOptionChoices builds its rows for one panel, takes selections and
 * passes them through an XML section and back.
 */
#include "setup/CircuitOptionTable.h"
#include "setup/CircuitOptionChoices.h"

#include <gtest/gtest.h>

using namespace bvst;

namespace {

TEST(CircuitOptionTable, PanelsFindTheirFrame)
{
    struct Case {
        const char *panel;
        const char *tag; // "" for no frame
        const char *caption;
    };
    // A panel number can be longer than the tag it finds: RN4460-EVSSS loses its final SS and
    // RN4460-EVSH its H for the caption, while both land on tag RN4460.
    const Case cases[] = {
        {"RN4460SS", "RN4460", "Circuit Options (4460)"},
        {"RN4460H", "RN4460", "Circuit Options (4460)"},
        {"RN4460-EVSSS", "RN4460", "Circuit Options (4460-EVS)"},
        {"RN4460-EVSH", "RN4460", "Circuit Options (4460-EVS)"},
        {"RN4340SS", "RN4340", "Circuit Options (4340)"},
        {"RN4340H", "RN4340", "Circuit Options (4340)"},
        {"RN4448H", "RN4448", "Circuit Options (4448)"},
        {"RN3180", "RN3180", "Circuit Options (3180)"},
        {"RN4340", "RN4340", "Circuit Options (4340)"}, // a bare base number is its own tag
        {"QV-4", "", ""},
        {"KL-7680", "", ""},
    };
    for (const Case &c : cases) {
        const CircuitOptionFrame *frame = CircuitOptionTable::frameForPanel(QString::fromLatin1(c.panel));
        if (!*c.tag) {
            EXPECT_EQ(frame, nullptr) << c.panel;
            continue;
        }
        // A fatal check, because the next lines read through the pointer.
        ASSERT_NE(frame, nullptr) << c.panel;
        EXPECT_EQ(frame->tag, QString::fromLatin1(c.tag)) << c.panel;
        EXPECT_EQ(CircuitOptionTable::captionForPanel(*frame, QString::fromLatin1(c.panel)),
                  QString::fromLatin1(c.caption))
            << c.panel;
    }
}

TEST(CircuitOptionTable, ObjectNamesAndIndexesAreTheFixedSaveFileTable)
{
    struct Case {
        const char *row;
        int index;
        int circuit; // 0: not a button of the pane
    };
    // The index counts buttons from 0 and the circuit is the number after the underscore, so
    // opt4460_1 with index 4 is circuit 1. The name must match exactly: opt4460_01 is no row. Row
    // 7 of 4460 and row 5 of 4448 lie past the end.
    const Case cases[] = {
        {"opt4460_1", 4, 1}, {"opt4460_6", 5, 6}, {"opt4460_7", 0, 0},  {"opt7030_2", 3, 2},
        {"opt7030_2", 5, 0},                      // the 3180 rows stop at Door Holder
        {"opt4340_2", 5, 2}, {"opt4340_1", 4, 0}, // 4340 and 4448 rows have no IDC
        {"opt4448_4", 0, 4}, {"opt4448_5", 0, 0}, {"opt4460_01", 0, 0}, {"lblPanel", 0, 0},
    };
    for (const Case &c : cases) {
        const CircuitOptionPlace place = CircuitOptionTable::place(QString::fromLatin1(c.row), c.index);
        EXPECT_EQ(place.valid(), c.circuit != 0) << c.row << " " << c.index;
        if (place.valid()) {
            EXPECT_EQ(place.circuit, c.circuit) << c.row;
        }
    }
    const QStringList words = {
        QStringLiteral("NAC"),         QStringLiteral("Resettable"), QStringLiteral("Constant-Power"),
        QStringLiteral("Door-Holder"), QStringLiteral("IDC"),        QStringLiteral("Sounder-Sync")};
    // The list position is the kind index, 0 for NAC to 5 for Sounder-Sync; 6 is past the end and
    // gives null.
    for (int i = 0; i < words.size(); ++i)
        EXPECT_EQ(CircuitOptionTable::kind(i)->word(), words[i]);
    EXPECT_EQ(CircuitOptionTable::kind(6), nullptr);
}

TEST(CircuitOptionChoices, SectionRoundTripKeepsEveryRow)
{
    CircuitOptionChoices choices;
    choices.reset(QStringLiteral("RN4448SS"));
    ASSERT_EQ(choices.rowCount(), 4);
    // Rows count from 1 and kinds from 0, so this sets the second row to Sounder-Sync.
    choices.setSelected(2, 5);
    choices.setSelected(4, 3);
    choices.setSelected(3, 4); // not offered on this panel: ignored
    pugi::xml_document doc;
    pugi::xml_node section = doc.append_child("Save").append_child("CircuitOptions");
    choices.writeSection(section);

    const pugi::xml_node first = section.first_child();
    EXPECT_STREQ(first.name(), "Option");
    EXPECT_STREQ(first.attribute("ObjectName").value(), "opt4448_1");
    // A row nobody touched is written too, with 0, so the section has all four rows.
    EXPECT_STREQ(first.text().get(), "0");
    const std::vector<SavedCircuitOption> expected = {{QStringLiteral("opt4448_1"), 0},
                                                      {QStringLiteral("opt4448_2"), 5},
                                                      {QStringLiteral("opt4448_3"), 0},
                                                      {QStringLiteral("opt4448_4"), 3}};
    EXPECT_EQ(CircuitOptionChoices::readSection(section), expected);
    EXPECT_EQ(choices.saved(), expected);

    // Elements the pane has no button for are passed over.
    pugi::xml_node stray = section.append_child("Option");
    stray.append_attribute("ObjectName").set_value("opt9999_1");
    stray.text().set("1");
    EXPECT_EQ(CircuitOptionChoices::readSection(section), expected);

    // A conventional panel has no rows and writes nothing.
    choices.reset(QStringLiteral("QV-4"));
    pugi::xml_node empty = doc.append_child("CircuitOptions");
    choices.writeSection(empty);
    EXPECT_FALSE(empty.first_child());
}

} // namespace
