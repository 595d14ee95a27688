/*
 * Checks how EligibleCircuits fills the circuit and speaker lists offered for a chosen part, which
 * entry it preselects, which lists it switches on, and what it says when nothing fits. The tests
 * are tables of Case rows, grouped by kind of part, and runCase plays each one: it opens the
 * panel, adds circuits and part lines, calls fillCircuitChoices and compares the whole outcome.
 * Small builder functions produce the common outcomes, so a row spells out just what differs. A
 * refusal that switches the circuit list on is kept apart from one that leaves the lists alone.
 */
#include "RuleFixture.h"

#include "rules/EligibleCircuits.h"

namespace bvst::test {
namespace {

// Shared by the speaker and speaker-strobe refusals; both parts need a Speaker circuit.
const QString SpeakerMessage = QStringLiteral(
    "Cannot add device, there are no Speaker Circuits on this Control Panel. Add a QVE-260 to add Speaker Circuits.");

// The defaults describe a call that succeeds and touches nothing, so a builder sets just the
// fields its outcome changes.
struct Expected {
    bool result = true;
    QString message;
    QStringList circuits;
    QStringList speakers;
    QString selectedCircuit;
    QString selectedSpeaker;
    // Three states: on, off, or unset when the call left the list's state as it was. Unset must
    // not be confused with false, which is an explicit switching off.
    std::optional<bool> circuitEnabled;
    std::optional<bool> speakerEnabled;
};

struct Case {
    const char *what;
    const char *panel;
    bool intelligent;
    // Names the panel template handed to open. Rows using "MODULES" can expect a "Panel Modules"
    // circuit although their circuits list does not mention it.
    const char *templateName;
    QStringList circuits; // kinds added in order, an optional suffix after '|'
    QStringList configured;
    // Also used to look up the type code in the catalogue, so it has to be a part number the
    // fixture's catalogue knows.
    const char *part;
    QStringList options; // a base's chosen options
    Expected expected;
};

using EligibleCircuitsTest = RuleTest;

// The circuit list on, the speaker list off.
Expected circuitList(QStringList circuits, QString selected = {})
{
    Expected e;
    // Has to run before the move below empties the list. Without an explicit choice the first
    // circuit is selected; value(0) on an empty list gives an empty string, so the refusals built
    // from this have no selection.
    e.selectedCircuit = selected.isEmpty() ? circuits.value(0) : selected;
    e.circuits = std::move(circuits);
    e.circuitEnabled = true;
    e.speakerEnabled = false;
    return e;
}
// The refusal that still switches the circuit list on and the speaker list off, leaving both
// empty. Compare untouched(false, ...), where neither flag is set.
Expected refusedWithCircuitList(QString message)
{
    Expected e = circuitList({});
    e.result = false;
    e.message = std::move(message);
    return e;
}
// The lists left as they are.
Expected untouched(bool result = true, QString message = {})
{
    // Both flags stay unset here, which separates "nothing was done" from "the list was switched
    // off".
    Expected e;
    e.result = result;
    e.message = std::move(message);
    return e;
}

// A free function shared by the four tests. It takes the fixture by reference because it stands
// outside the test classes, and so it reaches just the fixture's public members.
void runCase(EligibleCircuitsTest &t, const Case &c)
{
    SCOPED_TRACE(c.what);
    // Opening the panel comes first, since the circuits and lines added next belong to it.
    t.open(QLatin1String(c.panel), c.intelligent ? PanelFamily::Intelligent : PanelFamily::Conventional,
           QLatin1String(c.templateName));
    // The text after '|' becomes the end of the circuit's name, behind its number: "QV-FFT|(SLC)"
    // is later expected as "QV-FFT 1 (SLC)".
    for (const QString &circuit : c.circuits)
        t.addCircuit(circuit.section(QLatin1Char('|'), 0, 0), circuit.section(QLatin1Char('|'), 1));
    // The row that configures a part, ZONEEXP, also lists a NAC, so its line goes on "NAC 1". The
    // circuit holding the line is not what is tested; the part's presence is.
    for (const QString &part : c.configured)
        t.addPart(t.circuitId(QStringLiteral("NAC 1")) ? QStringLiteral("NAC 1") : c.circuits.value(0), part, 1);
    const QString part = QLatin1String(c.part);
    // Starts fresh for every row, so a flag that is still unset afterwards shows that the call did
    // not touch it.
    CircuitChoices choices;
    // The type code comes from the catalogue entry rather than from the row, so part and type
    // cannot disagree. The options go in as listed, and their order matters for a base's refusal
    // text.
    const Refusal refusal = EligibleCircuits(t.context).fillCircuitChoices(
        part, t.catalogue.firstEntry(part).typeCode(), c.options, choices);
    EXPECT_EQ(!refusal, c.expected.result);
    EXPECT_EQ(refusal.message, c.expected.message);
    // The comparison includes order, so the tables also fix the sequence in which circuits are
    // offered.
    EXPECT_EQ(choices.circuits, c.expected.circuits);
    EXPECT_EQ(choices.speakers, c.expected.speakers);
    EXPECT_EQ(choices.selectedCircuitName(), c.expected.selectedCircuit);
    EXPECT_EQ(choices.selectedSpeakerName(), c.expected.selectedSpeaker);
    // Compared as optionals: an unset expectation fails if the call set the flag either way.
    EXPECT_EQ(choices.circuitListEnabled, c.expected.circuitEnabled);
    EXPECT_EQ(choices.speakerListEnabled, c.expected.speakerEnabled);
}

// Strobes use NAC circuits, speakers use Speaker circuits, and a speaker-strobe needs one of each,
// so it is the one part here that fills both lists.
TEST_F(EligibleCircuitsTest, NotificationAppliances)
{
    Expected speakerStrobe;
    speakerStrobe.circuits = {QStringLiteral("NAC 1")};
    speakerStrobe.speakers = {QStringLiteral("Speaker 1")};
    speakerStrobe.selectedCircuit = QStringLiteral("NAC 1");
    speakerStrobe.selectedSpeaker = QStringLiteral("Speaker 1");
    speakerStrobe.circuitEnabled = true;
    speakerStrobe.speakerEnabled = true;
    // Starting from the successful outcome, the NAC circuit stays listed and both lists stay on,
    // but nothing is selected. A half-placeable part thus shows what was found without offering a
    // usable choice.
    Expected noSpeakerCircuit = speakerStrobe;
    noSpeakerCircuit.result = false;
    noSpeakerCircuit.message = SpeakerMessage;
    noSpeakerCircuit.speakers.clear();
    noSpeakerCircuit.selectedCircuit.clear();
    noSpeakerCircuit.selectedSpeaker.clear();
    // A plain speaker switches the circuit list off and works with the speaker list alone. Both
    // Speaker circuits are offered and the first is selected, even though the panel also has a
    // NAC.
    Expected speaker;
    speaker.speakers = {QStringLiteral("Speaker 1"), QStringLiteral("Speaker 2")};
    speaker.selectedSpeaker = QStringLiteral("Speaker 1");
    speaker.circuitEnabled = false;
    speaker.speakerEnabled = true;
    // On refusal the flags remain as for a placeable speaker; just the entries and the selection
    // go.
    Expected speakerRefused = speaker;
    speakerRefused.result = false;
    speakerRefused.message = SpeakerMessage;
    speakerRefused.speakers.clear();
    speakerRefused.selectedSpeaker.clear();

    // The Speaker circuit is there to be left out: a strobe is expected to see NAC 1 and NAC 2 and
    // nothing else.
    const QStringList nacs{QStringLiteral("NAC"), QStringLiteral("NAC"), QStringLiteral("Speaker")};
    for (const Case &c : std::vector<Case>{
             {"strobe",
              "RN4460SS",
              true,
              "BARE",
              nacs,
              {},
              "STROBE",
              {},
              circuitList({QStringLiteral("NAC 1"), QStringLiteral("NAC 2")})},
             {"strobe without NAC",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("Speaker")},
              {},
              "STROBE",
              {},
              refusedWithCircuitList(QStringLiteral("Cannot add device, there are no available NAC circuits. Add an "
                                                    "auxiliary power supply like the GRPS-24QS6 or GRPS-24QS8."))},
             {"speaker-strobe",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("NAC"), QStringLiteral("Speaker")},
              {},
              "SPKSTR",
              {},
              speakerStrobe},
             {"speaker-strobe without speaker circuit",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("NAC")},
              {},
              "SPKSTR",
              {},
              noSpeakerCircuit},
             {"speaker",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("NAC"), QStringLiteral("Speaker"), QStringLiteral("Speaker")},
              {},
              "SPEAKER",
              {},
              speaker},
             {"speaker without speaker circuit",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("NAC")},
              {},
              "SPEAKER",
              {},
              speakerRefused},
         })
        runCase(*this, c);
}

