#include "DeletingUser.h"
#include "DeletionFixture.h"
#include "OtherProgram.h"
#include "SavedProject.h"

#include "delete/AddedCircuitDeletion.h"
#include "delete/DeleteRules.h"
#include "model/Circuits.h"

#include <QFile>
#include <QTemporaryDir>

#include <map>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

// Two loop expanders, each of which may have brought either of the two
// loops, in a file whose circuits another program numbered its own way:
// the panel's own loop now stands on an id above those the template gives
// its circuits, below the expanders' loops. Each expander's picker lists
// only the loops an expander may have brought, and both lines delete,
// one loop with each, leaving the panel's own loop.
class LoopExpanderDeletionTest : public GridDeletionTest {
protected:
    QString panel() const override { return u"RN4460-EVSSS"_s; }

    QString saved(const QString &name) { return saveAsTheProgramDoes(project, folder.filePath(name)); }
    void open(const QString &path)
    {
        project.reset();
        ASSERT_TRUE(openAsTheProgramDoes(project, path));
        prompts->messages.clear();
    }
    int circuitIdOf(const QString &name)
    {
        return db().scalar(u"SELECT CircuitID FROM Circuit WHERE Circuit = ?"_s, {name}).toInt();
    }
    // The circuits the Delete button's picker lists for the line.
    QStringList listed(const PartRowSnapshot &row)
    {
        const std::optional<AddedCircuitPickerInput> input =
            DeleteRules::addedCircuitPicker(row.line.vType, row.line.partNumber, row.line.quantity,
                                            Circuits(project).circuitPowerSourceId(row.line.circuitId));
        if (!input)
            return {u"no picker"_s};
        AddedCircuitDeletion deletion(context, row, *input);
        if (const std::optional<QString> refusal = deletion.load())
            return {*refusal};
        QStringList names;
        for (const AddedCircuitDeletion::Circuit &circuit : deletion.circuits())
            names << circuit.name;
        return names;
    }

    QTemporaryDir folder;
};

TEST_F(LoopExpanderDeletionTest, ThePanelsOwnLoopIsNoExpandersWhateverItsId)
{
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"4457"_s, 1, u"Panel Modules"_s)));
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"4457"_s, 1, u"NAC 1"_s)));
    invariants.extendBaseline();
    const int ownLoop = circuitIdOf(u"SLC 1"_s);
    const int accessories = circuitIdOf(u"Accessories"_s);
    ASSERT_LT(ownLoop, accessories);
    ASSERT_LT(accessories, circuitIdOf(u"SLC 2"_s));
    const std::map<int, int> renumbered{{ownLoop, accessories}, {accessories, ownLoop}};
    const QString path = saved(u"renumbered.bvs"_s);
    otherprogram::change(path, [&](pugi::xml_node save) { otherprogram::renumberCircuits(save, renumbered); });
    ASSERT_NO_FATAL_FAILURE(open(path));
    invariants.renumberCircuits(renumbered);
    invariants.expectAll();

    for (const QString &circuit : {u"Panel Modules"_s, u"NAC 1"_s})
        EXPECT_EQ(listed(rowOf(u"4457"_s, circuit)).join(u", "_s).toStdString(), "SLC 2, SLC 3")
            << circuit.toStdString();
    expectEveryLineDeletes(project, context, invariants, *prompts, false);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Parts"_s).toInt(), 0);
    EXPECT_EQ(db().scalar(u"SELECT Circuit FROM Circuit WHERE CircuitID = ?"_s, {accessories}).toString(), u"SLC 1"_s);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Circuit WHERE Circuit LIKE 'SLC %'"_s).toInt(), 1);
}

} // namespace
