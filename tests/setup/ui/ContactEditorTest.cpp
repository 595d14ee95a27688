/*
 * Drives the contact editing dialog against a contacts store in a temporary file. The fixture adds
 * one contact before each test. A test then opens the editor on it, works the child widgets by
 * object name, and reads the contact back from the store to see what was saved. Because the stored
 * copy and `original` agree at the start, whole contacts can be compared afterwards.
 */
#include "setup/ui/ContactEditor.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "model/ContactsStore.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace bvst;

namespace {

class ContactEditorTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ScriptedPrompter::install();
        // A new database file for every test, so contacts from an earlier test cannot turn up
        // here.
        store = std::make_unique<ContactsStore>(test::temporaryRoot() + QStringLiteral("/editor-%1.db").arg(counter++));
        original.setValue(ContactColumn::Customer, QStringLiteral("Kelly's Pub"));
        original.setValue(ContactColumn::City, QStringLiteral("Boston"));
        original.setValue(ContactColumn::State, QStringLiteral("CA"));
        original.setValue(ContactColumn::Email, QStringLiteral("k@pub"));
        original.setValue(ContactColumn::PONumber, QStringLiteral("PO-9"));
        // The store assigns the id, and the tests need it to read the contact back.
        original.id = store->add(original);
    }

    // The object names are what ties these tests to the dialog, so renaming a widget there breaks
    // the lookup. EXPECT is used because ASSERT returns without a value, which a function
    // returning a pointer cannot do.
    template <typename T> T *child(ContactEditor &editor, const char *name)
    {
        T *found = editor.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Setting the index from code does not emit activated, which Qt sends only for a choice made
    // by the user. The signal is therefore emitted by hand, so that the editor sees a real pick.
    void chooseState(ContactEditor &editor, const QString &code)
    {
        auto *states = child<QComboBox>(editor, "cmbState");
        const int index = states->findText(code);
        states->setCurrentIndex(index);
        Q_EMIT states->activated(index);
    }

    std::unique_ptr<ContactsStore> store;
    Contact original;
    // Static because googletest builds a new fixture object for each test; a plain member would
    // start at 0 every time and give the same file name.
    static inline int counter = 0;
};

} // namespace

TEST_F(ContactEditorTest, ShowsTheContactWithItsStateSelected)
{
    ContactEditor editor(*store, original);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Edit Contact"));
    EXPECT_EQ(editor.objectName(), QStringLiteral("frmContactEntry"));
    EXPECT_EQ(child<QLineEdit>(editor, "txtCustomer")->text(), QStringLiteral("Kelly's Pub"));
    EXPECT_EQ(child<QLineEdit>(editor, "txtEmail")->text(), QStringLiteral("k@pub"));
    auto *states = child<QComboBox>(editor, "cmbState");
    EXPECT_EQ(states->currentText(), QStringLiteral("CA"));
    EXPECT_EQ(states->count(), 52);
    EXPECT_GE(states->findText(QStringLiteral("MT")), 0);
    EXPECT_EQ(child<QPushButton>(editor, "cmdOk")->text(), QStringLiteral("Save"));
}

TEST_F(ContactEditorTest, SaveStoresTheEditsButNeverThePoNumber)
{
    ContactEditor editor(*store, original);
    child<QLineEdit>(editor, "txtCity")->setText(QStringLiteral("Austin"));
    chooseState(editor, QStringLiteral("TX"));
    child<QPushButton>(editor, "cmdOk")->click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);

    // Starts from the stored contact and changes just the two edited columns, so the comparison
    // also proves that email and PO-9 survived the save.
    Contact expected = original;
    expected.setValue(ContactColumn::City, QStringLiteral("Austin"));
    expected.setValue(ContactColumn::State, QStringLiteral("TX"));
    EXPECT_EQ(*store->contact(original.id), expected);
}

TEST_F(ContactEditorTest, CancelAndTheCloseBoxLeaveTheStoredContact)
{
    const QList<std::function<void(ContactEditor &)>> leaves = {
        [this](ContactEditor &e) { child<QPushButton>(e, "cmdCancel")->click(); },
        [](ContactEditor &e) {
            // QDialog turns a close into a reject only while it is visible, so the editor has to
            // be shown first.
            e.show();
            e.close();
        },
    };
    for (const auto &leave : leaves) {
        ContactEditor editor(*store, original);
        child<QLineEdit>(editor, "txtCity")->setText(QStringLiteral("Austin"));
        chooseState(editor, QStringLiteral("TX"));
        leave(editor);
        EXPECT_EQ(editor.result(), QDialog::Rejected);
        EXPECT_EQ(*store->contact(original.id), original);
    }
}

TEST_F(ContactEditorTest, AStateTheListLacksIsShownAsNoneAndKeptOnSave)
{
    original.setValue(ContactColumn::State, QStringLiteral("QC"));
    // The stored row must hold QC as well, not only the copy handed to the editor, or the check
    // after saving would not show a state being kept.
    store->update(original, {ContactColumn::State});
    ContactEditor editor(*store, original);
    // An index of -1 means that nothing is selected. Saving must not take this for a choice of no
    // state, or QC would be lost.
    EXPECT_EQ(child<QComboBox>(editor, "cmbState")->currentIndex(), -1);
    child<QPushButton>(editor, "cmdOk")->click();
    EXPECT_EQ(store->contact(original.id)->value(ContactColumn::State), QStringLiteral("QC"));
}
