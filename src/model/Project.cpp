#include "model/Project.h"

#include "model/LoadBook.h"
#include "model/PanelTemplate.h"
#include "model/WorkingDatabaseSchema.h"
#include "platform/AtomicFile.h"
#include "platform/Database.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace bvst {

namespace {

// The working database starts as a copy of the template. It is scratch (the
// save file is what persists), so the copy is not flushed to the disk as
// QFile::copy flushes it: that flush was most of the time a new project or a
// load waited for on a busy disk. Made for the owner only from the start.
// A failure names the file that failed with the system's reason (a full disk).
void copyScratchDatabase(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        throw DatabaseError(AtomicFile::failure(from, source.errorString()));
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        throw DatabaseError(AtomicFile::failure(from, source.errorString()));
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw DatabaseError(AtomicFile::failure(to, target.errorString()));
    const auto failure = [&target, &to] {
        // Read before closing, which forgets an earlier failed write.
        const QString reason = target.errorString();
        target.close();
        QFile::remove(to);
        return DatabaseError(AtomicFile::failure(to, reason));
    };
    // A write cut short (the disk filled up) is followed by another, which
    // writes nothing and gives the system's reason.
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 part = target.write(bytes.constData() + done, bytes.size() - done);
        if (part <= 0)
            throw failure();
        done += part;
    }
    target.close();
    if (target.error() != QFileDevice::NoError)
        throw failure();
}

} // namespace

// The working database's place is found when it is first used: the per-user
// folder is the one set by then.
Project::Project(const CatalogueLookup *catalogue, QObject *parent) : Project(catalogue, QString(), parent) { }

Project::Project(const CatalogueLookup *catalogue, QString workingPath, QObject *parent)
    : QObject(parent), catalogue_(catalogue), workingPath_(std::move(workingPath))
{
}

Project::~Project() { reset(); }

QString Project::workingFile() const { return workingPath_.isEmpty() ? workingDatabasePath() : workingPath_; }

QString Project::templateDatabasePath()
{
    return Folders::userDataFolder() + QLatin1Char('/') + WorkingDatabaseSchema::templateFileName();
}

QString Project::workingDatabasePath()
{
    return Folders::userDataFolder() + QLatin1Char('/') + WorkingDatabaseSchema::workingFileName();
}

QString Project::openingDatabasePath()
{
    return Folders::userDataFolder() + QLatin1Char('/') + WorkingDatabaseSchema::openingFileName();
}

bool Project::createNewConfig(const QString &panelPartNumber, QString *error)
{
    reset();
    const std::optional<PanelTemplate> panel = PanelTemplate::loadForPanel(panelPartNumber, error);
    if (!panel)
        return false;
    try {
        if (!QDir().mkpath(Folders::userDataFolder()))
            throw DatabaseError(QStringLiteral("Cannot create %1").arg(Folders::userDataFolder()));
        WorkingDatabaseSchema::ensureTemplate(templateDatabasePath());
        const QString working = workingFile();
        if (QFile::exists(working) && !QFile::remove(working))
            throw DatabaseError(QStringLiteral("Cannot replace %1").arg(working));
        copyScratchDatabase(templateDatabasePath(), working);
        QFile::setPermissions(working, QFile::ReadOwner | QFile::WriteOwner);
        openWorkingDatabase();
        WorkingDatabaseSchema::createIndexes(*db_);
        writeTemplateRows(*panel);
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromStdString(e.what());
        reset();
        return false;
    }
    state_.systemVoltage = panel->voltage;
    state_.powerSupplyType = panel->powerSupplyType;
    slcCounters_.setLimits(panel->slcLimits);
    loadCircuitNames();
    return true;
}

void Project::openWorkingDatabase()
{
    db_ = std::make_unique<Database>(workingFile());
    db_->setWorkEndedListener([this](bool committed) { workEnded(committed); });
    treePatcher_.follow(*db_);
    // The working copy is scratch: the save file is what persists, and a
    // crash loses the copy anyway. Skipping the disk flush per statement
    // keeps bookings fast; transactions still roll back.
    db_->exec(QStringLiteral("PRAGMA synchronous = OFF"));
    // For the same reason the rollback journal stays in memory: a unit of
    // work still rolls back, without a journal file made, written and
    // removed on the disk for every one.
    db_->exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
    // Who brought what, told again from a file's rows where many lines look
    // alike, writes and reads its owner records by the hundred thousand in
    // one unit of work: a page cache of 64 MB keeps them off the disk.
    db_->exec(QStringLiteral("PRAGMA cache_size = -65536"));
}

