#pragma once

#include <QString>
#include <QStringList>

namespace bvst {

// Prints data sheets with the CUPS command-line client: one "lp" run per
// file, started with an argument list. Every problem is reported to the
// user: no print command or no printer stops the whole list; a missing file
// or a file that "lp" refuses is reported and the rest still print.
class DataSheetPrinter {
public:
    struct Programs {
        QString print = QStringLiteral("lp");
        QString printerStatus = QStringLiteral("lpstat"); // asked whether any printer accepts jobs
    };

    struct Report {
        QStringList printed;
        QStringList missing;
        QStringList failed;
        bool cancelled = false; // nothing printed: no print command or no printer
    };

    DataSheetPrinter();
    explicit DataSheetPrinter(Programs programs);

    // Prints the files in order. An empty list does nothing.
    Report print(const QStringList &files) const;

    const Programs &programs() const { return programs_; }

private:
    QString printProgramPath() const;
    bool hasPrinter() const;
    void printOne(const QString &path, Report &report) const;

    Programs programs_;
};

} // namespace bvst
