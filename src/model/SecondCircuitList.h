#pragma once

#include <QString>

#include <array>
#include <string_view>
#include <vector>

namespace bvst {

// The further circuits a part or accessory line draws from: parallel
// comma-separated lists of circuit ids ("3,5") and draws ("0.2,0.3").
struct SecondCircuitList {
    struct Pair {
        int circuitId = 0;
        double draw = 0.0;
        bool operator==(const Pair &) const = default;
    };
    std::vector<Pair> pairs;

    // An empty id list is no pairs; a missing draw reads as 0.
    static SecondCircuitList parse(const QString &ids, const QString &draws);
    QString idText() const;
    // Adds a draw on a circuit to a line's parallel lists (to the circuit's
    // pair when it has one), in exact current arithmetic.
    static void merge(QString &ids, QString &draws, int circuitId, double draw);
    // Shortest plain decimal text (C locale) that reads back as the same single value.
    QString drawText() const;

    // Throws std::domain_error for a value that is not finite.
    static QString formatDraw(double draw);
    // The same text in a buffer of the caller's (every finite value fits),
    // for writers that need no QString.
    using DrawText = std::array<char, 400>;
    static std::string_view formatDraw(double draw, DrawText &buffer);

    bool operator==(const SecondCircuitList &) const = default;
};

} // namespace bvst
