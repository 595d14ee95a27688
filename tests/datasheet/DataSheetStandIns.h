#pragma once

// Recording stand-ins for the CUPS commands, so printing tests never reach a
// real printer: each writes one line per run to a log file.

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace bvst::test {

class PrintStandIns {
public:
    // printerAvailable: what the printer-status stand-in answers.
    // A file whose path contains "jam" is refused by the print stand-in.
    explicit PrintStandIns(bool printerAvailable = true)
        : folder_(
            QDir(temporaryRoot()).filePath(QStringLiteral("standins-") + QUuid::createUuid().toString(QUuid::Id128)))
    {
        QDir().mkpath(folder_);
        log_ = QDir(folder_).filePath(QStringLiteral("lp.log"));
        writeScript(QStringLiteral("lp"),
                    QStringLiteral("printf 'lp' >> '%1'\nfor a in \"$@\"; do printf ' [%s]' \"$a\" >> '%1'; done\n"
                                   "echo >> '%1'\ncase \"$*\" in *jam*) echo 'lp: paper jam' >&2; exit 1;; esac\n"
                                   "exit 0\n")
                        .arg(log_));
        writeScript(QStringLiteral("lpstat"),
                    printerAvailable ? QStringLiteral("exit 0\n")
                                     : QStringLiteral("echo 'lpstat: No destinations added.' >&2\nexit 1\n"));
    }

    QString lp() const { return QDir(folder_).filePath(QStringLiteral("lp")); }
    QString lpstat() const { return QDir(folder_).filePath(QStringLiteral("lpstat")); }
    QString missingProgram() const { return QDir(folder_).filePath(QStringLiteral("no-such-lp")); }

    // One entry per "lp" run: "lp [arg] [arg]".
    QStringList runs() const
    {
        QFile file(log_);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    void writeScript(const QString &name, const QString &body) const
    {
        QFile file(QDir(folder_).filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral("#!/bin/sh\n").toUtf8() + body.toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString folder_;
    QString log_;
};

} // namespace bvst::test
