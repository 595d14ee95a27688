#pragma once

#include "BenchConfiguration.h"

#include "model/BomTable.h"
#include "platform/Database.h"

#include <QLatin1Char>
#include <QString>

#include <map>

namespace bvst::bench {

// A project whose bill holds the given number of lines (each its own part),
// made once per size for the output benchmarks.
inline BenchConfiguration &configurationWithBill(int lines)
{
    // Kept to the end of the run: a project closed among the program's
    // statics would outlive Qt's database connections.
    static std::map<int, BenchConfiguration *> made;
    BenchConfiguration *&slot = made[lines];
    if (!slot) {
        slot = new BenchConfiguration;
        Database &db = slot->project().database();
        UnitOfWork work(db);
        BomTable table(db);
        for (int i = 1; i <= lines; ++i)
            table.append({0,
                          1,
                          i % 50 + 1,
                          QStringLiteral("PN-%1").arg(i, 5, 10, QLatin1Char('0')),
                          QStringLiteral("Strobe, wall mount, red, line %1").arg(i),
                          QStringLiteral("sheet.pdf"),
                          false,
                          {}});
        work.commit();
    }
    return *slot;
}

} // namespace bvst::bench
