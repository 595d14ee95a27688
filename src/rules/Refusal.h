#pragma once

#include <QString>

#include <optional>

namespace bvst {

// A rule's answer to a change: empty when the rule allows it; otherwise the
// text the dialog shows in a box titled "Error", the limit the dialog puts
// into its quantity box (when the rule gives one to show) and the field that
// takes the focus afterwards.
struct Refusal {
    enum class Field { None, Quantity };

    QString message;
    std::optional<qint32> limit;
    Field focus = Field::None;

    static Refusal because(const QString &message, Field focus = Field::None,
                           std::optional<qint32> limit = std::nullopt)
    {
        return {message, limit, focus};
    }

    bool refuses() const { return !message.isEmpty(); }
    explicit operator bool() const { return refuses(); }
};

} // namespace bvst