// Covers detectors and similar devices, where the outcome depends on wiring, on the panel family
// and, for a base, on its chosen detectors. Addressable parts prefer an SLC circuit: with
// Resettable 1 and SLC 1 on offer, SLC 1 is selected although it comes second. Without an SLC the
// first circuit is taken.
TEST_F(EligibleCircuitsTest, InitiatingDevices)
{
    // The number counts circuits of the same kind whatever their suffix, so the second IDC becomes
    // "IDC 2 (4-Wire/Dry Contact)", not a new number 1.
    const QStringList idcPair{QStringLiteral("IDC|(2-Wire)"), QStringLiteral("IDC|(4-Wire/Dry Contact)")};
    const QString twoWire = QStringLiteral("IDC 1 (2-Wire)");
    const QString fourWire = QStringLiteral("IDC 2 (4-Wire/Dry Contact)");
    // The NAC takes the ZONEEXP line in the second SBUS row. DSBUS is offered SBUS 1 just when
    // that part is configured; otherwise Resettable 1 is the whole list.
    const QStringList sbusAndReset{QStringLiteral("NAC"), QStringLiteral("Resettable"), QStringLiteral("SBUS")};
    // D4W alone is offered both IDC circuits, but as a base's detector just the 4-wire one. A base
    // with D4W and D2W gets both circuits once, in panel order rather than option order. When
    // nothing fits, the first option decides the message, so D2W followed by D4W asks for a zone
    // module; circuitAvailable reports the last option instead. A circuit ending in "(SLC)" is
    // offered to JACK but not to DETA, and even for JACK the plain SLC 1 is preselected.
    // Conventional panels match an IDC circuit without a wiring suffix.
    for (const Case &c : std::vector<Case>{
             {"addressable: SLC selected",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("Resettable"), QStringLiteral("SLC"), QStringLiteral("QV-FFT|(SLC)")},
              {},
              "DETA",
              {},
              circuitList({QStringLiteral("Resettable 1"), QStringLiteral("SLC 1")}, QStringLiteral("SLC 1"))},
             {"addressable without SLC: first selected",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("Resettable")},
              {},
              "DETA",
              {},
              circuitList({QStringLiteral("Resettable 1")})},
             {"(SLC) circuits for flag 3",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("QV-FFT|(SLC)"), QStringLiteral("SLC")},
              {},
              "JACK",
              {},
              circuitList({QStringLiteral("QV-FFT 1 (SLC)"), QStringLiteral("SLC 1")}, QStringLiteral("SLC 1"))},
             {"2-wire device", "RN4460SS", true, "BARE", idcPair, {}, "D2W", {}, circuitList({twoWire})},
             {"4-wire plain part", "RN4460SS", true, "BARE", idcPair, {}, "D4W", {}, circuitList({twoWire, fourWire})},
             {"base with a 4-wire detector",
              "RN4460SS",
              true,
              "BARE",
              idcPair,
              {},
              "BASE",
              {QStringLiteral("D4W")},
              circuitList({fourWire})},
             {"base with a 2-wire detector",
              "RN4460SS",
              true,
              "BARE",
              idcPair,
              {},
              "BASE",
              {QStringLiteral("D2W")},
              circuitList({twoWire})},
             {"base with both: each circuit once",
              "RN4460SS",
              true,
              "BARE",
              idcPair,
              {},
              "BASE",
              {QStringLiteral("D4W"), QStringLiteral("D2W")},
              circuitList({twoWire, fourWire})},
             {"SBUS needs its part",
              "RN4460SS",
              true,
              "BARE",
              sbusAndReset,
              {},
              "DSBUS",
              {},
              circuitList({QStringLiteral("Resettable 1")})},
             {"SBUS with its part",
              "RN4460SS",
              true,
              "BARE",
              sbusAndReset,
              {QStringLiteral("ZONEEXP")},
              "DSBUS",
              {},
              circuitList({QStringLiteral("Resettable 1"), QStringLiteral("SBUS 1")})},
             {"2-wire without a circuit",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("NAC")},
              {},
              "D2W",
              {},
              refusedWithCircuitList(
                  QStringLiteral("Cannot add device, add a PX700-ZDM to add IDC circuits to the Control Panel."))},
             {"base: first option decides the message",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("NAC")},
              {},
              "BASE",
              {QStringLiteral("D2W"), QStringLiteral("D4W")},
              refusedWithCircuitList(
                  QStringLiteral("Cannot add device, add a PX700-ZDM to add IDC circuits to the Control Panel."))},
             {"resettable on the 3180",
              "RN3180",
              true,
              "BARE",
              {QStringLiteral("NAC")},
              {},
              "DRES",
              {},
              refusedWithCircuitList(QStringLiteral(
                  "Cannot add device, reconfigure one of the circuits on the 3180 to be a Resettable circuit."))},
             {"resettable elsewhere",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("NAC")},
              {},
              "DRES",
              {},
              refusedWithCircuitList(
                  QStringLiteral("Cannot add device, there is no Resettable circuit on this Control Panel."))},
             {"conventional 2-wire",
              "KL-7RT-3",
              false,
              "BARE",
              {QStringLiteral("Resettable"), QStringLiteral("IDC"), QStringLiteral("NAC")},
              {},
              "D2W",
              {},
              circuitList({QStringLiteral("IDC 1")})},
             {"conventional resettable",
              "KL-7RT-3",
              false,
              "BARE",
              {QStringLiteral("Resettable"), QStringLiteral("IDC")},
              {},
              "DRES",
              {},
              circuitList({QStringLiteral("Resettable 1")})},
         })
        runCase(*this, c);
}

