#include "model/ownership/OwnershipCheck.h"

#include "model/CatalogueLookup.h"
#include "model/CategoryCodes.h"
#include "model/CurrentArithmetic.h"
#include "model/PairingCollection.h"
#include "model/PanelChangingParts.h"
#include "model/Project.h"
#include "model/ownership/SaveFileOwnership.h"
#include "platform/Database.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace bvst::OwnershipCheck {

namespace {

using namespace Qt::StringLiterals;
using Recorded = SaveFileOwnership::Recorded;
using Look = OwnershipDerivation::PartLooks::Look;

// A circuit claimed for a line: the unit it is claimed for (0 when that
// cannot be told), the circuit that feeds it, and whether the line alone is
// named for it (it then surely holds it; else it may).
struct HeldCircuit {
    int circuitId = 0;
    qint32 unit = 0;
    int fedBy = 0;
    bool alone = false;
};

// What of one kind of thing is claimed for a line: in all, for it alone,
// for it alone by unit, and whether it is named beside others or without
// its unit for any.
struct Claimed {
    int all = 0;
    int alone = 0;
    std::map<qint32, int> perUnit;
    bool shared = false;
};

struct LineFacts : OwnershipDerivation::Line {
    std::array<Claimed, 2> claimed; // power sources, circuits
    std::vector<HeldCircuit> held;
};

// A line's units as told drawing their own current from second circuits.
struct UnitDraws {
    std::vector<Ownership::UnitRun> runs; // in unit order
    std::map<int, qint64> unitsOn;        // by circuit, the units drawing from it
    std::map<int, MicroUnits> listed;     // by circuit, what the line's list draws from it
};

constexpr int PanelPowerSourceId = 1;

class Check {
public:
    Check(Project &project, const Recorded &recorded, const OwnershipDerivation::Looks &looks)
        : project_(project), db_(project.database()), recorded_(recorded), looks_{looks, {}}
    {
        for (const OwnershipDerivation::Line &line : OwnershipDerivation::lines(db_))
            lines_.insert_or_assign(line.partId, LineFacts{line, {}, {}});
        for (const OwnershipDerivation::Circuit &circuit : OwnershipDerivation::circuits(db_))
            circuits_.insert_or_assign(circuit.circuitId, circuit);
        db_.forEachRow(u"SELECT PowerSourceID, PowerSource FROM PowerSource"_s, {},
                       [this](const RowReader &row) { powerSources_[static_cast<int>(row.integer(0))] = row.text(1); });
        panelCircuits_ = OwnershipDerivation::panelCircuits(project_);
    }

    // Each claim alone first, looked at once and no run walked, then the
    // record as a whole as it would be taken.
    QString firstFinding()
    {
        for (const auto step : {&Check::groups, &Check::claims<false>, &Check::claims<true>, &Check::unitRuns,
                                &Check::optionsTold, &Check::powerSources, &Check::markedCircuits, &Check::lines,
                                &Check::unitSecondCircuits, &Check::untoldUnits, &Check::pairingOptions}) {
            QString finding = (this->*step)();
            if (!finding.isEmpty())
                return finding;
        }
        return {};
    }

    // What the rows tell of the units the record leaves untold, once nothing was found.
    std::vector<Ownership::UnitRun> toldByRows() { return std::move(toldByRows_); }

private:
    QString groups()
    {
        for (const auto &[group, members] : recorded_.groups)
            if (members.size() < 2)
                return u"owner group %1 names fewer than two lines"_s.arg(group);
        return {};
    }

