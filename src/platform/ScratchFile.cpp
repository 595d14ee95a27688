/*
 * Carries a finished scratch file to its target by reading it whole into memory, so the writer
 * must have written everything before replace() is called.
 */
#include "platform/ScratchFile.h"

#include "platform/AtomicFile.h"

#include <QFile>

namespace bvst {

ScratchFile::ScratchFile(const QString &fileName) : path_(dir_.filePath(fileName)) { }

bool ScratchFile::replace(const QString &target, QString *error) const
{
    QFile built(path_);
    if (!built.open(QIODevice::ReadOnly)) {
        if (error)
            *error = AtomicFile::failure(target, built.errorString());
        return false;
    }
    return AtomicFile::replace(target, built.readAll(), error);
}

} // namespace bvst
