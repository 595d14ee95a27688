#pragma once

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

} // namespace bvst
