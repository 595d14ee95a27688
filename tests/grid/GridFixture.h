#pragma once

#include "../model/ModelFixture.h"

namespace bvst::test {

// The fixture panel's project (power source 1 with circuits 1 to 6 and 8)
// with a second power source and a few part lines, some with accessories:
//   power source 1: SLC 1 (circuit 1) holds part 1 (two accessories) and part 2;
//                   NAC 1 (circuit 2) holds part 3 (no accessories);
//   power source 2: NAC 5 (circuit 20) holds part 4 (one accessory);
//                   NAC 6 (circuit 21) is empty.
class GridFixture : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        insertPowerSource(2, QStringLiteral("QV-PS6"), 6.0f, 1.5f);
        insertCircuit(2, 20, QStringLiteral("NAC 5"), 3.0f, 1.0f);
        insertCircuit(2, 21, QStringLiteral("NAC 6"), 3.0f);
        insertPart(1, 1, QStringLiteral("QV-PHOTO"), QStringLiteral("IDAPHOTODETC"), 2, 2.0f);
        insertAccessory(1, QStringLiteral("QV-OPT"), QStringLiteral("Relay base"), 2);
        insertAccessory(1, QStringLiteral("@ 15 cd"), QStringLiteral("Candela Rating"), 2);
        insertPart(1, 2, QStringLiteral("QV-MOD"), QStringLiteral("IDAMONITORMD"), 1, 0.0f, 1.0f);
        insertPart(2, 3, QStringLiteral("NOADDR"), QStringLiteral("IDAHEATDETCT"), 4);
        insertPart(20, 4, QStringLiteral("SPK-STR"), QStringLiteral("NASPKERSTRBE"), 3);
        insertAccessory(4, QStringLiteral("@ 15/75 cd"), QStringLiteral("Candela Rating"), 3);
        project.requery();
    }

    void insertAccessory(int partId, const QString &accessory, const QString &description, qint32 quantity)
    {
        db().exec(QStringLiteral("INSERT INTO Accessory (PartID, Quantity, Accessory, AccessoryDescription) "
                                 "VALUES (?, ?, ?, ?)"),
                  {partId, quantity, accessory, description});
    }

    // A part line as the Add dialog would leave it, then the requery every change ends with.
    void addPartAndRequery(int circuitId, int partId, qint32 quantity)
    {
        insertPart(circuitId, partId, QStringLiteral("NOADDR"), QStringLiteral("IDAHEATDETCT"), quantity);
        project.requery();
    }
};

} // namespace bvst::test
