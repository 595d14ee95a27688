#pragma once

// Shared by the report tests: a project with a given bill, read-back of the
// PDF through pdftotext, and a recording stand-in for the mail program.

#include "../BomFixture.h"
#include "LoadedMachineWait.h"

#include "model/BomTable.h"
#include "model/ConfigurationFile.h"
#include "platform/ProcessLauncher.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace bvst::test {

// Markup, quotes and letters beyond ASCII that every format must carry.
inline const QString AwkwardCustomer = QStringLiteral("Smith & Sons <Fire> \"Main\" Müller–Ærø");

inline QString freshFolder(const QString &name)
{
    const QString folder =
        QDir(temporaryRoot()).filePath(name + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128));
    QDir().mkpath(folder);
    return folder;
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text of every page of a PDF, in order.
inline QStringList pdfPages(const QString &pdf)
{
    const QString out = pdf + QStringLiteral(".txt");
    const ProcessLauncher::Result run =
        ProcessLauncher::run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, out},
                             loadedMachineWaitMs());
    EXPECT_TRUE(run.started && run.exitCode == 0) << "pdftotext (poppler-utils) failed or did not finish "
                                                  << withinLoadedMachineWait() << ": " << run.errorOutput.toStdString();
    QStringList pages = QString::fromUtf8(readAll(out)).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Bill lines "P-0001" .. with descriptions that say their number.
inline void appendLines(Database &db, int count, int firstNumber = 1)
{
    BomTable table(db);
    for (int i = firstNumber; i < firstNumber + count; ++i) {
        BomLine line;
        line.quantity = i;
        line.partNumber = QStringLiteral("P-%1").arg(i, 4, 10, QLatin1Char('0'));
        line.description = QStringLiteral("Device number %1").arg(i);
        table.append(line);
    }
}

inline void writeCustomer(Database &db, const QString &customer)
{
    QStringList job(ProjectFormState::JobInfoCount);
    job[0] = customer;
    job[1] = QStringLiteral("1 Main St");
    job[12] = QStringLiteral("Billing & Co");
    job[21] = QStringLiteral("PO-4711");
    JobInfo::writeRow(db, job);
}

// Stands in for xdg-email: logs its arguments one per line and ends with
// the given exit status.
class MailStandIn {
public:
    explicit MailStandIn(int exitStatus = 0) : folder_(freshFolder(QStringLiteral("mail")))
    {
        log_ = QDir(folder_).filePath(QStringLiteral("mail.log"));
        program_ = QDir(folder_).filePath(QStringLiteral("xdg-email"));
        QFile file(program_);
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\n"
                                  "echo 'no mailer here' >&2\nexit %2\n")
                       .arg(log_)
                       .arg(exitStatus)
                       .toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString program() const { return program_; }
    QStringList arguments() const
    {
        return QString::fromUtf8(readAll(log_)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QString folder_;
    QString log_;
    QString program_;
};

} // namespace bvst::test
