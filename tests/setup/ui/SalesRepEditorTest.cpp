/*
 * Tests the sales rep editor against a real database file that the fixture fills with one known
 * record before each test. One test checks that the record's values and labels appear in the right
 * frames. The other edits two boxes, leaves the editor in three ways, and reads the record back
 * through the same store.
 */
#include "setup/ui/SalesRepEditor.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "model/ContactsStore.h"
#include "platform/Database.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace bvst;

namespace {

class SalesRepEditorTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ScriptedPrompter::install();
        path = test::temporaryRoot() + QStringLiteral("/salesrep-%1.db").arg(counter++);
        store = std::make_unique<ContactsStore>(path);
        // Distinct values (s0, s1, ...) make a box bound to the wrong field show up as a mismatch.
        for (int i = 0; i < SalesRepRecord::FieldCount; ++i)
            stored.values[static_cast<size_t>(i)] = QStringLiteral("s%1").arg(i);
        store->saveSalesRep(stored);
    }

    static QLineEdit *box(SalesRepEditor &editor, int index)
    {
        return editor.findChild<QLineEdit *>(QStringLiteral("txtInfo(%1)").arg(index));
    }

    QString path;
    std::unique_ptr<ContactsStore> store;
    SalesRepRecord stored;
    // Static because the framework builds a new fixture for each test; a plain member would
    // restart at 0 and reuse the first test's file.
    static inline int counter = 0;
};

} // namespace

TEST_F(SalesRepEditorTest, ShowsTheRecordInItsFramesWithTheLabels)
{
    SalesRepEditor editor(*store);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Default Sales Rep and Branch Information"));
    auto *personal = editor.findChild<QGroupBox *>(QStringLiteral("fraPersonal"));
    auto *branch = editor.findChild<QGroupBox *>(QStringLiteral("fraBranch"));
    ASSERT_TRUE(personal && branch);
    for (int i = 0; i < SalesRepRecord::FieldCount; ++i) {
        QLineEdit *field = box(editor, i);
        ASSERT_TRUE(field) << i;
        EXPECT_EQ(field->text(), stored.values[static_cast<size_t>(i)]);
        // Fields 0 and 1 must sit directly in the personal frame, and those from 2 on in the
        // branch frame.
        EXPECT_EQ(field->parentWidget(), i < 2 ? personal : branch) << i;
        auto *label = editor.findChild<QLabel *>(QStringLiteral("lblInfo(%1)").arg(i));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), SalesRepRecord::label(i));
    }
    // The loop compares labels with the record's own table, so one literal pins the actual
    // wording.
    EXPECT_EQ(editor.findChild<QLabel *>(QStringLiteral("lblInfo(9)"))->text(),
              QStringLiteral("Labor Cost for Inspections:"));
}

TEST_F(SalesRepEditorTest, SaveWritesTheOneRecordAndCancelOrCloseDiscards)
{
    struct Case {
        const char *how;
        bool saves;
    };
    // The saving case comes last: all cases share one store, and the discarding ones expect the
    // record still as set up.
    const Case cases[] = {{"cmdCancel", false}, {"close", false}, {"cmdSave", true}};
    for (const Case &c : cases) {
        SalesRepEditor editor(*store);
        box(editor, 0)->setText(QStringLiteral("Pat O'Day"));
        box(editor, 8)->setText(QStringLiteral("85.50"));
        if (QString::fromLatin1(c.how) == QStringLiteral("close")) {
            editor.show();
            editor.close();
        } else {
            editor.findChild<QPushButton *>(QString::fromLatin1(c.how))->click();
        }
        // Starting from the full record also proves that saving leaves the untouched fields alone.
        SalesRepRecord expected = stored;
        if (c.saves) {
            expected.setValue(SalesRepRecord::Name, QStringLiteral("Pat O'Day"));
            expected.setValue(SalesRepRecord::LaborRate, QStringLiteral("85.50"));
        }
        EXPECT_EQ(store->salesRep(), expected) << c.how;
    }
    // The record has been saved twice by now, in the setup and by cmdSave, yet the table must hold
    // one row.
    Database raw(path);
    EXPECT_EQ(raw.scalar(QStringLiteral("SELECT COUNT(*) FROM SalesRep")).toInt(), 1);
}
