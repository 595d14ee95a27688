#include "model/WorkingDatabaseSchema.h"

#include "platform/Database.h"

#include <QFile>

#include <cerrno>
#include <cstdio>

namespace bvst {

namespace {

// Numbers that other code adds to default to 0 and texts to "", so a row
// written with only some columns never carries NULLs into the arithmetic.
constexpr ColumnType Whole{ColumnKind::Whole, "INTEGER DEFAULT 0"};
constexpr ColumnType Real{ColumnKind::Real, "REAL DEFAULT 0"};
constexpr ColumnType Text{ColumnKind::Text, "TEXT DEFAULT ''"};
// The single row of a one-row table.
constexpr ColumnType HeaderId{ColumnKind::Whole, "INTEGER DEFAULT 1"};
constexpr ColumnType Blob{ColumnKind::Blob, "BLOB"};

constexpr WorkingColumn PowerSourceColumns[] = {
    {"PowerSourceID", Whole}, {"PowerSource", Text}, {"Max", Real},
    {"Used", Real},           {"ProgressBar", Real}, {"Delete", Whole},
};
constexpr WorkingColumn CircuitColumns[] = {
    {"PowerSourceID", Whole}, {"CircuitID", Whole},       {"Circuit", Text}, {"Max", Real},       {"Used", Real},
    {"ProgressBar", Real},    {"LinkedCircuitID", Whole}, {"Locked", Whole}, {"ModuleAdd", Text}, {"Delete", Whole},
};
constexpr WorkingColumn PartsColumns[] = {
    {"CircuitID", Whole},
    {"PartID", Whole},
    {"Quantity", Whole},
    {"PartNumber", Text},
    {"PartDescription", Text},
    {"VType", Text},
    {"CircuitDraw", Real},
    {"C1", Real},
    {"C2", Real},
    {"C3", Real},
    {"C4", Real},
    {"Speaker", Real},
    {"Device", Real},
    {"Module", Real},
    {"SecondCircuitID", Text},
    {"SecondCircuitDraw", Text},
    {"RelationID", Whole},
};
constexpr WorkingColumn AccessoryColumns[] = {
    {"PartID", Whole},
    {"Quantity", Whole},
    {"Accessory", Text},
    {"AccessoryDescription", Text},
    {"C1", Real},
    {"C2", Real},
    {"C3", Real},
    {"C4", Real},
    {"Speaker", Real},
    {"SecondCircuitID", Text},
    {"SecondCircuitDraw", Text},
};
constexpr WorkingColumn BomColumns[] = {
    {"HeaderID", HeaderId}, {"Quantity", Whole}, {"Part Number", Text}, {"Description", Text},
    {"DataSheet", Text},    {"C1", Real},        {"C2", Real},          {"C3", Real},
    {"C4", Real},           {"Speaker", Real},   {"Include", Whole},
};
constexpr WorkingColumn JobInfoColumns[] = {
    {"HeaderID", HeaderId}, {"Customer", Text},  {"Address1", Text},    {"Address2", Text},   {"Address3", Text},
    {"City", Text},         {"State", Text},     {"Zip", Text},         {"Phone", Text},      {"Fax", Text},
    {"Email", Text},        {"Contact", Text},   {"StoreNumber", Text}, {"PONumber", Text},   {"bCustomer", Text},
    {"bAddress1", Text},    {"bAddress2", Text}, {"bAddress3", Text},   {"bCity", Text},      {"bState", Text},
    {"bZip", Text},         {"bPhone", Text},    {"bFax", Text},        {"PictureID", Whole}, {"Image", Blob},
    {"ImageSize", Whole},
};
constexpr WorkingColumn BillingColumns[] = {
    {"bCustomer", Text}, {"bAddress1", Text}, {"bAddress2", Text}, {"bAddress3", Text}, {"bCity", Text},
    {"bState", Text},    {"bZip", Text},      {"bPhone", Text},    {"bFax", Text},
};
constexpr WorkingColumn CandelaColumns[] = {{"CandelaID", Whole}, {"Candela", Text}, {"Quantity", Whole}};
constexpr WorkingColumn WattTapColumns[] = {{"WattTapID", Whole}, {"WattTap", Text}, {"Quantity", Whole}};
constexpr WorkingColumn OptionalColumns[] = {
    {"OptionalID", Whole}, {"PartNumber", Text}, {"PartDescription", Text}, {"Quantity", Whole}, {"Included", Whole},
};
// Who brought what (Ownership): a circuit or power source and the unit of
// the part line that brought it, one row per line that may have (unit 0:
// the unit cannot be told); the second circuit a unit draws its own current from.
constexpr WorkingColumn CircuitOwnerColumns[] = {{"CircuitID", Whole}, {"PartID", Whole}, {"Unit", Whole}};
constexpr WorkingColumn PowerSourceOwnerColumns[] = {{"PowerSourceID", Whole}, {"PartID", Whole}, {"Unit", Whole}};
constexpr WorkingColumn UnitSecondCircuitColumns[] = {{"PartID", Whole}, {"Unit", Whole}, {"CircuitID", Whole}};
// Where each of many circuits or power sources may have been brought by any
// of the same lines, the lines are written once as a group (one row a line)
// and each thing names the group (one row a thing), not one row per line
// and thing.
constexpr WorkingColumn OwnerGroupColumns[] = {{"GroupID", Whole}, {"PartID", Whole}};
constexpr WorkingColumn CircuitOwnerGroupColumns[] = {{"CircuitID", Whole}, {"GroupID", Whole}};
constexpr WorkingColumn PowerSourceOwnerGroupColumns[] = {{"PowerSourceID", Whole}, {"GroupID", Whole}};
// A thing naming a group that all but a few of its lines may have brought
// lists those few (one row each): a chain of M look-alike supplies, each
// power source open to every supply but the ones hanging from it, is then
// M + M rows and one more per line left out, not M x M.
constexpr WorkingColumn CircuitOwnerGroupExceptColumns[] = {{"CircuitID", Whole}, {"PartID", Whole}};
constexpr WorkingColumn PowerSourceOwnerGroupExceptColumns[] = {{"PowerSourceID", Whole}, {"PartID", Whole}};
constexpr WorkingColumn PowerCircuitColumns[] = {
    {"PowerID", Whole},
    {"Use", Whole},
    {"Circuit", Text},
    {"Power With", Text},
};

} // namespace

namespace WorkingTables {
const WorkingTable PowerSource{"PowerSource", PowerSourceColumns};
const WorkingTable Circuit{"Circuit", CircuitColumns};
const WorkingTable Parts{"Parts", PartsColumns};
const WorkingTable Accessory{"Accessory", AccessoryColumns};
const WorkingTable BOM{"BOM", BomColumns};
const WorkingTable JobInfo{"JobInfo", JobInfoColumns};
const WorkingTable Billing{"Billing", BillingColumns};
const WorkingTable Candela{"Candela", CandelaColumns};
const WorkingTable WattTap{"WattTap", WattTapColumns};
const WorkingTable Optional{"Optional", OptionalColumns};
const WorkingTable PowerCircuit{"PowerCircuit", PowerCircuitColumns};
const WorkingTable CircuitOwner{"CircuitOwner", CircuitOwnerColumns};
const WorkingTable PowerSourceOwner{"PowerSourceOwner", PowerSourceOwnerColumns};
const WorkingTable UnitSecondCircuit{"UnitSecondCircuit", UnitSecondCircuitColumns};
const WorkingTable OwnerGroup{"OwnerGroup", OwnerGroupColumns};
const WorkingTable CircuitOwnerGroup{"CircuitOwnerGroup", CircuitOwnerGroupColumns};
const WorkingTable PowerSourceOwnerGroup{"PowerSourceOwnerGroup", PowerSourceOwnerGroupColumns};
const WorkingTable CircuitOwnerGroupExcept{"CircuitOwnerGroupExcept", CircuitOwnerGroupExceptColumns};
const WorkingTable PowerSourceOwnerGroupExcept{"PowerSourceOwnerGroupExcept", PowerSourceOwnerGroupExceptColumns};

std::span<const WorkingTable *const> all()
{
    static const WorkingTable *const tables[] = {&PowerSource,
                                                 &Circuit,
                                                 &Parts,
                                                 &Accessory,
                                                 &BOM,
                                                 &JobInfo,
                                                 &Billing,
                                                 &Candela,
                                                 &WattTap,
                                                 &Optional,
                                                 &PowerCircuit,
                                                 &CircuitOwner,
                                                 &PowerSourceOwner,
                                                 &UnitSecondCircuit,
                                                 &OwnerGroup,
                                                 &CircuitOwnerGroup,
                                                 &PowerSourceOwnerGroup,
                                                 &CircuitOwnerGroupExcept,
                                                 &PowerSourceOwnerGroupExcept};
    return tables;
}
} // namespace WorkingTables

QString WorkingTable::column(int position) const
{
    if (position < 0 || position >= columnCount())
        return {};
    return QString::fromLatin1(columns[static_cast<std::size_t>(position)].name);
}

QStringList WorkingTable::columnNames() const
{
    QStringList names;
    for (const WorkingColumn &c : columns)
        names << QString::fromLatin1(c.name);
    return names;
}

namespace {

// Brackets, not double quotes: a bracketed name that a table lacks is an
// error, never a text literal.
QString bracketedNames(std::span<const WorkingColumn> columns, ColumnRange range)
{
    QStringList quoted;
    for (const WorkingColumn &c :
         columns.subspan(static_cast<std::size_t>(range.first), static_cast<std::size_t>(range.count)))
        quoted << QLatin1Char('[') + QString::fromLatin1(c.name) + QLatin1Char(']');
    return quoted.join(QStringLiteral(", "));
}

} // namespace

QString WorkingTable::selectAll(const QString &orderBy) const { return selectRange(everyColumn(), orderBy); }

QString WorkingTable::selectWithRowId(const QString &condition, const QString &orderBy) const
{
    QString sql = selectColumns(everyColumn());
    sql.insert(sql.indexOf(QLatin1String(" FROM ")), QLatin1String(", rowid"));
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    return sql;
}

QString WorkingTable::selectRange(ColumnRange range, const QString &orderBy) const
{
    return QStringLiteral("%1 ORDER BY %2").arg(selectColumns(range), orderBy);
}

QString WorkingTable::selectColumns(ColumnRange range) const
{
    return QStringLiteral("SELECT %1 FROM %2").arg(bracketedNames(columns, range), tableName());
}

QString WorkingTable::insertStatement(ColumnRange range) const
{
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(tableName(), bracketedNames(columns, range), Database::placeholders(range.count));
}

QString WorkingTable::createStatement() const
{
    QStringList definitions;
    for (const WorkingColumn &c : columns)
        definitions << Database::quoteIdentifier(QString::fromLatin1(c.name)) + QLatin1Char(' ')
                + QString::fromLatin1(c.type.declaration);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(tableName(), definitions.join(QStringLiteral(", ")));
}

QStringList WorkingDatabaseSchema::createStatements()
{
    QStringList statements;
    for (const WorkingTable *table : WorkingTables::all())
        statements << table->createStatement();
    return statements;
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

void WorkingDatabaseSchema::createIndexes(Database &db)
{
    static const char *const indexes[] = {
        "PowerSourceById ON PowerSource (PowerSourceID)",
        "CircuitById ON Circuit (CircuitID)",
        "CircuitBySource ON Circuit (PowerSourceID)",
        // The circuits a circuit powers, as a deletion takes them along: a
        // chain of them costs its length, not its length times the circuits.
        "CircuitByLink ON Circuit (LinkedCircuitID)",
        "PartsById ON Parts (PartID)",
        "PartsByCircuit ON Parts (CircuitID)",
        "AccessoryByPart ON Accessory (PartID)",
        // The few lines that draw on a second circuit, found without a walk over every line.
        "PartsOnSecondCircuit ON Parts (PartID) WHERE SecondCircuitID <> ''",
        "AccessoryOnSecondCircuit ON Accessory (PartID) WHERE SecondCircuitID <> ''",
        // Who brought what is written and read by what is owned and by the
        // line that owns it: without these every write would walk the table.
        "CircuitOwnerByCircuit ON CircuitOwner (CircuitID)",
        "CircuitOwnerByPart ON CircuitOwner (PartID)",
        "PowerSourceOwnerBySource ON PowerSourceOwner (PowerSourceID)",
        "PowerSourceOwnerByPart ON PowerSourceOwner (PartID)",
        "UnitSecondCircuitByUnit ON UnitSecondCircuit (PartID, Unit)",
        "UnitSecondCircuitByCircuit ON UnitSecondCircuit (CircuitID)",
        "OwnerGroupByGroup ON OwnerGroup (GroupID, PartID)",
        "OwnerGroupByPart ON OwnerGroup (PartID)",
        "CircuitOwnerGroupByCircuit ON CircuitOwnerGroup (CircuitID)",
        "CircuitOwnerGroupByGroup ON CircuitOwnerGroup (GroupID, CircuitID)",
        "PowerSourceOwnerGroupBySource ON PowerSourceOwnerGroup (PowerSourceID)",
        "PowerSourceOwnerGroupByGroup ON PowerSourceOwnerGroup (GroupID, PowerSourceID)",
        "CircuitOwnerGroupExceptByCircuit ON CircuitOwnerGroupExcept (CircuitID)",
        "CircuitOwnerGroupExceptByPart ON CircuitOwnerGroupExcept (PartID)",
        "PowerSourceOwnerGroupExceptBySource ON PowerSourceOwnerGroupExcept (PowerSourceID)",
        "PowerSourceOwnerGroupExceptByPart ON PowerSourceOwnerGroupExcept (PartID)",
    };
    for (const char *index : indexes)
        db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1").arg(QLatin1String(index)));
}

void WorkingDatabaseSchema::dropOwnershipIndexes(Database &db)
{
    for (const char *index :
         {"CircuitOwnerByCircuit", "CircuitOwnerByPart", "PowerSourceOwnerBySource", "PowerSourceOwnerByPart"})
        db.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(index)));
}

bool WorkingDatabaseSchema::matches(Database &db)
{
    // The tables and their columns as a fresh database has them (the column
    // tables its CREATE statements are made from); an older or damaged file
    // differs in some table, or cannot even be read.
    if (db.scalar(QStringLiteral("PRAGMA quick_check")).toString() != QStringLiteral("ok"))
        return false;
    for (const WorkingTable *table : WorkingTables::all()) {
        QStringList names;
        for (const Row &row :
             db.rows(QStringLiteral("PRAGMA table_info(%1)").arg(Database::quoteIdentifier(table->tableName()))))
            names << row.value(QStringLiteral("name")).toString();
        if (names != table->columnNames())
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
