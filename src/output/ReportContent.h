#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

namespace bvst {

class Database;

// One bill-of-materials line as the report prints it.
struct ReportLine {
    qint32 quantity = 0;
    QString partNumber;
    QString description;

    bool operator==(const ReportLine &) const = default;
};

// What the report shows: the job information of the one JobInfo row, its
// header picture, and every bill-of-materials line joined to that row, in the
// order the lines were added.
struct ReportContent {
    QMap<QString, QString> jobInfo; // JobInfo text columns by name
    QByteArray headerPicture;       // the picture file's bytes; empty when none
    std::vector<ReportLine> lines;

    QString job(const QString &column) const { return jobInfo.value(column); }

    bool operator==(const ReportContent &) const = default;

    // The JobInfo text columns the report reads, in the order of the project
    // information window's boxes (job, contact, store, PO, billing), with
    // the captions the exports give them.
    struct JobField {
        QString column;
        QString caption;
    };
    static const QList<JobField> &jobFields();
    static const QStringList &jobColumns();
};

// Reads the report's rows from the working database. Throws DatabaseError.
ReportContent readReportContent(Database &db);

// What the report's pages show of a value: the value itself, or, beyond the
// lines and characters one value may take there, its start (without the
// blanks it ends on) followed by CutMark.
QString pageValue(const QString &value);
inline const QString CutMark = QStringLiteral(" [\u2026]");
// The content with every job field and every line's texts as the pages show them.
ReportContent pageContent(const ReportContent &content);

} // namespace bvst
