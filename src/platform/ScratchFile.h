#pragma once

#include <QString>
#include <QTemporaryDir>

namespace bvst {

// For writers that must be handed a file name (libraries that write their
// files themselves: the workbook writer, SQLite): they write into a scratch
// file in the system's temporary folder, whose bytes then replace the target
// through AtomicFile, so the target is always the whole old file or the
// whole new one. The scratch file goes with this object.
class ScratchFile {
public:
    explicit ScratchFile(const QString &fileName = QStringLiteral("scratch"));

    bool isValid() const { return dir_.isValid(); }
    QString path() const { return path_; }

    // Replaces the target with the scratch file's bytes; false with
    // "<target>: <reason>" in *error when that fails.
    bool replace(const QString &target, QString *error) const;

private:
    QTemporaryDir dir_;
    QString path_;
};

} // namespace bvst
