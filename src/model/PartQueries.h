#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace bvst {

class Database;

// The questions the rules, the circuit options and the battery calculation
// ask of the configuration's part lines (table Parts), their accessory lines
// and the optional-equipment choices, read fresh from the working database.
// Nothing here writes; part numbers and names reach SQL as bound values.
class PartQueries {
public:
    explicit PartQueries(Database &db) : db_(db) { }

    // Total quantity of the part lines (not accessories) carrying any of the numbers; 0 for none.
    qint32 quantityOf(const QStringList &partNumbers) const;
    // The number of part lines carrying any of the numbers.
    int lineCountOf(const QStringList &partNumbers) const;
    // Total quantity of the lines of a category code, leaving out the listed part numbers.
    qint32 quantityOfCategory(const QString &categoryCode, const QStringList &exceptPartNumbers) const;
    // Total quantity of the part's lines on every circuit of that name.
    qint32 quantityOnCircuitNamed(const QString &partNumber, const QString &circuitName) const;

    // The lines on the circuits of that name; with category codes, only lines of those.
    int lineCountOnCircuitNamed(const QString &circuitName, const QStringList &categoryCodes = {}) const;
    // The first line on the circuit of that name as the tree shows it (the
    // first such circuit under an existing power source, by power source and
    // circuit id), the one with the lowest part id; none when it is empty.
    std::optional<int> firstLineOnCircuitNamed(const QString &circuitName) const;

    struct LineQuantity {
        int partId = 0;
        QString partNumber;
        qint32 quantity = 0;
    };
    // The lines on a circuit in row order, leaving out one part id (0 leaves out none).
    std::vector<LineQuantity> linesOnCircuit(int circuitId, int exceptPartId = 0) const;
    // The part numbers of the lines on a circuit, in row order.
    QStringList partNumbersOnCircuit(int circuitId) const;
    // The part numbers (accessory names) of a line's accessory lines, in row order.
    QStringList accessoriesOf(int partId) const;
    // The line whose add made a supply's or voice system's power source; 0
    // when no line accounts for it. A line of quantity q makes q power sources
    // named by its part number, so those of one model, in id order, are that
    // model's lines', in line order, as many each as its quantity.
    int lineOfPowerSource(int powerSourceId) const;

    // A part line that draws from second circuits: its part number and the
    // circuit ids of its own list, or of its accessory line's when its own is empty.
    struct SecondCircuitUse {
        int partId = 0;
        QString partNumber;
        QList<int> circuitIds;
        bool ownList = false; // named by the line's own list, not its accessory lines'
    };
    // One entry per part line that draws on second circuits, in row order,
    // with every circuit its list (or, without one, its accessory lines'
    // lists) names, each once: a line is named once in what it stops.
    std::vector<SecondCircuitUse> secondCircuitUses() const;

    // The optional-equipment rows: part number and whether it is included, in row order.
    struct OptionalChoice {
        QString partNumber;
        bool included = false;
    };
    std::vector<OptionalChoice> optionalChoices() const;

private:
    Database &db_;
};

} // namespace bvst
