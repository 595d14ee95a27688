#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace bvst {

// One circuit that a supply or voice configuration brings: the text whose
// first three characters choose the circuit kind ("NAC", "Speaker", ...) and
// its capacity as the template writes it.
struct TemplateCircuit {
    QString kindText;
    QString capacity; // amperes (watts for speaker circuits), as text

    bool operator==(const TemplateCircuit &) const = default;
};

// One selectable configuration of a supply or voice-system model, copied out
// of its template so that nothing refers to the XML document once it is read.
struct SupplyConfiguration {
    QString capacity;    // the configuration's first attribute, whatever its name
    QString initialDraw; // the supply's own draw, from the template root
    QString modeId;
    QString circuitConfigId;
    QString auxCircuitId;                  // empty when the configuration has none
    std::vector<TemplateCircuit> circuits; // in the order they are created

    bool operator==(const SupplyConfiguration &) const = default;
};

// What a dialog chooses a configuration by. The auxiliary output takes part
// only for the models that have one.
struct SupplyQuery {
    int modeId = 0;
    int circuitConfigId = 0;
    std::optional<int> auxCircuitId;
};

// The template of one power-supply or voice-system model: the root's option
// attributes and every configuration, in document order.
struct SupplyTemplate {
    QString optionStyle;
    QString customCircuits;
    QString customCircuitStyle;
    std::vector<SupplyConfiguration> configurations;

    // "<program folder>/Template/<model>.xml". Supplies are named by the part
    // number as it stands; voice systems with every "/" written as "_".
    static QString supplyPath(const QString &partNumber);
    static QString voicePath(const QString &partNumber);
    static QString voiceModelName(const QString &partNumber);

    // Reads a template; on a missing or malformed file gives nothing and the
    // parser's reason.
    static std::optional<SupplyTemplate> load(const QString &path, QString *error = nullptr);
    static std::optional<SupplyTemplate> loadFromString(const QString &content, QString *error = nullptr);

    // The first configuration (document order) whose ModeID, CircuitConfigID
    // and, when asked, AuxCircuitID are exactly the values' decimal digits.
    std::optional<SupplyConfiguration> select(const SupplyQuery &query) const;
};

} // namespace bvst
