/*
 * Checks the totals worked out over a set of speaker and strobe pairs: how many units there are,
 * how many an accessory applies to, and what they draw. RatingCatalogue stands in for the real
 * catalogue with fixed draws and notes each question, so the tests can check both the sums and the
 * keys they were looked up with. Each QueryCase is turned into a collection by recordsOf and run
 * through all the queries. A last test pins the conversion between candela labels and catalogue
 * keys.
 */
#include "model/CatalogueLookup.h"
#include "model/PairedDraws.h"
#include "model/RatingLabels.h"

#include <gtest/gtest.h>

#include <vector>

using namespace bvst;

namespace {

using namespace Qt::StringLiterals;

// Per-unit draws by candela key and watts, recording every question.
class RatingCatalogue final : public CatalogueLookup {
public:
    // Only currentDraw below carries data; the other lookups answer with nothing.
    pugi::xml_node partNode(const QString &) const override { return {}; }
    QString description(const QString &) const override { return {}; }
    QString dataSheet(const QString &) const override { return {}; }
    std::vector<pugi::xml_node> partsOfType(const QString &) const override { return {}; }
    CurrentDrawValues currentDraw(const QString &partNumber, const QString &candelaKey, const QString &wattText,
                                  bool secondaryDraw) const override
    {
        // A strobe question for 15 cd reads "SPS|15|", with the watts left empty. A request for
        // the secondary draw would get a suffix and so fail the comparison with the expected
        // questions.
        asked.push_back(QStringList{partNumber, candelaKey, wattText}.join(QLatin1Char('|'))
                        + (secondaryDraw ? u"|secondary"_s : QString()));
        // An empty or unknown candela key keeps an alarm draw of zero, which is what a
        // speaker-only question gets.
        double alarm = 0.0;
        if (candelaKey == "15"_L1)
            alarm = 0.045;
        else if (candelaKey == "1575"_L1)
            alarm = 0.062;
        else if (candelaKey == "75"_L1)
            alarm = 0.13;
        // The first value does not depend on the keys, so it shows how many units were counted.
        // Empty watt text converts to 0.
        return {0.001, alarm, 0.0, alarm * 0.8, wattText.toDouble()};
    }
    // Mutable because currentDraw is const and still has to note what it was asked.
    mutable QStringList asked;
};

struct Pair {
    qint32 qty;
    const char *candela;
    const char *wattTap;
};

// candelaSide picks the caption that an "@" name is matched with: the candela rating if true, the
// watt tap if false.
struct Accessory {
    const char *name;
    bool candelaSide;
    qint32 units;
};

struct QueryCase {
    const char *what;
    std::vector<Pair> pairs;
    qint32 quantity;
    std::vector<Accessory> accessories;
    double strobeDraw;  // A on the NAC
    double speakerDraw; // W on the speaker circuit
    QStringList strobeQuestions;
};

// Keys run from 1 in the order of the pairs, which keeps them distinct, as a collection refuses a
// key it already has.
PairingCollection recordsOf(const std::vector<Pair> &pairs)
{
    PairingCollection records;
    int key = 1;
    for (const Pair &pair : pairs)
        records.add({QString::number(key++), pair.qty, u"SPS"_s, u"NAC 1"_s, QLatin1String(pair.candela),
                     u"Speaker 1"_s, QLatin1String(pair.wattTap), 10, 11});
    return records;
}

// A plain accessory name counts every unit, while one starting with "@ " counts only pairs whose
// caption on the chosen side matches exactly, case included. In the last case "@ 15/75 Candela"
// gives 1 and "@ 1575 Candela" gives 0. A doubled "@ @ " still finds the 75 cd pair. The draws
// there come to 0.09 + 0.062 + 0.39 = 0.542 A and 0.5 + 0.25 + 6 = 6.75 W.
TEST(PairingQueries, QuantitiesAndDrawsOfThePairsBeforeAnEdit)
{
    const std::vector<QueryCase> cases{
        {"no records",
         {},
         0,
         {{"VN-TR", true, 0}, {"@ 15 Candela", true, 0}, {"@ 2 Watt Tap", false, 0}},
         0.0,
         0.0,
         {}},
        {"one record",
         {{2, "15 Candela", "2 Watt Tap"}},
         2,
         {{"VN-TR", true, 2},
          {"VN-TR", false, 2},
          {"@ 15 Candela", true, 2},
          {"@ 15 Candela", false, 0},
          {"@ 2 Watt Tap", false, 2},
          {"@ 15 candela", true, 0}},
         0.09,
         4.0,
         {u"SPS|15|"_s}},
        {"several records, one of 15/75 cd",
         {{2, "15 Candela", "1/4 Watt Tap"}, {1, "15/75 Candela", "1/4 Watt Tap"}, {3, "75 Candela", "2 Watt Tap"}},
         6,
         {{"VN-TR", true, 6},
          {"VN-RIL", false, 6},
          {"@ 15/75 Candela", true, 1},
          {"@ 15/75 candela", true, 0},
          {"@ 1575 Candela", true, 0},
          {"@ 15 Candela", true, 2},
          {"@ 1/4 Watt Tap", false, 3},
          {"@ 1/4 Watt Tap", true, 0},
          {"@ 2 Watt Tap", false, 3},
          {"@ @ 75 Candela", true, 3}},
         2 * 0.045 + 0.062 + 3 * 0.13,
         2 * 0.25 + 0.25 + 3 * 2.0,
         {u"SPS|15|"_s, u"SPS|1575|"_s, u"SPS|75|"_s}},
    };
    for (const QueryCase &c : cases) {
        SCOPED_TRACE(c.what);
        const PairingCollection records = recordsOf(c.pairs);
        RatingCatalogue catalogue;
        EXPECT_EQ(pairedQuantity(records), c.quantity);
        for (const Accessory &a : c.accessories)
            EXPECT_EQ(pairedQtyByAccessory(records, QLatin1String(a.name), a.candelaSide), a.units)
                << a.name << (a.candelaSide ? " (candela side)" : " (watt-tap side)");

        EXPECT_DOUBLE_EQ(pairedDraw(catalogue, records, true), c.strobeDraw);
        // One question per record, in record order, with the watts left out.
        EXPECT_EQ(catalogue.asked, c.strobeQuestions);
        // Emptied so that the loop below sees only the questions of the speaker side, which must
        // leave the candela key blank.
        catalogue.asked.clear();
        EXPECT_DOUBLE_EQ(pairedDraw(catalogue, records, false), c.speakerDraw);
        for (const QString &question : catalogue.asked)
            EXPECT_TRUE(question.startsWith(u"SPS||"_s)) << question.toStdString();

        const CurrentDrawValues values = pairedDrawValues(catalogue, records);
        // 0.001 for each unit, so 0.006 for six. Adding a strobe part and a speaker part that both
        // carry this value would double it.
        EXPECT_DOUBLE_EQ(values.c1, 0.001 * c.quantity);
        EXPECT_DOUBLE_EQ(values.c2, c.strobeDraw);
        EXPECT_DOUBLE_EQ(values.c3, 0.0);
        EXPECT_DOUBLE_EQ(values.speaker, c.speakerDraw);
        // Sums of exact micro-unit products: adding the pairs one by one gives the same bits.
        CurrentDrawValues oneByOne;
        for (const SpeakerStrobeRecord &record : records) {
            PairingCollection single;
            single.add(record);
            oneByOne = oneByOne.plus(pairedDrawValues(catalogue, single));
        }
        // Compared without a tolerance, unlike the checks above.
        EXPECT_EQ(values, oneByOne);
    }
}

// A trailing " Candela" is dropped, and only the exact rating "15/75" then loses its slash.
// "15/76" and "15/75cd" keep theirs, and an empty label stays empty.
TEST(PairingQueries, RatingLabelsGiveTheCatalogueKeysExactly)
{
    const struct {
        const char *label;
        const char *key;
    } cases[] = {
        {"15 Candela", "15"},       {"15/75 Candela", "1575"},      {"15/75", "1575"}, {"75 Candela", "75"},
        {"15/76 Candela", "15/76"}, {"15/75cd Candela", "15/75cd"}, {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(candelaKey(QLatin1String(c.label)), QLatin1String(c.key)) << c.label;
    EXPECT_EQ(candelaLabel(u"1575"_s), u"15/75 Candela"_s);
    // Turning the key into a label and back must return the same key, or a stored rating would no
    // longer be found.
    EXPECT_EQ(candelaKey(candelaLabel(u"1575"_s)), u"1575"_s);
}

} // namespace
