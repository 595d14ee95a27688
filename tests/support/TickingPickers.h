#pragma once

#include "add/AdditionalPowerSetup.h"
#include "delete/AddedCircuitDeletion.h"
#include "delete/PowerSupplyDeletion.h"
#include "delete/RowDeletion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

namespace bvst::test::griddelete {

// The second-circuit dialog as a user who answers at random would answer
// it: a second circuit it offers, each added circuit powered by one it
// offers, Class A or B.
inline auto secondCircuitsAtRandom(Project &project, std::mt19937 &random)
{
    return [&project, &random](const AdditionalPowerRequest &r) {
        const auto pick = [&random](qsizetype n) {
            return std::uniform_int_distribution<int>(0, std::max(static_cast<int>(n), 1) - 1)(random);
        };
        const AdditionalPowerSetup setup(project, r);
        const QStringList seconds = setup.secondCircuitChoices();
        const QStringList powerWith = setup.powerWithChoices();
        const WireStyle style = pick(2) ? WireStyle::ClassB : WireStyle::ClassA;
        QStringList links;
        for (int i = 0; i < setup.rowCount(style) * r.quantity && !powerWith.isEmpty(); ++i)
            links << powerWith.value(pick(powerWith.size()));
        return setup.confirm(seconds.value(pick(seconds.size())), style, links);
    };
}

// The pickers as a user who ticks at random would use them: some of the
// power supplies, whole units' worth of circuits or speaker-strobe circuits
// that may be ticked, or (when clearing) all of them, then OK.
class TickingPickers final : public DeletePickers {
public:
    TickingPickers(const RuleContext &context, std::mt19937 &random) : context_(context), random_(random) { }

    void deletePowerSupply(const PartRowSnapshot &row, const PowerSupplyPickerInput &input) override
    {
        PowerSupplyDeletion deletion(context_, row, input);
        if (deletion.load())
            return;
        std::vector<int> allowed;
        for (const PowerSupplyDeletion::Source &source : deletion.sources())
            if (deletion.tickRefusal(source.powerSourceId).isEmpty())
                allowed.push_back(source.powerSourceId);
        std::shuffle(allowed.begin(), allowed.end(), random_);
        if (!everything && !allowed.empty())
            allowed.resize(static_cast<size_t>(1 + pick(static_cast<int>(allowed.size()))));
        const bool committed = deletion.commit(allowed);
        if (!refusalsAllowed) {
            EXPECT_TRUE(committed);
        }
        ++(committed ? supplyCommits : refusals);
    }
    void deleteAddedCircuits(const PartRowSnapshot &row, const AddedCircuitPickerInput &input) override
    {
        AddedCircuitDeletion deletion(context_, row, input);
        if (deletion.load())
            return;
        const PickerCount::Wiring &wiring = deletion.wiring();
        std::vector<int> ticks = deletion.selectMaximum({});
        if (!everything) {
            // Whole units of the clicked line: a multiple of the factor.
            const int units = 1 + pick(std::max<int>(1, static_cast<int>(ticks.size()) / std::max(wiring.factor, 1)));
            ticks.resize(std::min(ticks.size(), static_cast<size_t>(units * std::max(wiring.factor, 1))));
        }
        if (deletion.ticksValid(ticks)) {
            const bool committed = deletion.commit(ticks);
            if (!refusalsAllowed) {
                EXPECT_TRUE(committed);
            }
            ++(committed ? circuitCommits : refusals);
        }
    }
    std::optional<QStringList> chooseSpeakerStrobeCircuits(const QStringList &circuits, const QString &) override
    {
        if (!speakerStrobes) {
            ADD_FAILURE() << "no speaker-strobes here";
            return std::nullopt;
        }
        if (everything || circuits.size() < 2)
            return circuits;
        QStringList chosen = circuits;
        std::shuffle(chosen.begin(), chosen.end(), random_);
        return chosen.mid(0, 1 + pick(static_cast<int>(chosen.size())));
    }

    bool everything = false;
    bool speakerStrobes = false;
    // A commit may refuse (after Open, where who brought what cannot be told).
    bool refusalsAllowed = false;
    int supplyCommits = 0;
    int circuitCommits = 0;
    int refusals = 0;

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, std::max(n, 1) - 1)(random_); }

    const RuleContext &context_;
    std::mt19937 &random_;
};

} // namespace bvst::test::griddelete
