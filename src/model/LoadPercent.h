#pragma once

namespace bvst {

// How a load's percentage of its capacity (a "ProgressBar" value) is shown
// to the user: in whole percent, rounded as the configuration grid's bars
// read it (the grid also caps it to 0..100).
namespace LoadPercent {

// The value rounded to a whole percentage, halves to even; 0 for a value
// that is not finite.
int rounded(double value);

// The share shown: the whole percentage clamped to 0..100.
int clamped(int percent);

// The percentage as shown: rounded, then clamped.
int shown(double value);

} // namespace LoadPercent
} // namespace bvst
