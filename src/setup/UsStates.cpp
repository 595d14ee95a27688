/*
 * Keeps one shared, read-only list of two-letter codes and hands out a reference to it, so callers
 * read the same copy.
 */
#include "setup/UsStates.h"

namespace bvst {

const QStringList &usStateAbbreviations()
{
    // A function-local static is built on the first call, which C++ makes thread-safe, and is then
    // reused, so the returned reference stays valid after the call. The entries are sorted by code
    // and not by state name: AK stands before AL, although Alabama comes before Alaska.
    static const QStringList states = {
        QStringLiteral("AK"), QStringLiteral("AL"), QStringLiteral("AR"), QStringLiteral("AZ"), QStringLiteral("CA"),
        QStringLiteral("CO"), QStringLiteral("CT"), QStringLiteral("DC"), QStringLiteral("DE"), QStringLiteral("FL"),
        QStringLiteral("GA"), QStringLiteral("HI"), QStringLiteral("IA"), QStringLiteral("ID"), QStringLiteral("IL"),
        QStringLiteral("IN"), QStringLiteral("KS"), QStringLiteral("KY"), QStringLiteral("LA"), QStringLiteral("MA"),
        QStringLiteral("MD"), QStringLiteral("ME"), QStringLiteral("MI"), QStringLiteral("MN"), QStringLiteral("MO"),
        QStringLiteral("MS"), QStringLiteral("MT"), QStringLiteral("NC"), QStringLiteral("ND"), QStringLiteral("NE"),
        QStringLiteral("NH"), QStringLiteral("NJ"), QStringLiteral("NM"), QStringLiteral("NV"), QStringLiteral("NY"),
        QStringLiteral("OH"), QStringLiteral("OK"), QStringLiteral("OR"), QStringLiteral("PA"), QStringLiteral("PR"),
        QStringLiteral("RI"), QStringLiteral("SC"), QStringLiteral("SD"), QStringLiteral("TN"), QStringLiteral("TX"),
        QStringLiteral("UT"), QStringLiteral("VA"), QStringLiteral("VT"), QStringLiteral("WA"), QStringLiteral("WI"),
        QStringLiteral("WV"), QStringLiteral("WY"),
    };
    return states;
}

} // namespace bvst
