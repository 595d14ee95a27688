#pragma once

#include <QString>
#include <QStringList>

#include <span>

namespace bvst {

class Database;

// What a column holds, as the save file writes and reads its values: a
// whole number, a number (single precision in the file), a text or bytes.
enum class ColumnKind { Whole, Real, Text, Blob };

// A column's kind and its SQL type with default.
struct ColumnType {
    ColumnKind kind;
    const char *declaration;
};

// One column of a working-database table: its name and its type.
struct WorkingColumn {
    const char *name;
    ColumnType type;
};

// A run of a table's columns that follow each other: [first, first + count).
struct ColumnRange {
    int first = 0;
    int count = 0;
};

// A table of the working database with its columns in table order. This is
// the one place that names the columns: the schema is made from it, and the
// readers take column names (and their positions) from it.
struct WorkingTable {
    const char *name;
    std::span<const WorkingColumn> columns;

    QString tableName() const { return QString::fromLatin1(name); }
    int columnCount() const { return static_cast<int>(columns.size()); }
    // The name of the column at a position; empty outside the table.
    QString column(int position) const;
    QStringList columnNames() const;
    // "SELECT <every column, in table order> FROM <table> ORDER BY <order>".
    QString selectAll(const QString &orderBy) const;
    // "SELECT <the columns of the range, in table order> FROM <table> ORDER BY <order>".
    QString selectRange(ColumnRange range, const QString &orderBy) const;
    // "INSERT INTO <table> (<the columns of the range>) VALUES (?, ...)".
    QString insertStatement(ColumnRange range) const;
    // Every column and then the rowid (at position columnCount()), filtered
    // by the condition and ordered when either is given.
    QString selectWithRowId(const QString &condition, const QString &orderBy) const;
    QString createStatement() const;
    ColumnRange everyColumn() const { return {0, columnCount()}; }

private:
    // "SELECT <the columns of the range, in table order> FROM <table>".
    QString selectColumns(ColumnRange range) const;
};

// Column positions of the tables that the configuration tree reads, in table
// order (the `WorkingTables` entries below list them in the same order).
namespace PowerSourceColumn {
enum : int { PowerSourceID, PowerSource, Max, Used, ProgressBar, Delete };
}
namespace CircuitColumn {
enum : int { PowerSourceID, CircuitID, Circuit, Max, Used, ProgressBar, LinkedCircuitID, Locked, ModuleAdd, Delete };
}
namespace PartsColumn {
enum : int {
    CircuitID,
    PartID,
    Quantity,
    PartNumber,
    PartDescription,
    VType,
    CircuitDraw,
    C1,
    C2,
    C3,
    C4,
    Speaker,
    Device,
    Module,
    SecondCircuitID,
    SecondCircuitDraw,
    RelationID
};
}
namespace BomColumn {
enum : int { HeaderID, Quantity, PartNumber, Description, DataSheet, C1, C2, C3, C4, Speaker, Include };
}
namespace JobInfoColumn {
enum : int {
    HeaderID,
    Customer,
    Address1,
    Address2,
    Address3,
    City,
    State,
    Zip,
    Phone,
    Fax,
    Email,
    Contact,
    StoreNumber,
    PONumber,
    bCustomer,
    bAddress1,
    bAddress2,
    bAddress3,
    bCity,
    bState,
    bZip,
    bPhone,
    bFax,
    PictureID,
    Image,
    ImageSize
};
}
namespace AccessoryColumn {
enum : int {
    PartID,
    Quantity,
    Accessory,
    AccessoryDescription,
    C1,
    C2,
    C3,
    C4,
    Speaker,
    SecondCircuitID,
    SecondCircuitDraw
};
}

// The tables of a project's working database.
namespace WorkingTables {
extern const WorkingTable PowerSource;
extern const WorkingTable Circuit;
extern const WorkingTable Parts;
extern const WorkingTable Accessory;
extern const WorkingTable BOM;
extern const WorkingTable JobInfo;
extern const WorkingTable Billing;
extern const WorkingTable Candela;
extern const WorkingTable WattTap;
extern const WorkingTable Optional;
extern const WorkingTable PowerCircuit;
extern const WorkingTable CircuitOwner;
extern const WorkingTable PowerSourceOwner;
extern const WorkingTable UnitSecondCircuit;
extern const WorkingTable OwnerGroup;
extern const WorkingTable CircuitOwnerGroup;
extern const WorkingTable PowerSourceOwnerGroup;
extern const WorkingTable CircuitOwnerGroupExcept;
extern const WorkingTable PowerSourceOwnerGroupExcept;

// Every table, in the order the schema creates them.
std::span<const WorkingTable *const> all();
} // namespace WorkingTables

// The template database "CircuitTree.db" is made from the working tables when
// the per-user folder has none; every new or loaded configuration starts as a
// fresh copy of it.
class WorkingDatabaseSchema {
public:
    static QString templateFileName() { return QStringLiteral("CircuitTree.db"); }
    static QString workingFileName() { return QStringLiteral("temp.db"); }
    // The working copy a file being opened is read into while another
    // project is open; it becomes the working database once read whole.
    static QString openingFileName() { return QStringLiteral("opening.db"); }

    // The CREATE TABLE statements, one per table.
    static QStringList createStatements();

    // Creates every table and the single JobInfo and Billing rows in an empty database.
    static void create(Database &db);

    // Indexes a working copy is given when it is opened: the tree's queries
    // then read each table in order without sorting it, and finding the rows
    // of one part line, circuit or power source reads only those, and so
    // does finding the lines that draw on a second circuit. (The
    // template need not have them; matches() compares tables and columns.)
    static void createIndexes(Database &db);
    // Drops the indexes of who brought what, for a writer of very many of
    // its rows at once: building them again afterwards (createIndexes) costs
    // far less than keeping them up row by row.
    static void dropOwnershipIndexes(Database &db);

    // True when the database holds every table with the columns of
    // createStatements(), in order, its JobInfo row, and passes SQLite's quick check.
    static bool matches(Database &db);

    // Makes the template database at the path when it is missing, cannot be
    // opened or does not match the tables (throws DatabaseError).
    static void ensureTemplate(const QString &templatePath);
};

} // namespace bvst