// Covers parts that extend the panel. Unlike the other groups, a refusal here leaves both lists as
// they were, so the refusing rows use untouched(false, ...) and not refusedWithCircuitList. The
// message names the kinds that were searched: SBUS alone for SBSBUS, SBUS or Constant-Power for
// SBCON, Constant-Power for VOICE and NAC for SUPPLY.
TEST_F(EligibleCircuitsTest, ModulesSuppliesAndVoiceSystems)
{
    // This circuit's name carries no number, unlike "NAC 1", and comes with the "MODULES" template
    // instead of being added by a row.
    const QString panelModules = QStringLiteral("Panel Modules");
    // Expected on an intelligent panel even though the template provides Panel Modules; the same
    // part on a conventional panel is offered that circuit.
    Expected sbRefused = untouched(false,
                                   QStringLiteral("Cannot add device, there are no Panel Modules circuits in "
                                                  "the configuration."));
    // Circuits are gathered one kind after another, so the order of kinds beats the order on the
    // panel: SBCON is offered SBUS 1 before Constant-Power 1 although the latter was added first.
    // For a supply, a conventional panel puts Panel Modules ahead of NAC 1, while an intelligent
    // panel with the same template offers just NAC 1.
    for (const Case &c : std::vector<Case>{
             {"supply on NAC",
              "RN4460SS",
              true,
              "MODULES",
              {QStringLiteral("NAC")},
              {},
              "SUPPLY",
              {},
              circuitList({QStringLiteral("NAC 1")})},
             {"conventional: Panel Modules first",
              "KL-7RT-3",
              false,
              "MODULES",
              {QStringLiteral("NAC")},
              {},
              "SUPPLY",
              {},
              circuitList({panelModules, QStringLiteral("NAC 1")})},
             {"module on a conventional panel",
              "KL-7RT-3",
              false,
              "MODULES",
              {},
              {},
              "SBMOD",
              {},
              circuitList({panelModules})},
             {"module without flags, intelligent",
              "RN4460SS",
              true,
              "MODULES",
              {QStringLiteral("NAC")},
              {},
              "SBMOD",
              {},
              sbRefused},
             {"SBUS pass before constant power",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("Constant-Power"), QStringLiteral("SBUS")},
              {},
              "SBCON",
              {},
              circuitList({QStringLiteral("SBUS 1"), QStringLiteral("Constant-Power 1")})},
             {"CELL-BUS",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("CELL-BUS")},
              {},
              "CELL",
              {},
              circuitList({QStringLiteral("CELL-BUS 1")})},
             {"no SBUS",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("NAC")},
              {},
              "SBSBUS",
              {},
              untouched(false, QStringLiteral("Cannot add device, there are no SBUS circuits in the configuration."))},
             {"no SBUS or constant power",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("NAC")},
              {},
              "SBCON",
              {},
              untouched(false,
                        QStringLiteral(
                            "Cannot add device, there are no SBUS or Constant-Power circuits in the configuration."))},
             {"voice system without constant power",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("NAC")},
              {},
              "VOICE",
              {},
              untouched(
                  false,
                  QStringLiteral("Cannot add device, there are no Constant-Power circuits in the configuration."))},
             {"supply without NAC",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("Speaker")},
              {},
              "SUPPLY",
              {},
              untouched(false, QStringLiteral("Cannot add device, there are no NAC circuits in the configuration."))},
         })
        runCase(*this, c);
}

