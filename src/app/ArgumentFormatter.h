#pragma once

#include "app/FormatConventions.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace bvst {

// Turns one argument of StringFormat into text: its plain text form, or the
// text its format code (a code letter and a precision text) asks for.
// Raises StringFormatError (format error) for a format code it cannot
// apply and for an argument that has no text form.
class ArgumentFormatter {
public:
    explicit ArgumentFormatter(FormatConventions conventions);

    QString textForm(const QVariant &argument) const;
    QString format(const QVariant &argument, const QString &formatText) const;

private:
    enum class Kind { Empty, Text, Whole16, Whole, Double, Date, Other };
    static Kind kindOf(const QVariant &argument);

    QString formatDate(const QVariant &argument, const QString &formatText) const;
    QString formatValue(const QVariant &argument, const QString &formatText) const;
    QString formatGeneral(const QVariant &argument, const QString &text, QChar code, int precision, bool given) const;
    QString formatHexadecimal(const QVariant &argument, QChar code, int precision) const;
    QString formatRoundTrip(const QVariant &argument) const;
    QString applyPattern(const QVariant &argument, const QString &text, const QString &pattern) const;

    std::optional<double> numericValue(const QVariant &argument) const;
    std::optional<double> parseNumber(const QString &text) const;
    QString doubleText(double value) const;

    FormatConventions m_conventions;
};

} // namespace bvst
