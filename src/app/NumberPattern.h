#pragma once

#include "app/FormatConventions.h"

#include <QString>

namespace bvst {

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
    QString m_integerSection;   // before the decimal point (or the exponent)
    QString m_fractionSection;  // after the decimal point, up to the exponent
    QString m_exponentSection;  // the exponent's digit places and what follows them
    bool m_hasDecimalPoint = false;
    bool m_scientific = false;
    QChar m_exponentLetter;
    bool m_exponentAlwaysSigned = false;
};

} // namespace bvst