    // Each claim is tallied for its lines as it is looked at.
    template <bool Circuits> QString claims()
    {
        for (const Recorded::Claim &claim : Circuits ? recorded_.circuits : recorded_.powerSources) {
            const QString named = u"%1 %2"_s.arg(Circuits ? u"circuit"_s : u"power source"_s).arg(claim.id);
            const bool several = claim.group != 0 || claim.owners.size() > 1;
            const auto ownerFault = [&](const Ownership::Owner &owner) -> QString {
                const auto found = lines_.find(owner.partId);
                if (found == lines_.end())
                    return u"%1 is claimed for line %2, which is not there"_s.arg(named).arg(owner.partId);
                LineFacts &line = found->second;
                if (owner.unit > line.quantity)
                    return u"%1 is claimed for unit %2 of line %3, beyond its quantity of %4"_s.arg(named)
                        .arg(owner.unit)
                        .arg(owner.partId)
                        .arg(line.quantity);
                if (several && owner.unit != 0)
                    return u"%1 is claimed for a unit of one of several lines"_s.arg(named);
                if (!brings(Circuits, line, claim.id))
                    return u"%1 is claimed for line %2, %3"_s.arg(named)
                        .arg(owner.partId)
                        .arg(Circuits ? u"whose part brings no such circuit"_s
                                      : u"which brings no such power source"_s);
                Claimed &claimed = line.claimed[Circuits];
                ++claimed.all;
                claimed.alone += several ? 0 : 1;
                if (!several && owner.unit > 0)
                    ++claimed.perUnit[owner.unit];
                else
                    claimed.shared = true;
                if (Circuits)
                    line.held.push_back({claim.id, owner.unit, circuits_[claim.id].linkedCircuitId, !several});
                return {};
            };
            claims_[Circuits].emplace(claim.id, &claim);
            if (claim.group == 0) {
                for (const Ownership::Owner &owner : claim.owners)
                    if (QString fault = ownerFault(owner); !fault.isEmpty())
                        return fault;
                continue;
            }
            const auto group = recorded_.groups.find(claim.group);
            if (group == recorded_.groups.end())
                return u"%1 is claimed for owner group %2, which is not there"_s.arg(named).arg(claim.group);
            size_t kept = 0;
            for (const int partId : group->second) {
                if (std::ranges::binary_search(claim.except, partId))
                    continue;
                ++kept;
                if (QString fault = ownerFault({partId, 0}); !fault.isEmpty())
                    return fault;
            }
            if (group->second.size() - kept != claim.except.size() || kept < 2)
                return u"%1 leaves out lines that owner group %2 does not have, or all but one"_s.arg(named).arg(
                    claim.group);
        }
        if (Circuits)
            for (const auto &[id, partNumber] : recorded_.moduleAdds) {
                if (!claims_[1].count(id))
                    return u"circuit %1 was brought by a %2 but is claimed for no line"_s.arg(id).arg(partNumber);
                circuits_[id].moduleAdd = partNumber; // as taken, now that no circuit is looked at alone
            }
        return {};
    }

    // Units that draw their own current brought circuits of their own: a
    // line said to have more units than those is not looked at further.
    QString unitRuns()
    {
        for (const std::vector<Ownership::UnitRun> &told : recorded_.unitSecondCircuits) {
            const int partId = told.front().partId;
            const auto found = lines_.find(partId);
            if (found == lines_.end())
                return u"units of line %1, which is not there, draw from second circuits"_s.arg(partId);
            LineFacts &line = found->second;
            qint64 own = 0;
            for (const auto &[unit, count] : line.claimed[1].perUnit)
                own += count;
            if (line.quantity > own)
                return u"line %1 has %2 units but circuits of their own for %3"_s.arg(partId)
                    .arg(line.quantity)
                    .arg(own);
            UnitDraws draws{told, {}, line.drawsByCircuit()};
            std::ranges::sort(draws.runs, {}, &Ownership::UnitRun::first);
            const auto notOnce = [partId] { return u"the units of line %1 are not told once each"_s.arg(partId); };
            qint64 next = 1;
            for (const Ownership::UnitRun &run : draws.runs) {
                if (run.first != next || run.last > line.quantity)
                    return notOnce();
                if (!draws.listed.count(run.circuitId))
                    return u"units of line %1 are told to draw from circuit %2, which is not among its second circuits"_s
                        .arg(partId)
                        .arg(run.circuitId);
                draws.unitsOn[run.circuitId] += qint64{run.last} - run.first + 1;
                next = qint64{run.last} + 1;
            }
            if (next != qint64{line.quantity} + 1)
                return notOnce();
            unitDraws_.try_emplace(partId, std::move(draws));
        }
        return {};
    }

