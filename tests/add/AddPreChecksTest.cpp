/*
 * Sets up each case on a newly opened panel and compares the pre-check message, so the table pins
 * down which refusal is reported when several apply.
 */
#include "RuleFixture.h"

#include "add/AddPartOperation.h"

namespace bvst::test {
namespace {

using AddPreChecksTest = RuleTest;

TEST_F(AddPreChecksTest, FirstRefusalInOrderSpeaks)
{
    struct Case {
        const char *what;
        QStringList circuits;
        const char *part;
        QStringList ticked;
        QString message; // empty = the Add dialog may open
    };
    // The second and third cases both lack a placement for BASE. With nothing ticked the option
    // message wins; ticking D2W alone brings out the placement message. That difference proves the
    // order.
    const std::vector<Case> cases = {
        // A part with a presence rule, option rules and a placement need.
        {"presence rule first",
         {},
         "JACK",
         {},
         QStringLiteral("Cannot add device. You must have a PHONE in your "
                        "configuration before adding a JACK.")},
        {"option rules second", {}, "BASE", {}, QStringLiteral("Select one detector for the base.")},
        {"placement last",
         {},
         "BASE",
         {QStringLiteral("D2W")},
         QStringLiteral("Cannot add Device. You must add either a QV-ZONE or QV-ZONE-6 Addressable Module to the "
                        "control panel or configure a Swaplex Circuit as an IDC (2-wire) circuit.")},
        {"all pass", {QStringLiteral("IDC|(2-Wire)")}, "BASE", {QStringLiteral("D2W")}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open(IntelligentQv);
        // Each entry is split at the first bar: "IDC|(2-Wire)" gives "IDC" and "(2-Wire)". Without
        // a bar, the second argument would be empty.
        for (const QString &circuit : c.circuits)
            addCircuit(circuit.section(QLatin1Char('|'), 0, 0), circuit.section(QLatin1Char('|'), 1));
        const QString part = QLatin1String(c.part);
        EXPECT_EQ(AddPreChecks(context)
                      .run(part, catalogue.selectPartNodes(QStringList{part} + c.ticked, IntelligentQv))
                      .message,
                  c.message);
    }
}

} // namespace
} // namespace bvst::test
