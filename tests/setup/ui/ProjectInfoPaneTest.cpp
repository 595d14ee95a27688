/*
 * Drives a pane whose text boxes and state lists are bound to a ProjectInformation and whose grid
 * lists the contacts of a ContactsStore. The tests type, click or set values in code, then compare
 * the widgets, the information object and the store, which must stay in step. The pane is built on
 * first use, so a test can fill the store beforehand. Prompts are answered in order from a
 * scripted queue, which has to be filled before the click that asks.
 */
#include "setup/ui/ProjectInfoPane.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "model/ContactsStore.h"
#include "model/ProjectState.h"
#include "platform/Database.h"
#include "setup/ui/ContactEditor.h"
#include "widgets/CutTextTipDelegate.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace bvst;
using Field = ProjectInformation::Field;

namespace {

// Gives each cell a text that names its column, such as "Acme c9" for column 9, so a value copied
// from or to the wrong column shows up in a comparison.
Contact contactFor(const QString &customer, const QString &state = QStringLiteral("CA"))
{
    Contact contact;
    for (int i = 0; i < ContactColumnCount; ++i)
        contact.cells[static_cast<size_t>(i)] = QStringLiteral("%1 c%2").arg(customer).arg(i);
    // These two come after the loop, which fills them as well. Customer has to be the plain name
    // that prompts and lookups use, and State has to be a code the state lists can select.
    contact.setValue(ContactColumn::Customer, customer);
    contact.setValue(ContactColumn::State, state);
    return contact;
}

class ProjectInfoPaneTest : public testing::Test {
protected:
    void SetUp() override
    {
        prompts = test::ScriptedPrompter::install();
        // The counter gives each test its own database file, so contacts from one test do not turn
        // up in the next.
        store = std::make_unique<ContactsStore>(test::temporaryRoot() + QStringLiteral("/pane-%1.db").arg(counter++));
        // From here on, a change to info sets state.configurationChanged, which the tests clear
        // and check.
        info.markChangesIn(state);
    }

    // Builds the pane at the first call and returns the same one afterwards. Contacts added before
    // that call are already in the store when the pane is constructed.
    ProjectInfoPane &pane()
    {
        if (!pane_)
            pane_ = std::make_unique<ProjectInfoPane>(info, *store);
        return *pane_;
    }