    QString optionsTold()
    {
        const PairingCollection &records = project_.speakerStrobeEntries();
        const bool optionsOfEach = static_cast<qsizetype>(records.count()) == recorded_.options.size()
            && std::ranges::all_of(records, [this](const SpeakerStrobeRecord &record) {
                                       return recorded_.options.contains(record.keyId);
                                   });
        return optionsOfEach ? QString() : u"the options are not told for each pairing record"_s;
    }

    static bool isSecondLoop(const OwnershipDerivation::Circuit &c)
    {
        return PanelChangingParts::isSecondLoop(c.circuitId, c.name, c.moduleAdd);
    }

    // Whether the line's part brings such a power source or circuit, none of
    // the panel's own: the second loop the option alone, which brings
    // nothing else; every other circuit a part whose look it has. Lines of
    // one part standing alike are answered once a circuit, however many a
    // file names.
    bool brings(bool circuits, const LineFacts &line, int id)
    {
        if (!circuits) {
            const auto source = powerSources_.find(id);
            return source != powerSources_.end() && id != PanelPowerSourceId && category::isSupply(line.vType)
                && line.partNumber == source->second;
        }
        const auto found = circuits_.find(id);
        if (found == circuits_.end() || panelCircuits_.count(id))
            return false;
        const OwnershipDerivation::Circuit &c = found->second;
        if (PanelChangingParts::isSecondLoopOption(line.partNumber))
            return c.circuitId == PanelChangingParts::SecondLoopCircuitId && c.name.startsWith("SLC"_L1);
        if (isSecondLoop(c))
            return false;
        const Look &look = looks_.of(line);
        if (!look.look)
            return false;
        const BroughtCircuitsLook::Line at = look.look->hangingAt(line.stand);
        const std::tuple<const Look *, int, int, int> key{&look, at.circuitId, at.powerSourceId, c.circuitId};
        const auto [answer, fresh] = answers_.try_emplace(key, false);
        if (fresh)
            answer->second = look.look->mayHaveBrought(look.name, at, c);
        return answer->second;
    }

    static QString lineText(int partId, const LineFacts &line)
    {
        return u"line %1 (%2)"_s.arg(partId).arg(line.partNumber);
    }

    QString powerSources()
    {
        for (const auto &[id, name] : powerSources_)
            if (id != PanelPowerSourceId && !claims_[0].count(id))
                return u"power source %1 (%2) is claimed for no line"_s.arg(id).arg(name);
        return {};
    }

    QString markedCircuits()
    {
        for (const auto &[id, c] : circuits_) {
            const auto claim = claims_[1].find(id);
            if (claim == claims_[1].end()) {
                if (isSecondLoop(c))
                    return u"the second loop is claimed for no line"_s;
                continue;
            }
            const std::vector<Ownership::Owner> &owners = claim->second->owners;
            if (!c.moduleAdd.isEmpty() && claim->second->group == 0 && owners.size() == 1
                && lines_[owners.front().partId].partNumber != c.moduleAdd)
                return u"circuit %1 (%2) was brought by a %3 but is claimed for another part"_s.arg(id).arg(
                    c.name, c.moduleAdd);
        }
        return {};
    }

