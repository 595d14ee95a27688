/*
 * Checks the collection of speaker and strobe pairs, first alone and then as part of a project.
 * The plain tests cover lookup, removal and circuit renaming on a collection built by hand. The
 * PairingRecords tests use the model fixture, where the project hands out record keys and the
 * catalogue supplies the draws. The last test covers turning a candela caption into the key that
 * the catalogue is asked with.
 */
#include "ModelFixture.h"

#include "model/CurrentArithmetic.h"
#include "model/PairedDraws.h"
#include "model/PairingCollection.h"
#include "model/RatingLabels.h"

using namespace bvst;
using namespace bvst::test;

namespace {

// Records differ only in key and quantity unless a test changes more. The closing 1 and 2 are the
// part ids of the strobe line and the speaker line.
SpeakerStrobeRecord record(const char *key, qint32 qty = 1)
{
    return {QString::fromLatin1(key),
            qty,
            QStringLiteral("SPK-STR"),
            QStringLiteral("NAC 1"),
            QStringLiteral("15 Candela"),
            QStringLiteral("Speaker 1"),
            QStringLiteral("1 Watt Tap"),
            1,
            2};
}

TEST(PairingCollection, ANewCollectionIsEmpty)
{
    const PairingCollection records;
    EXPECT_EQ(records.count(), 0);
    EXPECT_EQ(records.begin(), records.end());
    // The answer is -1 and not 0, because 0 is a key that a record can really have.
    EXPECT_EQ(records.largestKey(), -1);
}

// Text looks a record up by its key, and a number by its position counted from 1. With three
// records, positions 0 and 4 are the nearest ones outside.
TEST(PairingCollection, ItemsByKeyTextAndByPosition)
{
    PairingCollection records;
    records.add(record("7"));
    records.add(record("3", 2));
    records.add(record("12", 3));
    EXPECT_EQ(records.item(QStringLiteral("3")).qty, 2);
    EXPECT_EQ(records.item(1).keyId, QStringLiteral("7"));
    EXPECT_EQ(records.item(3).keyId, QStringLiteral("12"));
    // Keys are compared as numbers; as text, "7" would come after "12".
    EXPECT_EQ(records.largestKey(), 12);
    EXPECT_THROW(records.add(record("3")), PairingCollectionError);
    EXPECT_THROW(records.item(QStringLiteral("4")), PairingCollectionError);
    EXPECT_THROW(records.item(0), PairingCollectionError);
    EXPECT_THROW(records.item(4), PairingCollectionError);
    EXPECT_THROW(records.remove(QStringLiteral("4")), PairingCollectionError);
    // This is a position, not a key: it takes out the second record, whose key is "3", and leaves
    // "7" and "12".
    records.remove(2);
    EXPECT_FALSE(records.contains(QStringLiteral("3")));
    records.remove(QStringLiteral("7"));
    EXPECT_EQ(records.count(), 1);
}

TEST(PairingCollection, RemovingTheCurrentRecordDuringAWalkDoesNotDisturbIt)
{
    PairingCollection records;
    for (const char *key : {"1", "2", "3", "4"})
        records.add(record(key));
    QStringList visited;
    // The loop walks a copy, so removing from the collection invalidates neither the iterator nor
    // the key being passed to remove.
    for (const SpeakerStrobeRecord &current : std::vector(records.records())) {
        visited << current.keyId;
        if (current.keyId != QLatin1String("3"))
            records.remove(current.keyId);
    }
    EXPECT_EQ(visited, (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(records.count(), 1);
    EXPECT_EQ(records.item(1).keyId, QStringLiteral("3"));
}

// Circuits 11 and 12 swap names. Applying the renames one after another by name would turn "NAC 1"
// into "NAC 2" and back again, so each side follows the circuit its line stands on.
TEST(PairingCollection, RenamingFollowsCircuitsOnce)
{
    PairingCollection records;
    records.add(record("1"));
    // The strobe line (1) stands on circuit 11 ("NAC 1"), the speaker line (2) on circuit 15 ("Speaker 1").
    const auto lineCircuit = [](int partId) { return partId == 1 ? 11 : partId == 2 ? 15 : 0; };
    records.renameCircuits({{11, {QStringLiteral("NAC 1"), QStringLiteral("NAC 2")}},
                            {12, {QStringLiteral("NAC 2"), QStringLiteral("NAC 1")}},
                            {15, {QStringLiteral("Speaker 1"), QStringLiteral("Speaker 3")}}},
                           lineCircuit);
    EXPECT_EQ(records.item(1).nac, QStringLiteral("NAC 2"));
    EXPECT_EQ(records.item(1).speaker, QStringLiteral("Speaker 3"));
}

using PairingRecords = ModelTest;

// The key passed in is replaced by the running one. A new configuration empties the entries but
// not the counter, so the next record gets "2" and not "0".
TEST_F(PairingRecords, NewRecordsTakeTheRunningKeyWhichKeepsCountingAcrossProjects)
{
    EXPECT_EQ(project.addSpeakerStrobeRecord(record("ignored")).keyId, QStringLiteral("0"));
    EXPECT_EQ(project.addSpeakerStrobeRecord(record("ignored")).keyId, QStringLiteral("1"));
    ASSERT_TRUE(project.createNewConfig(QStringLiteral("RN4460SS")));
    EXPECT_TRUE(project.speakerStrobeEntries().empty());
    EXPECT_EQ(project.addSpeakerStrobeRecord(record("ignored")).keyId, QStringLiteral("2"));
    EXPECT_EQ(state.nextSpeakerStrobeKey, 3);
}

TEST_F(PairingRecords, TheDrawOfARecordIsItsQuantityOfTheRatingTimesTheFactor)
{
    SpeakerStrobeRecord three = record("1", 3);
    three.candela = QStringLiteral("15/75 Candela");
    three.wattTap = QStringLiteral("1/4 Watt Tap");
    // The captions set above have to reach the catalogue as these keys: "15/75 Candela" as "1575"
    // and "1/4 Watt Tap" as "0.25".
    const CurrentDrawValues perUnit =
        catalogue.currentDraw(QStringLiteral("SPK-STR"), QStringLiteral("1575"), QStringLiteral("0.25"), false);
    ASSERT_TRUE(sameBits(perUnit.c2, 0.075));
    const CurrentDrawValues off = speakerStrobeDraw(catalogue, three, -1);
    // Factor -1 gives the draw to take away: three units at 0.25 W make -0.75 on the speaker
    // circuit.
    EXPECT_EQ(off, perUnit.times(3).negated());
    EXPECT_TRUE(sameBits(off.speaker, -0.75));

    // The supply type alone changes the rating found for the same record, from 0.075 to 0.08 a
    // unit.
    state.powerSupplyType = QStringLiteral("Filtered");
    EXPECT_TRUE(sameBits(speakerStrobeDraw(catalogue, three, 1).c2, multiplyCurrent(0.08, 3)))
        << "a filtered supply takes the third child";
}

TEST(SpeakerStrobeDraw, CandelaKeysComeFromTheCaption)
{
    EXPECT_EQ(candelaKey(QStringLiteral("15 Candela")), QStringLiteral("15"));
    EXPECT_EQ(candelaKey(QStringLiteral("15/75 Candela")), QStringLiteral("1575"));
    EXPECT_EQ(candelaKey(QStringLiteral("110 Candela")), QStringLiteral("110"));
    // A caption without a candela rating comes back unchanged.
    EXPECT_EQ(candelaKey(QStringLiteral("Plain")), QStringLiteral("Plain"));
}

} // namespace
