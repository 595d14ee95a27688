#pragma once

#include <QString>

namespace bvst::test {

// Each test process runs with its own empty per-user data folder
// ($XDG_DATA_HOME points into a temporary folder made by the test main).
// These helpers give the paths tests need.
QString temporaryRoot();                          // removed when the process ends
QString fixturePath(const QString &relative);     // tests/fixtures/<relative>
QString shippedDataPath(const QString &relative); // the repository's data/<relative>
// The folder below temporaryRoot(), made when missing.
QString temporaryFolder(const QString &folder);
// A file `name` in that folder, with nothing of that name left in it.
QString freshTemporaryPath(const QString &folder, const QString &name);

// Sets up the process-wide test environment; called by the test mains.
void prepareTestEnvironment();

} // namespace bvst::test