    // A line holds what its units bring. Whose power sources are all its
    // own: one for each unit. Whose circuits are all its own: those of each
    // unit, as many as a unit brings. Else alone no more than its units bring
    // and alone or beside others no fewer, and no unit more than a unit brings.
    QString lines()
    {
        for (const auto &[partId, line] : lines_) {
            const QString where = lineText(partId, line);
            const Claimed &sources = line.claimed[0];
            const Claimed &circuits = line.claimed[1];
            if (category::isSupply(line.vType) && !sources.shared
                && (static_cast<qint32>(sources.perUnit.size()) != line.quantity || sources.all != line.quantity))
                return u"%1 has %2 power sources for %3 units"_s.arg(where).arg(sources.all).arg(line.quantity);
            if (PanelChangingParts::isSecondLoopOption(line.partNumber)) {
                if (circuits.all != 1)
                    return u"%1 brought %2 loops"_s.arg(where).arg(circuits.all);
                continue;
            }
            const Look &look = looks_.of(line);
            if (!look.look)
                continue;
            if (circuits.shared && !look.look->mayBring(line.quantity, circuits.alone, circuits.all))
                return u"%1 alone is named for %2 circuits and may hold %3, for its %4 units"_s.arg(where)
                    .arg(circuits.alone)
                    .arg(circuits.all)
                    .arg(line.quantity);
            if (!circuits.shared && static_cast<qint32>(circuits.perUnit.size()) != line.quantity)
                return u"%1 has circuits for %2 of its %3 units"_s.arg(where)
                    .arg(circuits.perUnit.size())
                    .arg(line.quantity);
            for (const auto &[unit, count] : circuits.perUnit) {
                const bool fits = circuits.shared ? count <= look.look->mostCircuits(1)
                                                  : count == look.look->classA || count == look.look->classB;
                if (!fits)
                    return u"unit %1 of %2 brought %3 circuits"_s.arg(unit).arg(where).arg(count);
            }
        }
        return {};
    }

    QString unitSecondCircuits()
    {
        for (const auto &[partId, draws] : unitDraws_) {
            LineFacts &line = lines_[partId];
            const QString where = lineText(partId, line);
            const Look &look = looks_.of(line);
            if (!look.look || !look.look->unitsDrawSecondCircuit)
                return where + u" is said to draw from second circuits unit by unit"_s;
            const CatalogueLookup *catalogue = project_.catalogue();
            if (!catalogue)
                return u"the catalogue does not give the second-circuit draw of "_s + where;
            const MicroUnits unitDraw = OwnershipDerivation::unitSecondDraw(*catalogue, line.partNumber);
            if (draws.listed.size() != draws.unitsOn.size())
                return where + u" draws from other second circuits than its units"_s;
            for (const auto &[circuitId, count] : draws.unitsOn)
                if (draws.listed.at(circuitId) != unitDraw * count) // unitRuns found it listed
                    return u"circuit %1 does not carry the draw of the units of %2 on it"_s.arg(circuitId).arg(where);
            if (look.look->fedBySecondCircuit)
                if (QString fault = feedsFault(line, *look.look, draws); !fault.isEmpty())
                    return where + fault;
        }
        return {};
    }

    // A line whose units draw their own current from second circuits and
    // that the record does not tell unit by unit: the rows must tell every
    // unit's, as they do for a file without a record. Where the record says
    // which circuits each unit brought, the feeds of those tell it (kept to
    // be taken with the record); else the line must list one second circuit.
    QString untoldUnits()
    {
        for (const auto &[partId, line] : lines_) {
            if (unitDraws_.count(partId))
                continue;
            const Look &look = looks_.of(line);
            if (!look.look || !look.look->unitsDrawSecondCircuit || line.seconds.empty() || line.quantity < 1)
                continue;
            std::vector<Ownership::UnitRun> runs;
            // Each circuit claimed for a unit alone, every unit's (lines() found them so).
            if (!line.claimed[1].shared) {
                std::map<qint32, std::vector<int>> feeds;
                for (const HeldCircuit &held : line.held)
                    feeds[held.unit].push_back(held.fedBy);
                runs = OwnershipDerivation::unitsSecondCircuits(line, *look.look, feeds, project_.catalogue());
            }
            if (runs.empty() && line.seconds.size() > 1)
                return u"%1 does not say which second circuit each unit draws from, nor do the circuits its units "
                       "brought"_s.arg(lineText(partId, line));
            toldByRows_.insert(toldByRows_.end(), runs.begin(), runs.end());
        }
        return {};
    }

