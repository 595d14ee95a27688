/*
 * Turns a line's id and a function that changes its loaded state into an edit request, runs it and
 * judges the outcome. edit, expectEdited and expectRefused all go through requestFor. A committed
 * edit is judged by the invariants, a refused one by comparing the database, the loop counters and
 * the changed flag with copies taken before. The invariants measure against a baseline, so
 * additions made on purpose have to be put into it before the next check.
 */
#pragma once

#include "EditFixture.h"

#include "CatalogueLooks.h"
#include "ConfigurationInvariants.h"
#include "edit/EditOperation.h"
#include "edit/RatingSplit.h"

#include <functional>

namespace bvst::test::edit {

inline QString S1575() { return QStringLiteral("15/75 Candela"); }

// Edits through OK as the dialog hands it over: the line's snapshot, the
// loaded state changed by the test, the quantity box's text. The
// configuration's invariants are checked after every step.
class EditCommitTest : public EditTest {
public:
    void SetUp() override
    {
        EditTest::SetUp();
        invariants.takeBaseline();
        interactions.askVoiceSystem = [](const QString &part) {
            return SupplyTemplate::load(SupplyTemplate::voicePath(part))->select({0, 1, std::nullopt});
        };
    }

    using Change = std::function<void(EditState &)>;

    // The starting circuits are copied before the change runs, so that a move shows as a
    // difference between the two. The quantity text is written after it and so follows a changed
    // quantity.
    EditRequest requestFor(qint32 partId, const Change &change = {}, const QString &chosen = QString())
    {
        EditRequest request;
        request.snapshot = editSnapshot(partId, chosen);
        request.edited = EditLoad(context).load(request.snapshot);
        request.initialCircuit = request.edited.circuit;
        request.initialSpeakerCircuit = request.edited.speakerCircuit;
        // The default is an empty function, and calling one would throw.
        if (change)
            change(request.edited);
        request.quantityText = QString::number(request.edited.quantity);
        return request;
    }
    EditOutcome edit(qint32 partId, const Change &change = {}, const QString &chosen = QString())
    {
        return EditOperation(context).run(requestFor(partId, change, chosen));
    }
    void expectEdited(qint32 partId, const Change &change, const QString &chosen = QString())
    {
        const EditOutcome outcome = edit(partId, change, chosen);
        EXPECT_TRUE(outcome.committed()) << outcome.message.toStdString();
        invariants.expectAll();
    }
    // A refused edit: its message, and nothing changed anywhere.
    void expectRefused(qint32 partId, const Change &change, const QString &message)
    {
        const QStringList before = addpart::tableDump(db());
        const SlcCounters::Snapshot counters = project.slcCounters().snapshot();
        // Compared with its earlier value and not with false, as a previous step of the test may
        // have set it.
        const bool changed = state.configurationChanged;
        const EditOutcome outcome = edit(partId, change);
        EXPECT_FALSE(outcome.committed());
        EXPECT_EQ(outcome.message.toStdString(), message.toStdString());
        EXPECT_EQ(addpart::tableDump(db()), before);
        EXPECT_EQ(project.slcCounters().snapshot(), counters);
        EXPECT_EQ(state.configurationChanged, changed);
    }
    void addVoice()
    {
        addVoiceSystem();
        invariants.extendBaseline();
    }

    // Other ratings keep their numbers, so shifting units from one rating to another takes two
    // calls. A label that is not in the list fails the test instead of passing unnoticed.
    static void setRating(std::vector<RatingRow> &rows, const QString &label, qint32 quantity)
    {
        for (RatingRow &row : rows)
            if (row.label == label) {
                row.quantity = quantity;
                return;
            }
        ADD_FAILURE() << "no rating " << label.toStdString();
    }
    // The tick and the quantity are set separately: unticking an option is written as false with
    // 0.
    static void setOption(EditState &state, const QString &option, bool included, qint32 quantity)
    {
        for (OptionRow &row : state.options)
            if (row.partNumber == option) {
                row.included = included;
                row.quantity = quantity;
                return;
            }
        ADD_FAILURE() << "no option " << option.toStdString();
    }

    // Built with the fixture, before SetUp runs; the baseline is taken there, once the project is
    // ready.
    ConfigurationInvariants invariants{project, catalogueLooks(project)};
};

} // namespace bvst::test::edit
