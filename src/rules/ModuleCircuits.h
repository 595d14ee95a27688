#pragma once

#include "model/ownership/OwnershipDerivation.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace bvst {

class CatalogueLookup;
class PartEntry;
class Project;

// The circuits that modules bring when they are added: monitor modules their
// 4-wire IDC circuits, loop expanders an SLC loop, the telephone module its
// riser circuits, the annunciator gateway its EIA-232 ports, the SBUS zone
// expander ten IDC circuits, an internal amplifier a speaker circuit per
// unit, and the modules whose catalogue entry asks for circuits of their own
// through the second-circuit dialog.
class ModuleCircuits {
public:
    // The capacity of each speaker circuit an internal amplifier brings, in watts.
    static constexpr float InternalAmplifierCircuitWatts = 50.0f;

    struct Rule {
        const char *kind;
        int perUnit;
        bool onChosenCircuitsSource; // else on the panel (power source 1)
        double capacity;
        const char *suffix;
    };
    // The rule for a part number; null when the part brings no circuits this way.
    static const Rule *ruleFor(const QString &partNumber);

    // A catalogue entry's rules for second-circuit power and the circuits it
    // brings through the second-circuit dialog, read over `rules` in
    // document order (each rule the entry carries replaces the one before):
    // "AdditionalPower" (the second circuits' name fragments),
    // "AdditionalCircuits" (kind and suffix, and whether the user chooses
    // what feeds each circuit), "AdditionalClassA" and "AdditionalClassB"
    // (circuits per unit and their capacity, per wiring).
    struct AddedCircuitRules {
        QString powerCircuitText; // "" when the entry asks for no second-circuit power
        QString addedCircuitType; // kind [blank suffix]; "" for none
        bool configureAddedCircuits = false;
        qint16 classACount = 0;
        float classACapacity = 0.0f;
        qint16 classBCount = 0;
        float classBCapacity = 0.0f;
    };
    // Gives whether the entry carries an "AdditionalPower" rule.
    static bool readAddedCircuitRules(const PartEntry &entry, AddedCircuitRules &rules);
    // Kind and suffix of added circuits: split at the first blank.
    static std::pair<QString, QString> splitCircuitType(const QString &type);

    // The parts that bring circuits of their own (here, through the
    // second-circuit dialog, or as supplies): the circuit names are rebuilt
    // after their add, and their deletion chooses among those circuits.
    // Supplies, voice systems and amplifiers by their category code, modules
    // by the rules above or by their catalogue entry's added-circuit rule.
    static bool bringsCircuits(const CatalogueLookup *catalogue, const QString &partNumber,
                               const QString &categoryCode);

    // A part whose brought circuits hang from the place it stands on (an
    // internal amplifier's speaker circuit fed by the circuit the amplifier
    // is on, a loop expander's loop on that circuit's power source, the
    // second loop whose option draws on the panel's module circuit): moving
    // it would leave them powered from, or linked to, the place it left.
    // Circuits that belong to the panel (a monitor module's) or are fed by a
    // circuit chosen for them do not hold a part where it is.
    static bool tiedToItsCircuit(const CatalogueLookup *catalogue, const QString &partNumber,
                                 const QString &categoryCode);

    // What the circuits a part's add brings look like; none for a part that
    // brings none (or brings power sources: a supply or voice system).
    static std::optional<BroughtCircuitsLook> lookOf(const CatalogueLookup *catalogue, const QString &partNumber,
                                                     const QString &categoryCode);

    // lookOf over a catalogue, as who brought what is checked and told
    // again with it (ConfigurationFile::Opening, OwnershipDerivation).
    static OwnershipDerivation::Looks looks(const CatalogueLookup *catalogue);

    // Who brought what in a project just read from a file, told again from
    // its rows (OwnershipDerivation); gives the part numbers whose circuits
    // or power sources stay untold.
    static QStringList deriveOwnership(Project &project);
};

} // namespace bvst