    // Of a line whose units' circuits are fed by the second circuit each
    // unit draws from: a circuit claimed for a unit that another circuit
    // feeds, or a circuit whose units the line holds too many or too few
    // circuits fed by (said after the line's name); empty when none.
    static QString feedsFault(LineFacts &line, const BroughtCircuitsLook &look, const UnitDraws &draws)
    {
        std::map<int, std::pair<qint64, qint64>> byFeed; // held alone, and alone or beside others
        for (const auto &[circuitId, units] : draws.unitsOn)
            byFeed.try_emplace(circuitId);
        std::ranges::sort(line.held, {}, &HeldCircuit::circuitId);
        for (const HeldCircuit &held : line.held) {
            if (held.alone && held.unit > 0) {
                // The runs tell each unit up to the quantity once, in order.
                const auto run = std::ranges::upper_bound(draws.runs, held.unit, {}, &Ownership::UnitRun::first) - 1;
                if (run->circuitId != held.fedBy)
                    return u": unit %1 draws from circuit %2, but a circuit it brought is fed by circuit %3"_s
                        .arg(held.unit)
                        .arg(run->circuitId)
                        .arg(held.fedBy);
            }
            auto &[alone, mayHold] = byFeed[held.fedBy];
            alone += held.alone ? 1 : 0;
            ++mayHold;
        }
        for (const auto &[feed, held] : byFeed) {
            const auto drawing = draws.unitsOn.find(feed);
            if (!look.mayBring(drawing == draws.unitsOn.end() ? 0 : drawing->second, held.first, held.second))
                return u" holds %1 to %2 circuits fed by circuit %3, not what its units drawing there bring"_s
                    .arg(held.first)
                    .arg(held.second)
                    .arg(feed);
        }
        return {};
    }

    // Where a speaker-strobe line's pairing records' options are all known,
    // they add up to its option rows.
    QString pairingOptions()
    {
        std::map<int, std::map<QString, qint64>> onLines = OwnershipDerivation::lineOptions(db_);
        std::map<int, std::map<QString, qint64>> fromRecords;
        std::set<int> untold;
        for (const SpeakerStrobeRecord &record : project_.speakerStrobeEntries()) {
            const PairingCollection::RecordOptions told = recorded_.options.value(record.keyId);
            for (const int line : std::set<int>{record.strobeId, record.speakerId}) {
                if (!told.known) {
                    untold.insert(line);
                    continue;
                }
                std::map<QString, qint64> &sums = fromRecords[line];
                for (const PairingOption &option : told.options)
                    sums[option.partNumber] += option.quantity;
            }
        }
        const auto nonZero = [](std::map<QString, qint64> sums) {
            std::erase_if(sums, [](const auto &entry) { return entry.second == 0; });
            return sums;
        };
        for (const auto &[line, sums] : fromRecords)
            if (!untold.count(line) && nonZero(onLines[line]) != nonZero(sums))
                return u"the pairing records of line %1 do not carry its options"_s.arg(line);
        return {};
    }

    Project &project_;
    Database &db_;
    const Recorded &recorded_;
    OwnershipDerivation::PartLooks looks_;
    std::map<int, LineFacts> lines_;
    std::unordered_map<int, OwnershipDerivation::Circuit> circuits_;
    std::map<int, QString> powerSources_;
    std::array<std::unordered_map<int, const Recorded::Claim *>, 2> claims_; // by id: power sources, circuits
    std::map<int, UnitDraws> unitDraws_;                                     // by line
    std::set<int> panelCircuits_;
    std::map<std::tuple<const Look *, int, int, int>, bool> answers_;
    std::vector<Ownership::UnitRun> toldByRows_;
};

} // namespace

QString firstFinding(Project &project, const Recorded &recorded, const OwnershipDerivation::Looks &looks,
                     std::vector<Ownership::UnitRun> *toldByRows)
{
    Check check(project, recorded, looks);
    QString finding = check.firstFinding();
    if (finding.isEmpty() && toldByRows)
        *toldByRows = check.toldByRows();
    return finding;
}

} // namespace bvst::OwnershipCheck
