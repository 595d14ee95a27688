/*
 * Gives gtest PrintTo overloads, found by argument-dependent lookup, that quote the texts so empty
 * ones stay visible in failures.
 */
#pragma once

// Readable gtest output for Qt texts.

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << "{ " << ('"' + list.join(QStringLiteral("\", \"")) + '"').toStdString() << " }";
}
QT_END_NAMESPACE
