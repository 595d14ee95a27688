#pragma once

#include "platform/StringFormat.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace bvst {

// A date display pattern such as "yyyy-mm-ddThh:mm:ss" or "dddddd h:mm AM/PM":
//  "ddddd" the short date, "dddddd" the long date, "ttttt" the time (all in
//  the conventions' formats), "yyyy" the year, "mm" the month (the minutes
//  right after an hour), "dd" the day, "h"/"hh" the hour without/with a
//  leading zero, "ss" the seconds, "AM/PM" the half of the day, which also
//  makes the hours run from 1 to 12. Letters are matched in either case;
//  every other character is shown as it stands.
class DatePattern {
public:
    explicit DatePattern(QString pattern);

    QString format(const QDateTime &value, const FormatConventions &conventions) const;

private:
    QString m_pattern;
};

// A numeric display pattern such as "#,##0.00", "0.00000#E-#" or "#,##0%":
//  "0"  a digit always shown, "#" a digit shown only when significant,
//  ","  in the whole part: group the whole part by thousands,
//  "."  the decimal separator (shown even with no digits after it),
//  "%"  multiply by 100 (the sign itself is shown where it stands),
//  "E-"/"e-" (or "+") followed by digit places: scientific notation, the
//        exponent signed only when negative ("-") or always ("+").
// Every other character is shown as it stands. Numbers are rounded to the
// pattern's last digit with ties going to the even digit, working on the
// value's 15 significant decimal digits so that e.g. 2.675 is a true tie.
class NumberPattern {
public:
    explicit NumberPattern(const QString &pattern);

    QString format(double value, const FormatConventions &conventions) const;

private:
    QString m_integerSection;  // before the decimal point (or the exponent)
    QString m_fractionSection; // after the decimal point, up to the exponent
    QString m_exponentSection; // the exponent's digit places and what follows them
    bool m_hasDecimalPoint = false;
    bool m_scientific = false;
    QChar m_exponentLetter;
    bool m_exponentAlwaysSigned = false;
};

// Turns one argument of stringFormat into text: its plain text form, or the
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
