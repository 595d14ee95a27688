#pragma once

#include <QString>

#include <stdexcept>

namespace bvst {

// The one error StringFormat raises. Both of its failures share the number
// and the source; only the description tells them apart.
class StringFormatError : public std::runtime_error {
public:
    // The object-error base plus 9001.
    static constexpr quint32 ErrorNumber = 0x80042329u;

    enum class Kind { Index, Format };

    explicit StringFormatError(Kind kind);

    quint32 number() const { return ErrorNumber; }
    QString source() const { return QStringLiteral("StringFormat"); }
    QString description() const { return descriptionOf(m_kind); }
    Kind kind() const { return m_kind; }

    static QString descriptionOf(Kind kind);

private:
    Kind m_kind;
};

} // namespace bvst
