/*
 * Works out which part brought each circuit from the stored Parts and Circuit rows, and records it
 * in ModuleAdd. rebuild sums the lines of each part number, signatureOf describes the circuits
 * that such a part's add creates, and matches tests every circuit against every signature. A part
 * is given its circuits only when none of them also fits another part and their count suits its
 * units; otherwise its number is returned as undecided. The updates come last, once all parts have
 * been judged.
 */
#include "add/ModuleCircuitOrigins.h"

#include "add/AddPowerCheck.h"
#include "add/AddRequest.h"
#include "add/AdditionalPowerSetup.h"
#include "catalogue/PartEntry.h"
#include "model/CatalogueLookup.h"
#include "model/Project.h"
#include "model/ProjectWork.h"
#include "platform/Database.h"
#include "rules/ModuleCircuits.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

// What the add gives the circuits of one part number, and how many its units bring.
struct Signature {
    QRegularExpression name;
    std::vector<double> capacities; // any of these
    int powerSourceId = 0;          // 0: any
    bool linked = false;            // supplied by another circuit
    std::set<int> linkedTo;         // when not empty: by one of these
    qint64 fewest = 0;
    qint64 most = 0;
    qint64 step = 1; // counts between go in steps of this

    bool countFits(qint64 count) const
    {
        // The distance from the fewest must be a whole number of steps; a step below 1 is taken as
        // 1, which avoids a division by zero.
        return count >= fewest && count <= most && (count - fewest) % std::max<qint64>(step, 1) == 0;
    }
};

struct CircuitRow {
    int circuitId = 0;
    int powerSourceId = 0;
    QString name;
    double max = 0.0;
    // Above 0 when another circuit supplies this one.
    int linkedCircuitId = 0;
};

// Builds an anchored pattern for kind, number and optional suffix: "NAC" with "(2-Wire)" accepts
// "NAC 12 (2-Wire)" but not "NAC 12". Escaping is needed because the parentheses of a suffix would
// otherwise form a group.
QRegularExpression namePattern(const QString &kind, const QString &suffix)
{
    QString pattern = u"^"_s + QRegularExpression::escape(kind) + u" [0-9]+"_s;
    if (!suffix.isEmpty())
        pattern += u" "_s + QRegularExpression::escape(suffix);
    return QRegularExpression(pattern + u"$"_s);
}

// The tolerance grows with the expected capacity b, since float values are compared with stored
// doubles: for 50 it is 0.00005, and for values below 1 it stays at 0.000001.
bool sameCapacity(double a, double b) { return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b)); }

bool matches(const Signature &s, const CircuitRow &c)
{
    if (!s.name.match(c.name).hasMatch())
        return false;
    if (s.powerSourceId != 0 && c.powerSourceId != s.powerSourceId)
        return false;
    // This works both ways: a signature without a link also refuses a circuit that has one.
    if (s.linked != (c.linkedCircuitId > 0))
        return false;
    if (!s.linkedTo.empty() && !s.linkedTo.count(c.linkedCircuitId))
        return false;
    return std::any_of(s.capacities.begin(), s.capacities.end(), [&c](double cap) { return sameCapacity(c.max, cap); });
}

// The lines of one part number taken together: the quantities added up and every circuit they
// stand on. The type is that of the last line read.
struct PartLines {
    QString vType;
    qint64 units = 0;
    std::set<int> circuits;
};

