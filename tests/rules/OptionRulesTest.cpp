/*
 * Checks which options a part must have, may combine or may leave out, and how the chosen options
 * are collected before that rule is asked. The table test expects the same message from two paths:
 * catalogue nodes turned into part numbers, and rows of the Optional table read back through
 * includedOptions. The later tests pin down how the collecting functions order and filter their
 * results.
 */
#include "RuleFixture.h"

#include "rules/ChosenOptions.h"
#include "rules/OptionRules.h"

namespace bvst::test {
namespace {

// Builds the refusal expected for a missing required option. Both names go into one two-argument
// arg call, so a percent sign inside the first could not be taken for the second place marker.
QString required(const char *option, const char *part)
{
    return QStringLiteral("The %1 is required equipment for the %2. Select this piece of Optional Equipment and try "
                          "to Add again.")
        .arg(QLatin1String(option), QLatin1String(part));
}

class OptionRulesTest : public RuleTest {
public:
    // The Edit dialog's scratch table of the edited part's options.
    void writeOptionalRow(const QString &partNumber, bool included)
    {
        db().exec(
            QStringLiteral("INSERT INTO Optional (OptionalID, PartNumber, Included) VALUES (?, ?, ?)"),
            {db().nextId(QStringLiteral("Optional"), QStringLiteral("OptionalID")), partNumber, included ? 1 : 0});
    }
};

TEST_F(OptionRulesTest, RequiredMustAddOneAndHaveJustOne)
{
    struct Case {
        const char *part;
        QStringList ticked;
        QString message; // empty = passes
    };
    const QStringList a{QStringLiteral("OPT-A")};
    const QStringList b{QStringLiteral("OPT-B")};
    const QStringList c{QStringLiteral("OPT-C")};
    const QStringList d{QStringLiteral("OPT-D")};
    // OPTREQ2 shows the order: with nothing ticked the message names OPT-A, with OPT-A ticked it
    // names OPT-B, and with both it passes. OPTJUST accepts A with C but refuses A with B. In
    // OPTORDER, A, B and D pass, while adding C or leaving out A brings the rule's own message.
    const std::vector<Case> cases = {
        {"OPTNONE", a + b, {}},
        {"OPTSINGLE", {}, {}}, // rules looked at only when the first option carries a mark
        {"OPTREQ2", {}, required("OPT-A", "OPTREQ2")},
        {"OPTREQ2", a, required("OPT-B", "OPTREQ2")}, // a mark counts whatever its value
        {"OPTREQ2", a + b, {}},
        {"OPTMUST", {}, QStringLiteral("Choose a cabinet.")},
        {"OPTMUST", c, QStringLiteral("Choose a cabinet.")},
        {"OPTMUST", a, {}},
        {"OPTMUST", b, {}},
        {"OPTJUST", a + b, QStringLiteral("Choose one zone card only.")},
        {"OPTJUST", a + c, {}},
        {"OPTJUST", {}, {}},
        {"OPTHIDDEN", a, {}}, // a hidden option still counts when chosen
        {"OPTHIDDEN", {}, required("OPT-A", "OPTHIDDEN")},
        // Marks after a chosen MustAddOne option still count.
        {"OPTORDER", a + b + d, {}},
        {"OPTORDER", a + b, required("OPT-D", "OPTORDER")},
        {"OPTORDER", a + b + c + d, QStringLiteral("Choose one of each.")},
        {"OPTORDER", b + d, QStringLiteral("Choose one of each.")},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(QStringLiteral("%1 with %2")
                         .arg(QLatin1String(testCase.part), testCase.ticked.join(QLatin1Char(' ')))
                         .toStdString());
        const QString part = QLatin1String(testCase.part);
        // As the part list asks: the part and its ticked options as catalogue entries.
        const QStringList selection =
            ChosenOptions::partNumbersOf(catalogue.selectPartNodes(QStringList{part} + testCase.ticked, IntelligentQv));
        EXPECT_EQ(OptionRules(context).optionalEquipment(part, selection).message, testCase.message);
        // As the Edit dialog asks: from its options table.
        db().exec(QStringLiteral("DELETE FROM Optional"));
        // The table gets a row for every option of the part's first catalogue entry, unticked ones
        // with Included 0. It has to be emptied before this, because the first row of a number
        // decides and one left from the last case would override the new one.
        for (const OptionalPart &option : catalogue.firstEntry(part).optionalEquipment())
            writeOptionalRow(option.partNumber(), testCase.ticked.contains(option.partNumber()));
        EXPECT_EQ(OptionRules(context).optionalEquipment(part, ChosenOptions::includedOptions(db())).message,
                  testCase.message);
    }
}

TEST_F(OptionRulesTest, OptionsTableRowsChoose)
{
    writeOptionalRow(QStringLiteral("OPT-A"), false);
    writeOptionalRow(QStringLiteral("OPT-B"), true);
    writeOptionalRow(QStringLiteral("OPT-A"), true); // the first row of a number decides
    writeOptionalRow(QStringLiteral("OPT-C"), true);
    EXPECT_EQ(ChosenOptions::includedOptions(db()), (QStringList{QStringLiteral("OPT-B"), QStringLiteral("OPT-C")}));
    // includedRows goes row by row, so OPT-A comes in by its second row; includedOptions above
    // drops it because its first row is unticked.
    EXPECT_EQ(ChosenOptions::includedRows(db()),
              (QStringList{QStringLiteral("OPT-B"), QStringLiteral("OPT-A"), QStringLiteral("OPT-C")}));
    // OPT-A does have an included row here, yet the rule still asks for it, because the unticked
    // first row keeps it out of the list handed over.
    EXPECT_EQ(OptionRules(context)
                  .optionalEquipment(QStringLiteral("OPTHIDDEN"), ChosenOptions::includedOptions(db()))
                  .message,
              required("OPT-A", "OPTHIDDEN"));
}

TEST_F(OptionRulesTest, SelectionWithoutThePartItself)
{
    const QList<PartEntry> nodes = catalogue.selectPartNodes(
        {QStringLiteral("BASE"), QStringLiteral("OPT15"), QStringLiteral("D4W")}, IntelligentQv);
    // Catalogue order, the base left out.
    EXPECT_EQ(ChosenOptions::optionsOf(nodes, QStringLiteral("BASE")),
              (QStringList{QStringLiteral("D4W"), QStringLiteral("OPT15")}));
}

// accessoriesOf leaves out the entry written with a leading @ and keeps the real accessories in
// the order they were added, OPT15 before D4W, not in catalogue order.
TEST_F(OptionRulesTest, OptionsOfAConfiguredLine)
{
    const QString circuit = addCircuit(QStringLiteral("IDC"), QStringLiteral("(2-Wire)"));
    const int line = addPart(circuit, QStringLiteral("BASE"), 2);
    addAccessory(line, QStringLiteral("OPT15"), 2);
    addAccessory(line, QStringLiteral("@ 15 Candela"), 2);
    addAccessory(line, QStringLiteral("D4W"), 2);
    EXPECT_EQ(ChosenOptions::accessoriesOf(*project.tree().findPart(line)),
              (QStringList{QStringLiteral("OPT15"), QStringLiteral("D4W")}));
}

} // namespace
} // namespace bvst::test