// Covers the remaining groups. Where a group has a rule, a refusal switches the circuit list on
// and leaves it empty. MSOTHER and CPPANEL have none: the call succeeds without touching either
// list, so a caller must not read success as "a circuit was selected".
TEST_F(EligibleCircuitsTest, AccessoriesAnnunciatorsAndOtherGroups)
{
    // ANN-SB lists SBUS 1 ahead of EIA-485 1, which was added first, and Constant-Power 1 comes
    // last. ANN does not look at SBUS, so a panel with nothing else refuses it here, while
    // circuitAvailable lets the same part pass on an SBUS circuit; the two checks can disagree.
    // RELAY accepts a Constant-Power circuit but KEY, which needs no power, is refused when that
    // is the sole circuit. A door holder's refusal names three kinds of circuit, though the
    // passing row shows just the Door-Holder one.
    for (const Case &c : std::vector<Case>{
             {"battery",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("NAC"), QStringLiteral("Accessories")},
              {},
              "BATT",
              {},
              circuitList({QStringLiteral("Accessories 1")})},
             {"battery without accessories",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("NAC")},
              {},
              "BATT",
              {},
              refusedWithCircuitList(
                  QStringLiteral("Cannot add device, there are no Accessory circuits on this Control Panel."))},
             {"SBUS annunciator: SBUS first",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("EIA-485"), QStringLiteral("SBUS"), QStringLiteral("Constant-Power")},
              {},
              "ANN-SB",
              {},
              circuitList({QStringLiteral("SBUS 1"), QStringLiteral("EIA-485 1"), QStringLiteral("Constant-Power 1")})},
             {"annunciator ignores SBUS",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("SBUS")},
              {},
              "ANN",
              {},
              refusedWithCircuitList(QStringLiteral("Cannot add device, there are no EIA-485 circuits or "
                                                    "Constant-Power power circuits on this Control Panel."))},
             {"peripheral",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("EIA-232")},
              {},
              "PRINTER",
              {},
              circuitList({QStringLiteral("EIA-232 1")})},
             {"peripheral without EIA-232",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("NAC")},
              {},
              "PRINTER",
              {},
              refusedWithCircuitList(QStringLiteral("Cannot add device, there is no EIA-232 connection."))},
             {"relay module",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("Constant-Power")},
              {},
              "RELAY",
              {},
              circuitList({QStringLiteral("Constant-Power 1")})},
             {"relay module, nowhere",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("NAC")},
              {},
              "RELAY",
              {},
              refusedWithCircuitList(QStringLiteral("Cannot add device, there is no Constant-Power power circuits or "
                                                    "any place to add accessories on this Control Panel."))},
             {"unpowered accessory, nowhere",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("Constant-Power")},
              {},
              "KEY",
              {},
              refusedWithCircuitList(
                  QStringLiteral("Cannot add device, there is no place to add accessories on this Control Panel."))},
             {"other accessory: untouched",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("NAC")},
              {},
              "MSOTHER",
              {},
              untouched()},
             {"door holder",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("NAC"), QStringLiteral("Door-Holder")},
              {},
              "DOORH",
              {},
              circuitList({QStringLiteral("Door-Holder 1")})},
             {"door holder, nowhere",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("NAC")},
              {},
              "DOORH",
              {},
              refusedWithCircuitList(QStringLiteral(
                  "Cannot add device, there are no Door Holder, Constant Power, or Accessories circuits."))},
             {"telephone",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("Constant-Power")},
              {},
              "PHONE",
              {},
              circuitList({QStringLiteral("Constant-Power 1")})},
             {"telephone, nowhere",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("NAC")},
              {},
              "PHONE",
              {},
              refusedWithCircuitList(QStringLiteral(
                  "Cannot add device, there are no Constant-Power power circuits on this Control Panel."))},
             {"unlisted group: untouched",
              "RN4460SS",
              true,
              "BARE",
              {QStringLiteral("NAC")},
              {},
              "CPPANEL",
              {},
              untouched()},
         })
        runCase(*this, c);
}

} // namespace
} // namespace bvst::test