// The signature of a part's circuits, from the road its add takes.
std::optional<Signature> signatureOf(Project &project, const QString &partNumber, const PartLines &lines)
{
    Signature s;
    // The rule comes before the amplifier type, the same order addBroughtCircuits uses; the two
    // must stay in step, or circuits would be tested against the wrong signature.
    if (const ModuleCircuits::Rule *rule = ModuleCircuits::ruleFor(partNumber)) {
        s.name = namePattern(QLatin1String(rule->kind), QLatin1String(rule->suffix));
        s.capacities = {rule->capacity};
        // A rule that follows the chosen circuit may have put its circuits on different sources,
        // so any source is accepted.
        s.powerSourceId = rule->onChosenCircuitsSource ? 0 : 1;
        s.fewest = s.most = lines.units * rule->perUnit;
        return s;
    }
    if (lines.vType == "VSINTRNALAMP"_L1) {
        // A speaker circuit per unit, supplied by the circuit the amplifiers stand on.
        s.name = namePattern(u"Speaker"_s, QString());
        s.capacities = {ModuleCircuits::InternalAmplifierCircuitWatts};
        s.linked = true;
        s.linkedTo = lines.circuits;
        s.fewest = s.most = lines.units;
        return s;
    }
    const CatalogueLookup *catalogue = project.catalogue();
    if (!catalogue)
        return std::nullopt;
    // The request holds only the part's own entry and no options, so the rule found can be
    // compared with the part itself. Its quantity does not matter here, because the counts used
    // below are per unit.
    AddRequest request;
    request.partNumber = partNumber;
    request.partNodes = {PartEntry(catalogue->partNode(partNumber))};
    const std::optional<AdditionalPowerRequest> power = AddPowerCheck(project, request).additionalPowerRequest();
    if (!power || !power->bringsCircuits() || power->partNumber != partNumber)
        return std::nullopt;
    // Circuits the second-circuit dialog added: on the panel, each supplied by a circuit chosen for it.
    const auto [kind, suffix] = AdditionalPowerSetup::splitCircuitType(power->addedCircuitType);
    s.name = namePattern(kind, suffix);
    // The rows do not tell which wire style was chosen, so the capacity of either one is accepted.
    s.capacities = {power->circuitCapacity(WireStyle::ClassA), power->circuitCapacity(WireStyle::ClassB)};
    s.powerSourceId = 1;
    s.linked = true;
    const qint64 a = std::max<qint64>(power->circuitsPerUnit(WireStyle::ClassA), 0);
    const qint64 b = std::max<qint64>(power->circuitsPerUnit(WireStyle::ClassB), 0);
    s.fewest = lines.units * std::min(a, b);
    s.most = lines.units * std::max(a, b);
    // Each unit may have been wired either way, and switching one unit changes the total by the
    // difference. With 4 circuits for Class A, 2 for Class B and 3 units, the counts 6, 8, 10 and
    // 12 fit, but 7 does not.
    s.step = a == b ? 1 : std::abs(b - a);
    return s;
}

} // namespace

QStringList ModuleCircuitOrigins::rebuild(Project &project)
{
    Database &db = project.database();
    std::map<QString, PartLines> parts;
    for (const Row &row : db.rows(u"SELECT PartNumber, VType, Quantity, CircuitID FROM Parts ORDER BY PartID"_s)) {
        const QString partNumber = row.value(u"PartNumber"_s).toString();
        const QString vType = row.value(u"VType"_s).toString();
        // These two types are left out even when they bring circuits, so they are neither given
        // any nor returned as undecided.
        if (!ModuleCircuits::bringsCircuits(project.catalogue(), partNumber, vType) || vType == "PSMAINPWRSPY"_L1
            || vType == "VSVOICESYSTM"_L1)
            continue;
        PartLines &lines = parts[partNumber];
        lines.vType = vType;
        lines.units += row.value(u"Quantity"_s).toLongLong();
        lines.circuits.insert(row.value(u"CircuitID"_s).toInt());
    }
    // A part without a signature drops out here and does not appear in the returned list either.
    std::map<QString, Signature> signatures;
    for (const auto &[partNumber, lines] : parts)
        if (std::optional<Signature> s = signatureOf(project, partNumber, lines))
            signatures.emplace(partNumber, std::move(*s));

    std::vector<CircuitRow> circuits;
    for (const Row &row : db.rows(u"SELECT CircuitID, PowerSourceID, Circuit, Max, LinkedCircuitID FROM Circuit "
                                  "ORDER BY CircuitID"_s))
        circuits.push_back({row.value(u"CircuitID"_s).toInt(), row.value(u"PowerSourceID"_s).toInt(),
                            row.value(u"Circuit"_s).toString(), row.value(u"Max"_s).toDouble(),
                            row.value(u"LinkedCircuitID"_s).toInt()});

    // The parts each circuit could have come from.
    std::map<int, QStringList> candidates;
    for (const CircuitRow &circuit : circuits)
        for (const auto &[partNumber, signature] : signatures)
            if (matches(signature, circuit))
                candidates[circuit.circuitId] << partNumber;

    QStringList untold;
    std::map<QString, std::vector<int>> told;
    for (const auto &[partNumber, signature] : signatures) {
        std::vector<int> own;
        // One circuit that fits two parts makes both undecided, along with all their other
        // circuits; a part is never given only some of its matches.
        bool shared = false;
        for (const auto &[circuitId, from] : candidates) {
            if (!from.contains(partNumber))
                continue;
            own.push_back(circuitId);
            shared = shared || from.size() > 1;
        }
        if (own.empty())
            continue; // none of its circuits is left
        if (shared || !signature.countFits(static_cast<qint64>(own.size())))
            untold << partNumber;
        else
            told.emplace(partNumber, std::move(own));
    }

    // Only circuits of decided parts are updated, and their Locked flag is cleared. The others
    // keep the ModuleAdd and Locked values they had.
    runProjectOperation(project, [&] {
        for (const auto &[partNumber, ids] : told)
            for (const int id : ids)
                db.exec(u"UPDATE Circuit SET ModuleAdd = ?, Locked = 0 WHERE CircuitID = ?"_s, {partNumber, id});
    });
    return untold;
}

} // namespace bvst
