#pragma once

#include <QMap>
#include <QString>

namespace bvst {

// One named escape of a format pattern, such as "\n", and the text that
// replaces it. Immutable: a new pair is made with Create, which any instance
// answers (the instance only serves as a factory).
class EscapeSequence {
public:
    EscapeSequence() = default;
    EscapeSequence(QString escapeString, QString replacementString);

    const QString &EscapeString() const { return m_escapeString; }
    const QString &ReplacementString() const { return m_replacementString; }

    EscapeSequence Create(const QString &escapeString, const QString &replacementString) const;

private:
    QString m_escapeString;
    QString m_replacementString;
};

// The named escapes keyed "0" to "7"; a QMap iterates them in key order,
// which is the order they are applied in.
const QMap<QString, EscapeSequence> &EscapeTable();

} // namespace bvst
