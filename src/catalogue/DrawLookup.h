#pragma once

#include "catalogue/DrawGroup.h"
#include "model/CurrentDrawValues.h"

#include <QList>
#include <QString>

namespace bvst {

class Catalogue;

// What of a speaker-strobe pairing the draw of a circuit needs: the part, the
// two circuits it sits on and the chosen rating and tap captions.
struct SpeakerStrobeDrawKey {
    QString partNumber;
    QString nacCircuit;     // strobe side ("NAC 1")
    QString speakerCircuit; // speaker side ("Speaker 1")
    QString candela;        // "15/75 Candela"
    QString wattTap;        // "1/4 Watt Tap"
};

// The draw lookups every booking goes through. The project's voltage and
// supply type are given with each call, so one catalogue serves any project.
class DrawLookup {
public:
    DrawLookup(const Catalogue &catalogue, qint16 systemVoltage, QString powerSupplyType)
        : catalogue_(catalogue), voltage_(QString::number(systemVoltage)), supplyType_(std::move(powerSupplyType))
    {
    }

    // The draw set getCurrentDraw reads, or a null one:
    //  - no candela, no watts: the secondary set when asked, else the first
    //    set of the voltage;
    //  - a candela key or watts: the set whose `Candela` equals the key (an
    //    empty key needs the attribute present and empty).
    DrawGroup findDrawSet(const QString &partNumber, const QString &candelaKey, const QString &watts,
                          bool secondary) const;

    // The five draw values of one unit. A missing part or set gives zero
    // currents; `Speaker` is the watts whenever they are given.
    CurrentDrawValues getCurrentDraw(const QString &partNumber, const QString &candelaKey, const QString &watts,
                                     bool secondary) const;

    // The per-unit draws of the pairings on one circuit, summed exactly
    // (the pairings' quantities are not applied).
    CurrentDrawValues sumSpeakerStrobeDraw(const QString &circuitName, const QList<SpeakerStrobeDrawKey> &entries,
                                           bool speakerSide) const;

    bool filteredSupply() const { return supplyType_ == QLatin1String("Filtered"); }

private:
    const Catalogue &catalogue_;
    QString voltage_;
    QString supplyType_;
};

} // namespace bvst