    // Finds a widget by object name and type, building the pane if needed. A missing widget is
    // recorded as a failure and returned as null, so callers that go on using it may assert first.
    template <typename T = QWidget> T *child(const QString &name)
    {
        T *found = pane().findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    void click(const QString &button) { child<QPushButton>(button)->click(); }

    void chooseState(const QString &list, const QString &stateCode)
    {
        auto *states = child<QComboBox>(list);
        const int index = states->findText(stateCode);
        ASSERT_GE(index, 0);
        states->setCurrentIndex(index);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex(), so the
        // signal is sent by hand to imitate one.
        Q_EMIT states->activated(index);
    }

    // Goes through the grid's model, so row is the row as shown, which after sorting differs from
    // the order in which contacts were added.
    QString gridCell(int row, ContactColumn column)
    {
        auto *grid = child<QTableView>(QStringLiteral("grdContacts"));
        return grid->model()->index(row, static_cast<int>(column)).data().toString();
    }

    std::shared_ptr<test::ScriptedPrompter::Log> prompts;
    std::unique_ptr<ContactsStore> store;
    // Declared before info, which marks its changes in it, and so destroyed after it.
    ProjectState state;
    ProjectInformation info;
    // Holds on to info and the store, so it is declared after both and destroyed before them.
    std::unique_ptr<ProjectInfoPane> pane_;
    static inline int counter = 0;
};

} // namespace

TEST_F(ProjectInfoPaneTest, BoxesAreBoundBothWaysAndTypingMarksTheProjectChanged)
{
    struct Case {
        Field field;
        const char *name;
    };
    const Case cases[] = {{Field::Customer, "txtInfo(0)"},
                          {Field::Email, "txtInfo(9)"},
                          {Field::StoreNumber, "txtStoreNumber"},
                          {Field::Contact, "txtContact"},
                          {Field::BillingCustomer, "txtBilling(0)"},
                          {Field::BillingFax, "txtBilling(8)"},
                          {Field::PONumber, "txtPO"}};
    for (const Case &c : cases) {
        auto *box = child<QLineEdit>(QString::fromLatin1(c.name));
        ASSERT_TRUE(box);
        EXPECT_EQ(pane().boxFor(c.field), box);
        // Cleared in each round, because setting the previous field from code can leave the flag
        // set.
        state.configurationChanged = false;
        QTest::keyClicks(box, QStringLiteral("A&B"));
        EXPECT_EQ(info.value(c.field), QStringLiteral("A&B")) << c.name;
        EXPECT_TRUE(state.configurationChanged) << c.name;
        // The opposite direction: a value set in code has to reach the box without any typing.
        info.setValue(c.field, QStringLiteral("from code"));
        EXPECT_EQ(box->text(), QStringLiteral("from code")) << c.name;
    }
    // isVisible() is false for every child of a window that is not shown, so the hidden boxes
    // prove something only after this call. The visible cmbState below confirms that the pane
    // really is up.
    pane().show();
    for (const char *hidden : {"txtStoreNumber", "txtInfo(5)", "txtBilling(5)", "cmdDefault"})
        EXPECT_FALSE(child(QString::fromLatin1(hidden))->isVisible()) << hidden;
    EXPECT_TRUE(child(QStringLiteral("cmbState"))->isVisible());
    EXPECT_EQ(child<QLabel>(QStringLiteral("lblRecordCount"))->text(), QStringLiteral("Record 0 of 0"));
}

TEST_F(ProjectInfoPaneTest, StateListsFollowTheStateAndWriteTheChosenOne)
{
    struct Case {
        const char *list;
        Field field;
    };
    const Case cases[] = {{"cmbState", Field::State}, {"cmbState2", Field::BillingState}};
    for (const Case &c : cases) {
        auto *states = child<QComboBox>(QString::fromLatin1(c.list));
        ASSERT_TRUE(states);
        EXPECT_EQ(states->count(), 52);
        EXPECT_EQ(states->currentIndex(), -1) << "an empty state selects nothing";

        info.setValue(c.field, QStringLiteral("NY"));
        EXPECT_EQ(states->currentText(), QStringLiteral("NY"));

        chooseState(QString::fromLatin1(c.list), QStringLiteral("TX"));
        EXPECT_EQ(info.value(c.field), QStringLiteral("TX"));

        // A state outside the list clears the selection, but that must not be written back as an
        // empty value: info keeps "Ontario".
        info.setValue(c.field, QStringLiteral("Ontario"));
        EXPECT_EQ(states->currentIndex(), -1);
        EXPECT_EQ(info.value(c.field), QStringLiteral("Ontario")) << "an unknown state is kept";

        info.setValue(c.field, QString());
        EXPECT_EQ(states->currentIndex(), -1);
        EXPECT_EQ(info.value(c.field), QString());
    }
}

TEST_F(ProjectInfoPaneTest, ClearButtonsAskAndEmptyTheirBlock)
{
    // Every field gets its own number, so the later checks can tell them apart: "x21" is the PO
    // number, "x12" the billing customer and "x11" the contact.
    for (int i = 0; i < ProjectInformation::FieldCount; ++i)
        info.setValue(static_cast<Field>(i), QStringLiteral("x%1").arg(i));
    // Answering No has to leave the fields as they were.
    prompts->answers = {PromptAnswer::No};
    click(QStringLiteral("cmdClear"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtPO"))->text(), QStringLiteral("x21"));

    prompts->answers = {PromptAnswer::Yes};
    click(QStringLiteral("cmdClear"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtInfo(0)"))->text(), QString());
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtPO"))->text(), QString());
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cmbState"))->currentIndex(), -1);
    // Clearing the job block leaves the billing block alone.
    EXPECT_EQ(info.value(Field::BillingCustomer), QStringLiteral("x12"));

    prompts->answers = {PromptAnswer::Yes};
    click(QStringLiteral("cmdClear2"));
    EXPECT_EQ(prompts->messages.last().text, QStringLiteral("Do you wish to clear all Billing Address fields?"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtBilling(8)"))->text(), QString());
    // The contact name belongs to neither block, so it survives both buttons.
    EXPECT_EQ(info.value(Field::Contact), QStringLiteral("x11"));
}

TEST_F(ProjectInfoPaneTest, AddToContactsAddsThenUpdatesAndTheGridShowsItAtOnce)
{
    // Zed goes in first, yet the contact added later is expected in row 0, so the grid cannot
    // simply be listing contacts in the order they were added.
    store->add(contactFor(QStringLiteral("Zed")));
    pane();
    // The apostrophe would end a quoted SQL text early, so it checks that the name is stored and
    // found again intact.
    QTest::keyClicks(child<QLineEdit>(QStringLiteral("txtInfo(0)")), QStringLiteral("O'Neil's"));
    QTest::keyClicks(child<QLineEdit>(QStringLiteral("txtInfo(4)")), QStringLiteral("Dublin"));
    QTest::keyClicks(child<QLineEdit>(QStringLiteral("txtPO")), QStringLiteral("P1"));
    click(QStringLiteral("cmdSaveJobInfo"));
    ASSERT_EQ(store->contactCount(), 2);
    EXPECT_EQ(gridCell(0, ContactColumn::Customer), QStringLiteral("O'Neil's"));
    EXPECT_EQ(gridCell(0, ContactColumn::PONumber), QStringLiteral("P1"));
    EXPECT_EQ(pane().activeContact()->value(ContactColumn::Customer), QStringLiteral("O'Neil's"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("lblRecordCount"))->text(), QStringLiteral("1 of 2 Records"));

    // The customer name stays the same, so the second save finds the existing contact and asks to
    // update it. The count remains 2 and only the city changes.
    info.setValue(Field::City, QStringLiteral("Cork"));
    prompts->answers = {PromptAnswer::Yes};
    click(QStringLiteral("cmdSaveJobInfo"));
    EXPECT_EQ(prompts->messages.last().title, QStringLiteral("Update Contact"));
    EXPECT_EQ(store->contactCount(), 2);
    EXPECT_EQ(gridCell(0, ContactColumn::City), QStringLiteral("Cork"));

    // Nothing was entered in the billing block, so this save ends in an error and adds no contact.
    click(QStringLiteral("cmdSaveBilling"));
    EXPECT_EQ(prompts->messages.last().title, QStringLiteral("Add to Contacts Error"));
    EXPECT_EQ(store->contactCount(), 2);
}

TEST_F(ProjectInfoPaneTest, InsertFillsABlockFromTheActiveContactOnly)
{
    store->add(contactFor(QStringLiteral("Acme"), QStringLiteral("CA")));
    // No row is active yet although the store has a contact, so the button asks for a selection
    // and fills in nothing.
    click(QStringLiteral("cmdInsertJI"));
    EXPECT_EQ(prompts->messages.last().text, QStringLiteral("Select a contact to add"));
    EXPECT_EQ(info.value(Field::Customer), QString());

    pane().setActiveRow(0);
    // The PO number is part of the job block, so the insert replaces "mine" with the contact's
    // "Acme c10".
    info.setValue(Field::PONumber, QStringLiteral("mine"));
    state.configurationChanged = false;
    click(QStringLiteral("cmdInsertJI"));
    EXPECT_TRUE(state.configurationChanged);
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtInfo(9)"))->text(), QStringLiteral("Acme c9"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtPO"))->text(), QStringLiteral("Acme c10"));
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cmbState"))->currentText(), QStringLiteral("CA"));

    // The billing insert does not touch the PO number, so this time "mine" stays.
    info.setValue(Field::PONumber, QStringLiteral("mine"));
    click(QStringLiteral("cmdinsertBA"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtBilling(8)"))->text(), QStringLiteral("Acme c8"));
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cmbState2"))->currentText(), QStringLiteral("CA"));
    EXPECT_EQ(info.value(Field::PONumber), QStringLiteral("mine"));
    EXPECT_EQ(store->contacts()[0], *pane().activeContact()) << "the saved contact is unchanged";
}

// Deleting moves the active row to the contact above, or keeps the row number when the first one
// goes. Removing Charlie from row 2 of four activates Bravo, "2 of 3". Removing Alpha from row 0
// leaves Bravo as the new row 0, "1 of 2".
TEST_F(ProjectInfoPaneTest, DeleteActivatesTheNeighbourAndKeepsTheLastContact)
{
    for (const char *name : {"Alpha", "Bravo", "Charlie", "Delta"})
        store->add(contactFor(QString::fromLatin1(name)));
    auto *count = child<QLabel>(QStringLiteral("lblRecordCount"));

    pane().setActiveRow(2);
    prompts->answers = {PromptAnswer::Yes};
    click(QStringLiteral("cmdDelete"));
    EXPECT_EQ(prompts->messages.last().text,
              QStringLiteral("Are you sure you wish to delete Charlie from your saved contacts?"));
    EXPECT_EQ(pane().activeContact()->value(ContactColumn::Customer), QStringLiteral("Bravo"));
    EXPECT_EQ(count->text(), QStringLiteral("2 of 3 Records"));

    pane().setActiveRow(0);
    prompts->answers = {PromptAnswer::Yes};
    click(QStringLiteral("cmdDelete"));
    EXPECT_EQ(pane().activeContact()->value(ContactColumn::Customer), QStringLiteral("Bravo"));
    EXPECT_EQ(count->text(), QStringLiteral("1 of 2 Records"));

    prompts->answers = {PromptAnswer::No};
    click(QStringLiteral("cmdDelete"));
    EXPECT_EQ(store->contactCount(), 2);

    // Three answers serve two clicks: the first Yes removes Bravo, and the others are there for
    // the click that ends in the last-contact message. Delta stays.
    prompts->answers = {PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Ok};
    click(QStringLiteral("cmdDelete"));
    click(QStringLiteral("cmdDelete"));
    EXPECT_EQ(store->contactCount(), 1);
    EXPECT_EQ(prompts->messages.last().text, QStringLiteral("You cannot delete the last contact from the Database."));
    EXPECT_EQ(pane().activeContact()->value(ContactColumn::Customer), QStringLiteral("Delta"));
}

TEST_F(ProjectInfoPaneTest, EditOpensTheContactEditorAndShowsWhatItSaved)
{
    store->add(contactFor(QStringLiteral("Acme")));
    pane().setActiveRow(0);
    struct Case {
        const char *button;
        QString expectedCity;
    };
    // Cancel comes first because it expects the original city, and the OK case overwrites that in
    // the store.
    const Case cases[] = {{"cmdCancel", QStringLiteral("Acme c4")}, {"cmdOk", QStringLiteral("Gotham")}};
    for (const Case &c : cases) {
        bool seen = false;
        // The editor is modal, so the click on cmdEdit does not return until it closes. Queuing
        // this first lets it run inside the editor's own event loop and press a button there.
        // Capturing by reference works because the locals outlive that click.
        QTimer::singleShot(0, [&] {
            auto *editor = qobject_cast<ContactEditor *>(QApplication::activeModalWidget());
            // If something other than the editor is open, every dialog is rejected so that the
            // click can return. The test then fails on seen and does not hang.
            if (!editor) {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *d = qobject_cast<QDialog *>(w))
                        d->reject();
                return;
            }
            seen = true;
            auto *city = editor->findChild<QLineEdit *>(QStringLiteral("txtCity"));
            // Both cases type the same city, so the button pressed is the only difference.
            city->setText(QStringLiteral("Gotham"));
            editor->findChild<QPushButton *>(QString::fromLatin1(c.button))->click();
        });
        click(QStringLiteral("cmdEdit"));
        EXPECT_TRUE(seen);
        EXPECT_EQ(gridCell(0, ContactColumn::City), c.expectedCity) << c.button;
        EXPECT_EQ(store->contacts()[0].value(ContactColumn::City), c.expectedCity) << c.button;
    }
}

TEST_F(ProjectInfoPaneTest, AfterSortingByAColumnTheActiveRowIsTheContactShownThere)
{
    // Customer order and City order run opposite ways.
    const QStringList customers = {QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie")};
    const QStringList cities = {QStringLiteral("Zurich"), QStringLiteral("York"), QStringLiteral("Austin")};
    for (int i = 0; i < customers.size(); ++i) {
        Contact contact = contactFor(customers[i]);
        contact.setValue(ContactColumn::City, cities[i]);
        store->add(contact);
    }
    // Ascending cities are Austin, York, Zurich, so the rows now show Charlie, Bravo, Alpha: the
    // reverse of the order in which they were added.
    child<QTableView>(QStringLiteral("grdContacts"))
        ->sortByColumn(static_cast<int>(ContactColumn::City), Qt::AscendingOrder);
    EXPECT_EQ(gridCell(0, ContactColumn::Customer), QStringLiteral("Charlie"));

    // Row 0 means the row as shown. Taken as a position in customer order, it would insert Alpha.
    pane().setActiveRow(0);
    click(QStringLiteral("cmdInsertJI"));
    EXPECT_EQ(info.value(Field::Customer), QStringLiteral("Charlie"));

    // Row 2 now shows Alpha, so that is the contact the deletion below has to remove.
    pane().setActiveRow(2);
    EXPECT_EQ(child<QLabel>(QStringLiteral("lblRecordCount"))->text(), QStringLiteral("3 of 3 Records"));
    auto *model = child<QTableView>(QStringLiteral("grdContacts"))->model();
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(model->index(row, 0).data(Qt::FontRole).value<QFont>().bold(), row == 2)
            << "only the active row is bold";
    prompts->answers = {PromptAnswer::Yes};
    click(QStringLiteral("cmdDelete"));
    EXPECT_FALSE(store->findByCustomer(QStringLiteral("Alpha")));
    EXPECT_EQ(pane().activeContact()->value(ContactColumn::Customer), QStringLiteral("Bravo"));
}

namespace {

// A contact's cell that is too narrow for its text says the whole text as
// its tooltip; a cell that shows its text whole says nothing.
TEST_F(ProjectInfoPaneTest, ACutContactCellShowsItsWholeTextAsItsTooltip)
{
    const QString longName = QStringLiteral("Harbor Fire Protection and Sprinkler Services of the Northern Counties");
    store->add(contactFor(longName));
    pane().resize(900, 700);
    pane().show();
    pane().activateWindow();
    // The column widths and cell rectangles used below depend on a window that is really laid out.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane()));
    auto *grid = child<QTableView>(QStringLiteral("grdContacts"));
    const int customer = static_cast<int>(ContactColumn::Customer);
    const int city = static_cast<int>(ContactColumn::City);
    // 80 pixels cannot hold the long customer name. The city is a long text too, but its column is
    // widened to fit, so the two cells cover the cut and the whole case.
    grid->setColumnWidth(customer, 80);
    grid->resizeColumnToContents(city);
    // Lets pending layout work finish before any cell is measured.
    QApplication::processEvents();
    auto *delegate = qobject_cast<CutTextTipDelegate *>(grid->itemDelegate());
    ASSERT_TRUE(delegate);
    // What the delegate sees of a cell as the grid draws it.
    const auto cutText = [grid, delegate](int column) {
        const QModelIndex cell = grid->model()->index(0, column);
        // visualRect() is relative to the viewport, so the cell is scrolled into view before its
        // rectangle is taken.
        grid->scrollTo(cell);
        QStyleOptionViewItem option;
        // Takes font, palette and state from the viewport, so that the text is measured with the
        // font the grid uses.
        option.initFrom(grid->viewport());
        option.widget = grid;
        option.rect = grid->visualRect(cell);
        // Marks the option as having text to show, as it would be when the grid paints the cell.
        option.features |= QStyleOptionViewItem::HasDisplay;
        return delegate->cutText(option, cell);
    };
    EXPECT_EQ(cutText(customer), longName);
    EXPECT_EQ(cutText(city), QString()) << "shown whole";

    // Pointing at the cut cell shows the whole text as its tooltip.
    const QModelIndex cell = grid->model()->index(0, customer);
    // The check of the city may have scrolled the grid sideways, so the customer cell is brought
    // back before its centre is taken.
    grid->scrollTo(cell);
    const QPoint point = grid->visualRect(cell).center();
    // A help event carries the position twice, in the receiver's coordinates and in global ones.
    // It goes to the viewport because that is where an item view receives events over its cells.
    QHelpEvent help(QEvent::ToolTip, point, grid->viewport()->mapToGlobal(point));
    QApplication::sendEvent(grid->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), longName);

    // The same cell, now wide enough, must report nothing cut: the answer depends on the current
    // width and not on the text alone.
    grid->resizeColumnToContents(customer);
    EXPECT_EQ(cutText(customer), QString());
    // The tooltip is shared by the whole application, so it is hidden before the next test runs.
    QToolTip::hideText();
}

} // namespace
