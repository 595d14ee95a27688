/*
 * Runs table-driven checks on CircuitPlacement, which decides whether a part may go on a panel at
 * all and whether a circuit can hold the quantity asked for. Each table row opens its own panel,
 * adds circuits, then adds part lines, and only then asks the question, because the answer is read
 * from that configuration. circuitAvailable is judged by its message alone, circuitMax by its
 * verdict, message and focus field. The last test pins the small helpers and the exact limit text
 * that the circuitMax rows rely on.
 */
#include "RuleFixture.h"

#include "rules/ChosenOptions.h"
#include "rules/CircuitPlacement.h"

namespace bvst::test {
namespace {

// Builds the refusal expected when a detector has no IDC circuit. With PxZone and true it reads
// "You must add a PX700-ZDM Addressable Module to the control panel or configure a Swaplex Circuit
// as an IDC (2-wire) circuit."
QString idcMessage(const char *module, bool swaplex)
{
    // Both values go into one arg call, which fills %1 and %2 in a single pass, so text inserted
    // for %1 is not searched for further markers.
    return QStringLiteral("Cannot add Device. You must %1 Addressable Module to the control panel or %2")
        .arg(QLatin1String(module),
             swaplex ? QStringLiteral("configure a Swaplex Circuit as an IDC (2-wire) circuit.")
                     : QStringLiteral("add a 3135XL with an IDC (2-wire) configured Swaplex circuit."));
}
// These fragments carry their own verb and article because they land between "You must" and
// "Addressable Module". The zone texts are expected for 2-wire parts, the monitor texts for 4-wire
// and resettable ones.
const char *PxZone = "add a PX700-ZDM";
const char *QvZone = "add either a QV-ZONE or QV-ZONE-6";
const char *PxMonitor = "add either a PX700-AIM or PX700-MIM";
const char *QvMonitor = "add a QV-MONITOR, QV-MONITOR-2, QV-RELAYMON-2, QV-MON-10, or QV-MINIMON";

using CircuitPlacementTest = RuleTest;

// A part passes when a fitting circuit or module exists, or when its category has no rule for the
// panel. Only the message is compared, so every refusal has to carry text.
TEST_F(CircuitPlacementTest, WhetherAnyCircuitCanTakeThePart)
{
    struct Case {
        const char *what;
        const char *panel;
        bool intelligent;
        QStringList circuits;   // kinds added, with an optional suffix after '|'
        QStringList configured; // part lines
        const char *part;
        // Appended after the part number when the catalogue nodes are selected, so a base is
        // judged together with its detectors.
        QStringList options; // ticked options of a base
        QString message;     // empty = a place exists
    };
    const QString printerAnx = QStringLiteral("Cannot add Printer. You must add an ANX-S/PG to the control panel.");
    const QString printerNone = QStringLiteral("Cannot add Printer. This panel does not have an EIA-232 connection.");
    const QString strobeAux = QStringLiteral("Cannot add Notification Appliance. There are no available NAC circuits "
                                             "add an Auxiliary power supply like the 2871 or 2879.");
    const QString speakerVoice = QStringLiteral(
        "Cannot add Speaker or Speaker/Strobe. Add a Voice System like a QVE-260 to add Speaker Circuits.");
    const QString annunciator = QStringLiteral("Cannot add Annunciator. There are no available EIA-485 circuits or "
                                               "Constant-Power circuits add an Auxiliary power supply like the 2871 "
                                               "or 2879.");
    // The 4460 rows expect the Swaplex wording, the 4340 rows and the 2-wire 3180 row the 3135XL
    // wording, and the 4-wire 3180 row a text of its own. A 2-wire IDC circuit is enough for D4W,
    // yet a QV-ZONE line is not, since it serves 2-wire parts. With D2W and D4W both unserved on a
    // base, the message is that of D4W, the last option.
    const std::vector<Case> cases = {
        {"2-wire, PX 4460", "RN4460H", true, {}, {}, "D2W", {}, idcMessage(PxZone, true)},
        {"2-wire, PX 4340", "RN4340H", true, {}, {}, "D2W", {}, idcMessage(PxZone, false)},
        {"2-wire, QV 4460", "RN4460SS", true, {}, {}, "D2W", {}, idcMessage(QvZone, true)},
        {"2-wire, 3180", "RN3180", true, {}, {}, "D2W", {}, idcMessage(QvZone, false)},
        {"4-wire, PX 4460", "RN4460H", true, {}, {}, "D4W", {}, idcMessage(PxMonitor, true)},
        {"4-wire, PX 4340", "RN4340H", true, {}, {}, "D4W", {}, idcMessage(PxMonitor, false)},
        {"4-wire, QV 4460", "RN4460SS", true, {}, {}, "D4W", {}, idcMessage(QvMonitor, true)},
        {"4-wire, QV 4340", "RN4340SS", true, {}, {}, "D4W", {}, idcMessage(QvMonitor, false)},
        {"4-wire, 3180",
         "RN3180",
         true,
         {},
         {},
         "D4W",
         {},
         QStringLiteral("Cannot add Device. You must add a ZRM-MM Addressable Module to the control panel.")},
        {"resettable power asks for a 4-wire module",
         "RN4460SS",
         true,
         {},
         {},
         "DRES",
         {},
         idcMessage(QvMonitor, true)},
        {"any IDC circuit lets a 4-wire part pass",
         "RN4460SS",
         true,
         {QStringLiteral("IDC|(2-Wire)")},
         {},
         "D4W",
         {},
         {}},
        {"a monitor module line", "RN4460SS", true, {}, {QStringLiteral("QV-MONITOR")}, "D4W", {}, {}},
        {"a zone module line", "RN4460SS", true, {}, {QStringLiteral("QV-ZONE")}, "D2W", {}, {}},
        {"a zone module does not serve 4-wire",
         "RN4460SS",
         true,
         {},
         {QStringLiteral("QV-ZONE")},
         "D4W",
         {},
         idcMessage(QvMonitor, true)},
        {"base: the last option's message",
         "RN4460SS",
         true,
         {},
         {},
         "BASE",
         {QStringLiteral("D2W"), QStringLiteral("D4W")},
         idcMessage(QvMonitor, true)},
        {"base with a 2-wire option",
         "RN4460SS",
         true,
         {},
         {},
         "BASE",
         {QStringLiteral("D2W")},
         idcMessage(QvZone, true)},
        {"base without options", "RN4460SS", true, {}, {}, "BASE", {}, {}},
        {"conventional panels have no module rule", "KL-7RT-3", false, {}, {}, "D2W", {}, {}},
        {"printer, KL-7RT-3", "KL-7RT-3", false, {}, {}, "PRINTER", {}, printerAnx},
        {"printer, KL-12RT-7", "KL-12RT-7", false, {}, {}, "PRINTER", {}, printerAnx},
        {"printer, QV-2704", "QV-2704", false, {}, {}, "PRINTER", {}, printerNone},
        {"printer with EIA-232", "QV-2704", false, {QStringLiteral("EIA-232")}, {}, "PRINTER", {}, {}},
        {"printer on an intelligent panel", "RN4460SS", true, {}, {}, "PRINTER", {}, {}},
        {"strobe, KL-7030RT",
         "KL-7030RT",
         false,
         {},
         {},
         "STROBE",
         {},
         QStringLiteral("Cannot add Notification Appliance. Reconfigure one of the 2 circuits on the KL-7030RT to be "
                        "a NAC circuit or add an Auxiliary power supply like the GRPS-24QS6 or GRPS-24QS8.")},
        {"strobe elsewhere", "RN4460SS", true, {QStringLiteral("Speaker")}, {}, "STROBE", {}, strobeAux},
        {"strobe with a NAC", "RN4460SS", true, {QStringLiteral("NAC")}, {}, "STROBE", {}, {}},
        {"speaker, EVS panel",
         "RN4460-EVSH",
         true,
         {QStringLiteral("NAC")},
         {},
         "SPEAKER",
         {},
         QStringLiteral("Cannot add Speaker or Speaker/Strobe. Add an EVS Amplifier to add Speaker Circuits.")},
        {"speaker elsewhere", "RN4460SS", true, {QStringLiteral("NAC")}, {}, "SPEAKER", {}, speakerVoice},
        {"speaker-strobe elsewhere", "RN4460SS", true, {QStringLiteral("NAC")}, {}, "SPKSTR", {}, speakerVoice},
        {"speaker with a speaker circuit", "RN4460SS", true, {QStringLiteral("Speaker")}, {}, "SPKSTR", {}, {}},
        {"annunciator, nothing fits", "RN4460SS", true, {QStringLiteral("NAC")}, {}, "ANN", {}, annunciator},
        {"annunciator on SBUS", "RN4460SS", true, {QStringLiteral("SBUS")}, {}, "ANN", {}, {}},
        {"annunciator on EIA-485", "RN4460SS", true, {QStringLiteral("EIA-485")}, {}, "ANN", {}, {}},
        {"annunciator on constant power", "RN4460SS", true, {QStringLiteral("Constant-Power")}, {}, "ANN", {}, {}},
        {"other categories pass", "RN4460SS", true, {}, {}, "BATT", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Must come first: the circuits and lines below belong to the panel opened here.
        open(QLatin1String(c.panel), c.intelligent ? PanelFamily::Intelligent : PanelFamily::Conventional);
        // Gives the configured part lines somewhere to sit. It exists in every row, so the
        // refusals also show that an Accessories circuit does not satisfy these rules.
        const QString holder = addCircuit(QStringLiteral("Accessories"));
        // "IDC|(2-Wire)" splits into kind "IDC" and suffix "(2-Wire)". Without a '|' the second
        // section is empty, so "NAC" is added with no suffix.
        for (const QString &circuit : c.circuits)
            addCircuit(circuit.section(QLatin1Char('|'), 0, 0), circuit.section(QLatin1Char('|'), 1));
        // The modules go on the Accessories circuit, so the rows with QV-MONITOR and QV-ZONE pass
        // because the part is configured, not because an IDC circuit exists.
        for (const QString &part : c.configured)
            addPart(holder, part, 1);
        const QList<PartEntry> nodes =
            catalogue.selectPartNodes(QStringList{QLatin1String(c.part)} + c.options, QLatin1String(c.panel));
        // A null and an empty QString compare equal, so rows that give {} as the message expect no
        // refusal text.
        EXPECT_EQ(CircuitPlacement(context).circuitAvailable(QLatin1String(c.part), nodes).message, c.message);
    }
}

// The total is what the circuit already holds plus the new quantity, set against the smallest
// limit among the parts involved. Reaching the limit is allowed: 15 + 2 + 1 = 18 passes against
// D18's 18, while 15 + 3 + 1 = 19 is refused.
TEST_F(CircuitPlacementTest, PerCircuitLimitTakesTheSmallestOnTheCircuit)
{
    struct Line {
        const char *circuit;
        const char *part;
        qint32 quantity;
        // Optional detector fitted to the line; it is added with the line's own quantity.
        const char *accessory = nullptr;
    };
    struct Case {
        const char *what;
        bool intelligent;
        std::vector<Line> lines;
        const char *part;
        qint32 quantity;
        QStringList options;
        const char *circuit;
        // Moving a line drops its old quantity and counts the target circuit: 15 + 6 = 21 exceeds
        // 20, but 15 + 5 passes. Editing in place leaves out the edited line, so 3 + 17 = 20
        // passes and 3 + 18 = 21 does not.
        int editedLine; // index into lines, -1 = adding
        bool allowed;
        // Read only when allowed is false; the passing rows hold 0 as filler.
        qint16 limit; // the limit given back on refusal
    };
    // A base counts once per option that has a limit. Eight bases with D4W and OPT15 make 16, over
    // the larger limit of 15. With two D4W already on the circuit the smallest limit, 10, governs:
    // 5 x 2 + 2 = 12 is refused and 4 x 2 + 2 = 10 passes. A configured base counts through its
    // detector, so 3 + 8 = 11 also breaks 10. Parts without a limit pass at any quantity shown,
    // even 50.
    const std::vector<Case> cases = {
        {"19 against 18", true, {{"IDC 1", "D2W", 15}, {"IDC 1", "D18", 3}}, "D2W", 1, {}, "IDC 1", -1, false, 18},
        {"18 against 18", true, {{"IDC 1", "D2W", 15}, {"IDC 1", "D18", 2}}, "D2W", 1, {}, "IDC 1", -1, true, 0},
        {"21 on an empty circuit", true, {}, "D2W", 21, {}, "IDC 1", -1, false, 20},
        {"20 on an empty circuit", true, {}, "D2W", 20, {}, "IDC 1", -1, true, 0},
        {"conventional panel reads MaxCircuit", false, {}, "D2W", 13, {}, "IDC 1", -1, false, 12},
        {"other circuits do not count", true, {{"IDC 2", "D2W", 15}}, "D2W", 10, {}, "IDC 1", -1, true, 0},
        {"moving a line counts the target",
         true,
         {{"IDC 1", "D2W", 5}, {"IDC 2", "D2W", 15}},
         "D2W",
         6,
         {},
         "IDC 2",
         0,
         false,
         20},
        {"moving a line, within", true, {{"IDC 1", "D2W", 5}, {"IDC 2", "D2W", 15}}, "D2W", 5, {}, "IDC 2", 0, true, 0},
        // An edit on the same circuit counts the circuit's other lines, not the edited one.
        {"edit in place, within",
         true,
         {{"IDC 1", "D2W", 15}, {"IDC 1", "D2W", 3}},
         "D2W",
         17,
         {},
         "IDC 1",
         0,
         true,
         0},
        {"edit in place, over",
         true,
         {{"IDC 1", "D2W", 15}, {"IDC 1", "D2W", 3}},
         "D2W",
         18,
         {},
         "IDC 1",
         0,
         false,
         20},
        {"base counts per limited option",
         true,
         {},
         "BASE",
         4,
         {QStringLiteral("D4W"), QStringLiteral("OPT15")},
         "IDC 1",
         -1,
         true,
         0},
        {"base over its largest limit",
         true,
         {},
         "BASE",
         8,
         {QStringLiteral("D4W"), QStringLiteral("OPT15")},
         "IDC 1",
         -1,
         false,
         15},
        {"base then the smallest on the circuit",
         true,
         {{"IDC 1", "D4W", 2}},
         "BASE",
         5,
         {QStringLiteral("D4W"), QStringLiteral("OPT15")},
         "IDC 1",
         -1,
         false,
         10},
        {"base within the smallest",
         true,
         {{"IDC 1", "D4W", 2}},
         "BASE",
         4,
         {QStringLiteral("D4W"), QStringLiteral("OPT15")},
         "IDC 1",
         -1,
         true,
         0},
        {"base without limited options",
         true,
         {{"IDC 1", "D2W", 20}},
         "BASE",
         50,
         {QStringLiteral("NOLIM")},
         "IDC 1",
         -1,
         true,
         0},
        {"a configured base counts through its detector",
         true,
         {{"IDC 1", "BASE", 3, "D4W"}},
         "D2W",
         8,
         {},
         "IDC 1",
         -1,
         false,
         10},
        {"a part without a limit", true, {{"IDC 1", "D2W", 20}}, "DRES", 50, {}, "IDC 1", -1, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open(c.intelligent ? IntelligentQv : QStringLiteral("KL-7RT-3"),
             c.intelligent ? PanelFamily::Intelligent : PanelFamily::Conventional);
        // Two circuits of one kind are numbered in order, giving "IDC 1 (2-Wire)" and "IDC 2
        // (2-Wire)". The rows write the short name and the suffix is appended below.
        addCircuit(QStringLiteral("IDC"), QStringLiteral("(2-Wire)"));
        addCircuit(QStringLiteral("IDC"), QStringLiteral("(2-Wire)"));
        // Kept in the same order as c.lines, so editedLine can index it.
        std::vector<int> ids;
        for (const Line &line : c.lines) {
            ids.push_back(addPart(QLatin1String(line.circuit) + QStringLiteral(" (2-Wire)"), QLatin1String(line.part),
                                  line.quantity));
            if (line.accessory)
                addAccessory(ids.back(), QLatin1String(line.accessory), line.quantity);
        }
        const QString circuit = QLatin1String(c.circuit) + QStringLiteral(" (2-Wire)");
        // Zero means no line is being edited, so this relies on real line ids being nonzero.
        const int edited = c.editedLine >= 0 ? ids.at(static_cast<size_t>(c.editedLine)) : 0;
        const QString part = QLatin1String(c.part);
        // An edit names the target circuit in both circuit arguments, even when the line sits
        // elsewhere. The line's present circuit is therefore not in the change itself; the edited
        // id passed below identifies the line.
        const QuantityChange change = edited ? QuantityChange::edit(part, c.quantity, 0, circuit, circuit)
                                             : QuantityChange::add(part, c.quantity, circuit);
        const Refusal refusal = CircuitPlacement(context).circuitMax(change, c.options, edited);
        EXPECT_EQ(!refusal, c.allowed);
        if (!c.allowed) {
            // The expected text is built by the class itself, so this checks which limit was
            // chosen; the wording is pinned in HelpersAndMessage.
            EXPECT_EQ(refusal.message, CircuitPlacement::circuitMaxMessage(static_cast<qint16>(c.limit)));
            EXPECT_EQ(refusal.focus, Refusal::Field::Quantity);
        }
    }
}

TEST_F(CircuitPlacementTest, HelpersAndMessage)
{
    // One object is kept while a circuit is added and another panel is opened, so the later
    // expectations also show that it answers from the current configuration rather than from a
    // copy taken here.
    CircuitPlacement placement(context);
    EXPECT_TRUE(placement.isBaseDependant(QStringLiteral("BASE")));
    EXPECT_FALSE(placement.isBaseDependant(QStringLiteral("D2W")));
    // A part number missing from the catalogue answers false instead of failing.
    EXPECT_FALSE(placement.isBaseDependant(QStringLiteral("NOT-IN-CATALOGUE")));
    EXPECT_EQ(placement.circuitMaxLimit(QStringLiteral("D18")), 18);
    // Zero stands for "no limit", not "none allowed": a base with the NOLIM option passes at 50
    // above.
    EXPECT_EQ(placement.circuitMaxLimit(QStringLiteral("NOLIM")), 0);
    EXPECT_FALSE(placement.circuitExists(QStringLiteral("NAC")));
    addCircuit(QStringLiteral("NAC"));
    EXPECT_TRUE(placement.circuitExists(QStringLiteral("NAC")));
    // Kinds are matched with case, so "nac" does not find the NAC circuit just added.
    EXPECT_FALSE(placement.circuitExists(QStringLiteral("nac")));
    openConventional(QStringLiteral("KL-7RT-3"));
    // The same part has a different limit per panel family: 18 before the conventional panel was
    // opened, 9 now.
    EXPECT_EQ(placement.circuitMaxLimit(QStringLiteral("D18")), 9);
    EXPECT_EQ(CircuitPlacement::circuitMaxMessage(18),
              QStringLiteral("You have exceeded the maximum quantity allowed for this part on this circuit. You are "
                             "only allowed 18 2-wire device(s) on this Circuit. Select another IDC Circuit or reduce "
                             "the quantity."));
}

} // namespace
} // namespace bvst::test
