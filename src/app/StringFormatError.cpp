/*
 * Maps each error kind to its fixed description, which the constructor also passes to
 * std::runtime_error so that what() carries the same text.
 */
#include "app/StringFormatError.h"

namespace bvst {

StringFormatError::StringFormatError(Kind kind)
    : std::runtime_error(descriptionOf(kind).toStdString())
    , m_kind(kind)
{
}

QString StringFormatError::descriptionOf(Kind kind)
{
    switch (kind) {
    case Kind::Index:
        return QStringLiteral("The number indicating an argument to format is less than zero, "
                              "or greater than or equal to the length of the args array.");
    case Kind::Format:
        return QStringLiteral("Invalid format string.");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

} // namespace bvst
