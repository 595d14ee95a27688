/*
 * Each case builds a fresh configuration, notes the ModuleAdd of every circuit, then saves the
 * project, reloads it and lets ModuleCircuitOrigins::rebuild fill that column again. The map taken
 * before saving is the reference. After loading the column must be blank, and after the rebuild it
 * must match the reference, except for the part numbers that rebuild returns because it could not
 * decide between them.
 */
#include "AddPartFixture.h"

#include "add/AdditionalPowerSetup.h"
#include "add/ModuleCircuitOrigins.h"
#include "model/ConfigurationFile.h"
#include "model/ProjectState.h"

#include <QTemporaryDir>

#include <functional>
#include <map>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;

namespace {

using namespace Qt::StringLiterals;

// A project saved and read back: which part brought each circuit is told
// again from what the file keeps, or left untold where it cannot be.
class ModuleCircuitOriginsTest : public AddPartTest {
protected:
    // Keyed by CircuitID, so a map taken before saving can be compared circuit by circuit with one
    // taken after loading.
    std::map<int, QString> origins()
    {
        std::map<int, QString> byCircuit;
        for (const Row &row : db().rows(u"SELECT CircuitID, ModuleAdd FROM Circuit"_s))
            byCircuit[row.value(u"CircuitID"_s).toInt()] = row.value(u"ModuleAdd"_s).toString();
        return byCircuit;
    }
    void saveAndOpen()
    {
        // The folder and the file in it are deleted when this object goes out of scope, so the
        // loading has to happen inside this method too.
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(u"origins.bvs"_s);
        QString error;
        ASSERT_TRUE(ConfigurationFile(project).save(path, ProjectFormState{}, &error)) << error.toStdString();
        project.reset();
        ASSERT_TRUE(ConfigurationFile(project).load(path));
    }
    void wire(WireStyle style)
    {
        // The handler answers in place of the dialog during a later add, so it takes the style by
        // value. Six answers are enough for a part with up to six rows.
        interactions.askAdditionalPower = [this, style](const AdditionalPowerRequest &r) {
            return AdditionalPowerSetup(project, r)
                .confirm(u"Resettable 1"_s, style, QStringList(6, u"Resettable 1"_s));
        };
    }
    void expectAdded(const AddRequest &r)
    {
        const AddOutcome outcome = add(r);
        ASSERT_TRUE(outcome.added()) << r.partNumber.toStdString() << ": " << outcome.message.toStdString();
    }
};

TEST_F(ModuleCircuitOriginsTest, CircuitsAreToldAgainWhereOnlyOnePartCanHaveBroughtThem)
{
    struct Case {
        const char *name;
        std::function<void()> build;
        QStringList untold;
    };
    const Case cases[] = {
        {"monitor modules of one kind", [&] { expectAdded(request(u"QV-MON-10"_s, 2, u"SLC 1"_s)); }, {}},
        {"two kinds whose circuits look alike",
         [&] {
             expectAdded(request(u"QV-MON-10"_s, 1, u"SLC 1"_s));
             expectAdded(request(u"QV-MONITOR"_s, 2, u"SLC 1"_s));
         },
         {u"QV-MON-10"_s, u"QV-MONITOR"_s}},
        {"zone modules wired Class A and Class B",
         [&] {
             wire(WireStyle::ClassA);
             expectAdded(request(u"QV-ZONE-6"_s, 1, u"SLC 1"_s));
             // Replacing the handler between the two adds puts the same part into one project in
             // both wire styles, and both must be told again.
             wire(WireStyle::ClassB);
             expectAdded(request(u"QV-ZONE-6"_s, 1, u"SLC 1"_s));
         },
         {}},
        {"modules of different kinds of circuits",
         [&] {
             expectAdded(request(u"QV-MONITOR-2"_s, 2, u"SLC 1"_s));
             wire(WireStyle::ClassB);
             expectAdded(request(u"QV-ZONE"_s, 2, u"SLC 1"_s));
             expectAdded(request(u"ANX-S/PG"_s, 1, u"Accessories"_s));
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(project.createNewConfig(panel()));
        ASSERT_NO_FATAL_FAILURE(c.build());
        const std::map<int, QString> added = origins();
        ASSERT_NO_FATAL_FAILURE(saveAndOpen());
        for (const auto &[id, part] : origins())
            EXPECT_TRUE(part.isEmpty()) << "the file keeps no origin, circuit " << id;

        QStringList untold = ModuleCircuitOrigins::rebuild(project);
        // The expected lists are written in sorted order; the order rebuild reports in is not
        // checked.
        untold.sort();
        EXPECT_EQ(untold, c.untold);
        for (const auto &[id, part] : origins()) {
            // The panel's own circuits have a blank origin here. They take the equality branch
            // below and so must stay blank. An id that was not there before saving would make at()
            // throw.
            const QString before = added.at(id);
            if (c.untold.contains(before))
                EXPECT_TRUE(part.isEmpty()) << id;
            else
                EXPECT_EQ(part, before) << id;
        }
        // A circuit that got its origin back must not be left locked, and rebuilding must not mark
        // the configuration as changed.
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Circuit WHERE ModuleAdd <> '' AND Locked <> 0"_s).toInt(), 0);
        EXPECT_FALSE(state.configurationChanged);
    }
}

TEST_F(ModuleCircuitOriginsTest, ACountThatNoUnitsBringIsLeftUntold)
{
    expectAdded(request(u"QV-MON-10"_s, 2, u"SLC 1"_s));
    saveAndOpen();
    // One circuit fewer than two units bring: whose it was cannot be told.
    db().exec(u"DELETE FROM Circuit WHERE CircuitID = (SELECT MAX(CircuitID) FROM Circuit)"_s);
    // The remaining circuits are not credited to a single unit: the whole part is reported and
    // each of its circuits stays blank.
    EXPECT_EQ(ModuleCircuitOrigins::rebuild(project), QStringList{u"QV-MON-10"_s});
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Circuit WHERE ModuleAdd <> ''"_s).toInt(), 0);
}

} // namespace
