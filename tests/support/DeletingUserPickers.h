#pragma once

#include "delete/AddedCircuitDeletion.h"
#include "delete/PowerSupplyDeletion.h"
#include "delete/RowDeletion.h"
#include "rules/RuleContext.h"

#include <QRegularExpression>

#include <optional>
#include <vector>

// Without the test framework, so that the benchmarks delete as the tests do.
namespace bvst::test::griddelete {

// A user who deletes lines whole: every power supply and circuit a picker
// may tick is ticked, every other-side circuit of a speaker-strobe chosen,
// and a question of which circuits or power sources a line brought is
// answered with as many as it asks for, the first listed (`answer`, unless
// `chooser` is given another way to answer).
class DeletingUser final : public DeletePickers {
public:
    explicit DeletingUser(const RuleContext &context) : context_(context) { }

    void deletePowerSupply(const PartRowSnapshot &row, const PowerSupplyPickerInput &input) override
    {
        PowerSupplyDeletion deletion(context_, row, input);
        if (deletion.load())
            return;
        deletion.setChooser(chooser);
        std::vector<int> ticks;
        for (const PowerSupplyDeletion::Source &source : deletion.sources()) {
            if (onePowerSource && !ticks.empty())
                break;
            if (deletion.tickRefusal(source.powerSourceId).isEmpty())
                ticks.push_back(source.powerSourceId);
        }
        if (!ticks.empty())
            deletion.commit(ticks);
    }
    // Every circuit it may tick, for the line to go whole; where that is
    // refused, a whole unit's worth at a time, so that what waits on the
    // line's other units can go first.
    void deleteAddedCircuits(const PartRowSnapshot &row, const AddedCircuitPickerInput &input) override
    {
        AddedCircuitDeletion deletion(context_, row, input);
        if (deletion.load())
            return;
        deletion.setChooser(chooser);
        const std::vector<int> most = deletion.selectMaximum({});
        if (!most.empty() && deletion.ticksValid(most) && deletion.commit(most))
            return;
        std::vector<int> tickable;
        for (const AddedCircuitDeletion::Circuit &circuit : deletion.circuits())
            if (deletion.tickRefusal(circuit.circuitId).isEmpty())
                tickable.push_back(circuit.circuitId);
        for (size_t first = 0; first < tickable.size(); ++first) {
            std::vector<int> ticks;
            for (size_t next = first; next < tickable.size(); ++next) {
                ticks.push_back(tickable[next]);
                if (!deletion.ticksValid(ticks))
                    continue;
                if (deletion.commit(ticks))
                    return;
                break;
            }
        }
    }
    std::optional<QStringList> chooseSpeakerStrobeCircuits(const QStringList &circuits, const QString &prompt) override
    {
        return chooser(circuits, prompt);
    }

    // What the user ticks in a chooser: the number a question of who brought
    // what asks for, one circuit a unit draws from, or else every circuit.
    static std::optional<QStringList> answer(const QStringList &circuits, const QString &prompt)
    {
        static const QRegularExpression count(QStringLiteral("Select the ([0-9]+) (circuit|power source)"));
        if (const QRegularExpressionMatch asked = count.match(prompt); asked.hasMatch())
            return circuits.mid(0, asked.captured(1).toInt());
        if (prompt.contains(QStringLiteral("Select the circuit the unit")))
            return circuits.mid(0, 1);
        return circuits;
    }

    // Ticks one power source of a supply, the first that may go, as the
    // user of a supply's line of one unit whose picker lists others.
    bool onePowerSource = false;
    // How the questions the deletions ask are answered.
    OwnershipQuestions::Chooser chooser = answer;

private:
    const RuleContext &context_;
};

} // namespace bvst::test::griddelete
