/*
 * Gives the process one temporary folder and points the per-user environment variables into it, so
 * that lookups of data, configuration and documents land there. The path helpers build on that
 * same folder. prepareTestEnvironment must run before any code reads those variables.
 */
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace bvst::test {

namespace {
QTemporaryDir &root()
{
    // Made on the first call and shared by later ones; its destructor deletes the folder at normal
    // exit.
    static QTemporaryDir dir;
    return dir;
}
} // namespace

QString temporaryRoot() { return root().path(); }

QString fixturePath(const QString &relative) { return QDir(QStringLiteral(BVST_TEST_FIXTURES_DIR)).filePath(relative); }

QString shippedDataPath(const QString &relative)
{
    return QDir(QStringLiteral(BVST_SOURCE_DATA_DIR)).filePath(relative);
}

QString temporaryFolder(const QString &folder)
{
    const QString path = QDir(temporaryRoot()).filePath(folder);
    QDir().mkpath(path);
    return path;
}

QString freshTemporaryPath(const QString &folder, const QString &name)
{
    const QString path = QDir(temporaryFolder(folder)).filePath(name);
    // The result is ignored because a file that was not there is just as good.
    QFile::remove(path);
    return path;
}

void prepareTestEnvironment()
{
    const QString base = temporaryRoot();
    QDir(base).mkpath(QStringLiteral("data"));
    QDir(base).mkpath(QStringLiteral("home/Documents"));
    // Never touch the real home folder.
    setenv("XDG_DATA_HOME", QDir(base).filePath(QStringLiteral("data")).toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", QDir(base).filePath(QStringLiteral("config")).toLocal8Bit().constData(), 1);
    setenv("XDG_DOCUMENTS_DIR", QDir(base).filePath(QStringLiteral("home/Documents")).toLocal8Bit().constData(), 1);
    setenv("HOME", QDir(base).filePath(QStringLiteral("home")).toLocal8Bit().constData(), 1);
    // A BVST_PROGRAM_DIR that the caller has already set wins over the source data folder.
    if (!std::getenv("BVST_PROGRAM_DIR"))
        setenv("BVST_PROGRAM_DIR", BVST_SOURCE_DATA_DIR, 1);
}

} // namespace bvst::test
