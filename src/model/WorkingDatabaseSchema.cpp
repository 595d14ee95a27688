#include "model/WorkingDatabaseSchema.h"

#include "platform/Database.h"

#include <QFile>

#include <cerrno>
#include <cstdio>

namespace bvst {

QStringList WorkingDatabaseSchema::createStatements()
{
    // Numbers that other code adds to default to 0 and texts to "", so a row
    // written with only some columns never carries NULLs into the arithmetic.
    return {
        QStringLiteral("CREATE TABLE PowerSource (PowerSourceID INTEGER DEFAULT 0, "
                       "PowerSource TEXT DEFAULT '', Max REAL DEFAULT 0, "
                       "Used REAL DEFAULT 0, ProgressBar REAL DEFAULT 0, "
                       "\"Delete\" INTEGER DEFAULT 0)"),
        QStringLiteral("CREATE TABLE Circuit (PowerSourceID INTEGER DEFAULT 0, "
                       "CircuitID INTEGER DEFAULT 0, Circuit TEXT DEFAULT '', "
                       "Max REAL DEFAULT 0, Used REAL DEFAULT 0, "
                       "ProgressBar REAL DEFAULT 0, LinkedCircuitID INTEGER DEFAULT 0, "
                       "Locked INTEGER DEFAULT 0, ModuleAdd TEXT DEFAULT '', "
                       "\"Delete\" INTEGER DEFAULT 0)"),
        QStringLiteral("CREATE TABLE Parts (CircuitID INTEGER DEFAULT 0, PartID INTEGER DEFAULT 0, "
                       "Quantity INTEGER DEFAULT 0, PartNumber TEXT DEFAULT '', "
                       "PartDescription TEXT DEFAULT '', VType TEXT DEFAULT '', "
                       "CircuitDraw REAL DEFAULT 0, C1 REAL DEFAULT 0, C2 REAL DEFAULT 0, "
                       "C3 REAL DEFAULT 0, C4 REAL DEFAULT 0, Speaker REAL DEFAULT 0, "
                       "Device REAL DEFAULT 0, Module REAL DEFAULT 0, "
                       "SecondCircuitID TEXT DEFAULT '', SecondCircuitDraw TEXT DEFAULT '', "
                       "RelationID INTEGER DEFAULT 0)"),
        QStringLiteral("CREATE TABLE Accessory (PartID INTEGER DEFAULT 0, Quantity INTEGER DEFAULT 0, "
                       "Accessory TEXT DEFAULT '', AccessoryDescription TEXT DEFAULT '', "
                       "C1 REAL DEFAULT 0, C2 REAL DEFAULT 0, C3 REAL DEFAULT 0, "
                       "C4 REAL DEFAULT 0, Speaker REAL DEFAULT 0, "
                       "SecondCircuitID TEXT DEFAULT '', SecondCircuitDraw TEXT DEFAULT '')"),
        QStringLiteral("CREATE TABLE BOM (HeaderID INTEGER DEFAULT 1, Quantity INTEGER DEFAULT 0, "
                       "\"Part Number\" TEXT DEFAULT '', Description TEXT DEFAULT '', "
                       "DataSheet TEXT DEFAULT '', C1 REAL DEFAULT 0, C2 REAL DEFAULT 0, "
                       "C3 REAL DEFAULT 0, C4 REAL DEFAULT 0, Speaker REAL DEFAULT 0, "
                       "Include INTEGER DEFAULT 0)"),
        QStringLiteral("CREATE TABLE JobInfo (HeaderID INTEGER DEFAULT 1, Customer TEXT DEFAULT '', "
                       "Address1 TEXT DEFAULT '', Address2 TEXT DEFAULT '', Address3 TEXT DEFAULT '', "
                       "City TEXT DEFAULT '', State TEXT DEFAULT '', Zip TEXT DEFAULT '', Phone TEXT DEFAULT '', "
                       "Fax TEXT DEFAULT '', Email TEXT DEFAULT '', Contact TEXT DEFAULT '', "
                       "StoreNumber TEXT DEFAULT '', PONumber TEXT DEFAULT '', bCustomer TEXT DEFAULT '', "
                       "bAddress1 TEXT DEFAULT '', bAddress2 TEXT DEFAULT '', bAddress3 TEXT DEFAULT '', "
                       "bCity TEXT DEFAULT '', bState TEXT DEFAULT '', bZip TEXT DEFAULT '', bPhone TEXT DEFAULT '', "
                       "bFax TEXT DEFAULT '', PictureID INTEGER DEFAULT 0, Image BLOB, ImageSize INTEGER DEFAULT 0)"),
        QStringLiteral("CREATE TABLE Billing (bCustomer TEXT DEFAULT '', bAddress1 TEXT DEFAULT '', "
                       "bAddress2 TEXT DEFAULT '', bAddress3 TEXT DEFAULT '', bCity TEXT DEFAULT '', "
                       "bState TEXT DEFAULT '', bZip TEXT DEFAULT '', bPhone TEXT DEFAULT '', bFax TEXT DEFAULT '')"),
        QStringLiteral("CREATE TABLE Candela (CandelaID INTEGER DEFAULT 0, Candela TEXT DEFAULT '', "
                       "Quantity INTEGER DEFAULT 0)"),
        QStringLiteral("CREATE TABLE WattTap (WattTapID INTEGER DEFAULT 0, WattTap TEXT DEFAULT '', "
                       "Quantity INTEGER DEFAULT 0)"),
        QStringLiteral("CREATE TABLE Optional (OptionalID INTEGER DEFAULT 0, PartNumber TEXT DEFAULT '', "
                       "PartDescription TEXT DEFAULT '', Quantity INTEGER DEFAULT 0, "
                       "Included INTEGER DEFAULT 0)"),
        QStringLiteral("CREATE TABLE PowerCircuit (PowerID INTEGER DEFAULT 0, \"Use\" INTEGER DEFAULT 0, "
                       "Circuit TEXT DEFAULT '', \"Power With\" TEXT DEFAULT '')"),
    };
}

void WorkingDatabaseSchema::create(Database &db)
{
    UnitOfWork work(db);
    for (const QString &statement : createStatements())
        db.exec(statement);
    db.exec(QStringLiteral("INSERT INTO JobInfo (HeaderID) VALUES (1)"));
    db.exec(QStringLiteral("INSERT INTO Billing (bCustomer) VALUES ('')"));
    work.commit();
}

bool WorkingDatabaseSchema::matches(Database &db)
{
    // The tables and their columns as a fresh database has them; an older or
    // damaged file differs in some table, or cannot even be read.
    Database expected(QStringLiteral(":memory:"));
    for (const QString &statement : createStatements())
        expected.exec(statement);
    const auto columnsOf = [](Database &database, const QString &table) {
        QStringList names;
        for (const Row &row : database.rows(QStringLiteral("PRAGMA table_info(%1)").arg(Database::quoteIdentifier(table))))
            names << row.value(QStringLiteral("name")).toString();
        return names;
    };
    if (db.scalar(QStringLiteral("PRAGMA quick_check")).toString() != QStringLiteral("ok"))
        return false;
    for (const Row &table : expected.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        const QString name = table.value(QStringLiteral("name")).toString();
        if (columnsOf(db, name) != columnsOf(expected, name))
            return false;
    }
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM JobInfo")).toInt() >= 1;
}

void WorkingDatabaseSchema::ensureTemplate(const QString &templatePath)
{
    if (QFile::exists(templatePath)) {
        try {
            Database existing(templatePath);
            if (matches(existing))
                return;
        } catch (const DatabaseError &) {
            // Not a database at all: made again below.
        }
    }
    // Build beside the target and rename, so an interrupted seed never leaves
    // a half-made template that later copies would inherit. A template that
    // cannot be opened or does not match the tables is replaced the same way:
    // otherwise every new project and every load would fail until the user
    // found and deleted the file by hand.
    const QString scratch = templatePath + QStringLiteral(".new");
    QFile::remove(scratch);
    {
        Database db(scratch);
        create(db);
    }
    if (::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(templatePath).constData()) != 0) {
        QFile::remove(scratch);
        throw DatabaseError(QStringLiteral("Cannot create %1: %2").arg(templatePath, qt_error_string(errno)));
    }
}

} // namespace bvst
