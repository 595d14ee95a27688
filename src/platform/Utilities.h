#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace bvst {

// Small stateless helpers shared by many forms.
namespace Utilities {

// In-place ascending sort with a middle pivot (not stable); elements compare
// with their own less-than, so texts compare by character code, capitals first.
// lower == upper == 0 sorts the whole range.
template <typename T> void quickSort(std::vector<T> &values, std::ptrdiff_t lower = 0, std::ptrdiff_t upper = 0)
{
    if (values.empty())
        return;
    if (upper == 0) {
        lower = 0;
        upper = static_cast<std::ptrdiff_t>(values.size()) - 1;
    }
    std::ptrdiff_t i = lower;
    std::ptrdiff_t j = upper;
    const T pivot = values[static_cast<size_t>((lower + upper) / 2)];
    do {
        while (i < upper && values[static_cast<size_t>(i)] < pivot)
            ++i;
        while (j > lower && pivot < values[static_cast<size_t>(j)])
            --j;
        if (i <= j) {
            std::swap(values[static_cast<size_t>(i)], values[static_cast<size_t>(j)]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (lower < j)
        quickSort(values, lower, j);
    if (i < upper)
        quickSort(values, i, upper);
}

// True when a file or a folder exists at the path.
bool fileExists(const QString &path);

// True when the text is not empty and holds only the digits 0 to 9.
bool isAllDigits(const QString &text);

// The mount points of the mounted optical volumes (iso9660 or udf), in order,
// or the single entry "NONE" when there is none. mountsText is the content of
// /proc/mounts; empty reads the real one.
QStringList cdRomDrives(const QString &mountsText = QString());

// True when the system has a route to somewhere other than itself.
bool isInternetConnected();

} // namespace Utilities
} // namespace bvst
