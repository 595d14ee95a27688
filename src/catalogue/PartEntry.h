#pragma once

#include "catalogue/PartWarnings.h"

#include <QList>
#include <QString>

#include <pugixml.hpp>

namespace bvst {

// The SLC addresses one unit of a part takes, from its `CurrentDraw` element.
struct SlcAddressNeed {
    bool takesAddresses = false; // the element names `Devices` and `Modules`
    int devices = 0;
    int modules = 0;
    // `Devices` = "?n": the user splits n addresses between devices and
    // modules when adding; devices and modules are then 0.
    bool userSplit = false;
    int splitTotal = 0;
};

// One child of a part's `OptionalEquipment`: the number of a part that may be
// ordered with it, and how the details pane and the rules treat it.
class OptionalPart {
public:
    OptionalPart() = default;
    explicit OptionalPart(pugi::xml_node node) : node_(node) { }

    pugi::xml_node node() const { return node_; }
    QString partNumber() const;

    // The first attribute, whatever its name, holds "Additional": the option
    // is seen by the rules but never offered as a check box.
    bool isAdditional() const;
    // Ticked in advance: the second attribute is named `Required` and holds "True".
    bool isPreTicked() const;

    // The rule marks, found by name: an option is marked by the attribute's
    // presence, whatever value it holds (catalogues write "True", "1" or "").
    bool isRequired() const;
    bool isMustAddOne() const;
    bool isHaveJustOne() const;

private:
    pugi::xml_node node_;
};

// A typed view of one catalogue `PartObject`. The format places some children
// and attributes by position (description 0, `DataSheet` 1, `VType` 2,
// `CurrentDraw` 5; `Picture` as attribute 1); the accessors here read them
// where the format puts them, so a reader never has to count.
class PartEntry {
public:
    PartEntry() = default;
    explicit PartEntry(pugi::xml_node node) : node_(node) { }

    bool isNull() const { return !node_; }
    explicit operator bool() const { return !isNull(); }
    pugi::xml_node node() const { return node_; }
    bool operator==(const PartEntry &other) const { return node_ == other.node_; }

    // Attributes.
    QString partNumber() const;
    QString picture() const;           // by name (lists, Add dialog)
    QString pictureAtPosition() const; // attribute 1 (details pane, option boxes)
    QString category() const;
    bool isDiscontinued() const;              // `Discontinued` = "True"
    QString maxOnPanel() const;               // `Max`
    bool locksEditQuantity() const;           // `LockEditQty` present
    QString maxPerCircuit() const;            // `MaxCircuit`
    QString maxPerCircuitIntelligent() const; // `MaxCircuitMod`

    // Children by position.
    QString description() const;             // child 0
    pugi::xml_node dataSheetElement() const; // child 1
    QString dataSheet() const;
    QString dataSheetWebPath() const;
    pugi::xml_node typeElement() const; // child 2 (`VType`)
    QString typeCode() const;           // its first attribute
    QString typeDescription() const;
    bool isBaseDependant() const;
    pugi::xml_node slcDrawElement() const; // child 5 (`CurrentDraw`, for SLC counting)
    SlcAddressNeed slcAddresses() const;

    // Children by name.
    pugi::xml_node currentDrawElement() const;
    bool showsCurrentDraw() const; // first attribute of `CurrentDraw` read as a Boolean
    bool isCompatibleWith(const QString &panelPartNumber) const;
    QString manufacturer() const; // `MFG`
    pugi::xml_node optionalEquipmentElement() const;
    QList<OptionalPart> optionalEquipment() const;
    QString optionalEquipmentErrorMessage() const;
    QString notes() const;
    WarningMessage warning() const; // first `Message` of `Warning`
    pugi::xml_node errorCheckElement() const;
    // A rule of `ErrorCheck` whose first attribute is named `AdditionalPower`:
    // each unit also draws power from a second circuit, which the add asks for.
    bool needsAdditionalPower() const;
    pugi::xml_node circuitElement() const;
    bool circuitFlag(int position) const; // child of `Circuit` holds "True"

private:
    pugi::xml_node node_;
};

} // namespace bvst