void Project::takeOver(Project &opened)
{
    reset();
    // The opened project's tree and names are brought up to its last
    // writes, then kept: its file is the same rows under a new name.
    TreePatcher patcher;
    try {
        if (!opened.isOpen())
            throw DatabaseError(QStringLiteral("No project was opened"));
        opened.requery();
        opened.rebuildCircuitNames();
        patcher = std::move(opened.treePatcher_);
        // SQLite's file cannot be renamed under an open connection: the
        // opened one closes, and this one opens it under its own name.
        const QString from = opened.workingFile();
        opened.db_->close();
        opened.db_.reset();
        if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(workingFile()).constData()) != 0)
            throw DatabaseError(
                QStringLiteral("Cannot move %1 to %2: %3").arg(from, workingFile(), qt_error_string(errno)));
        openWorkingDatabase();
    } catch (const std::exception &) {
        reset();
        opened.reset();
        throw;
    }
    treePatcher_ = std::move(patcher);
    treePatcher_.resume(*db_);
    tree_ = opened.tree_;
    circuitNames_ = opened.circuitNames_;
    state_ = opened.state_;
    slcCounters_.restore(opened.slcCounters_.snapshot());
    if (opened.slcCounters_.hasLimits())
        slcCounters_.setLimits(opened.slcCounters_.limits());
    speakerStrobeEntries_ = std::move(opened.speakerStrobeEntries_);
    editSpeakerStrobeEntries_ = std::move(opened.editSpeakerStrobeEntries_);
    opened.reset();
    // Nothing is read again: the views hear of the tree as it stands.
    requery();
}

void Project::writeTemplateRows(const PanelTemplate &panel)
{
    UnitOfWork work(*db_);
    db_->exec(QStringLiteral("INSERT INTO PowerSource (PowerSourceID, PowerSource, Max, Used, ProgressBar) "
                             "VALUES (?, ?, ?, 0, 0)"),
              {panel.powerSourceId, panel.name, panel.max});
    // The rows start empty; the loads the template gives its circuits are
    // booked like every other load, and the positive ones reach the panel.
    LoadBook book(*this);
    for (const PanelTemplate::Circuit &circuit : panel.circuits) {
        db_->exec(QStringLiteral("INSERT INTO Circuit (PowerSourceID, CircuitID, Circuit, Max, Used, ProgressBar) "
                                 "VALUES (?, ?, ?, ?, 0, 0)"),
                  {panel.powerSourceId, circuit.circuitId, circuit.name, circuit.max});
        if (circuit.used != 0.0)
            book.addDrawToCircuit(circuit.circuitId, circuit.used);
        if (circuit.used > 0.0)
            book.addDrawToPowerSource(panel.powerSourceId, circuit.used);
    }
    work.commit();
}

void Project::reset()
{
    treePatcher_.stop();
    if (db_) {
        db_->close();
        db_.reset();
    }
    QFile::remove(workingFile());
    tree_ = std::make_shared<const ConfigurationTree>();
    circuitNames_.clear();
    speakerStrobeEntries_.clear();
    editSpeakerStrobeEntries_.clear();
    slcCounters_.resetLoops();
    slcCounters_.forgetLimits();
    slcAssignment_ = {};
    // The relation read from the closed rows can serve no other: it goes
    // with them, not at the first deletion in the next configuration.
    hangingReading_.reset();
    treeChangePending_ = false;
    bomChangePending_ = false;
}

bool Project::isOpen() const { return db_ && db_->isOpen(); }

Database &Project::database()
{
    if (!isOpen())
        throw DatabaseError(QStringLiteral("No project is open"));
    return *db_;
}

bool Project::insideWork() const { return db_ && db_->inTransaction(); }

void Project::requery()
{
    tree_ = isOpen() ? treePatcher_.current(*db_) : std::make_shared<const ConfigurationTree>();
    ++requeryCount_;
    if (insideWork()) {
        treeChangePending_ = true;
    } else {
        // Read after the work ended (a rollback's undo step): the end of the
        // work has nothing left to read again.
        treeChangePending_ = false;
        Q_EMIT treeRequeried();
    }
}

void Project::notifyBomChanged()
{
    if (insideWork())
        bomChangePending_ = true;
    else
        Q_EMIT bomChanged();
}

void Project::workEnded(bool committed)
{
    const bool tree = std::exchange(treeChangePending_, false);
    const bool bom = std::exchange(bomChangePending_, false);
    try {
        // A rolled-back work may have left the tree as it stood inside it:
        // the rows it had written are read again.
        if (tree && !committed) {
            tree_ = treePatcher_.current(*db_);
            ++requeryCount_;
        }
        if (tree)
            Q_EMIT treeRequeried();
        if (bom)
            Q_EMIT bomChanged();
    } catch (const std::exception &) {
        // The views requery on the next change; the work itself has ended.
    }
}

void Project::loadCircuitNames()
{
    requery();
    rebuildCircuitNames();
}

const SpeakerStrobeRecord &Project::addSpeakerStrobeRecord(SpeakerStrobeRecord record)
{
    record.keyId = QString::number(state_.nextSpeakerStrobeKey);
    const SpeakerStrobeRecord &added = speakerStrobeEntries_.add(record);
    ++state_.nextSpeakerStrobeKey;
    return added;
}

SlcAddresses Project::takeSlcAssignment()
{
    const SlcAddresses taken = slcAssignment_;
    slcAssignment_ = {};
    return taken;
}

} // namespace bvst
