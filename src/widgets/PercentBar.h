#pragma once

namespace bvst {

// The arithmetic of the percent-used bars that the configuration grid and the
// delete pickers draw in their "ProgressBar" cells.
namespace PercentBar {

// The share shown: the value clamped to 0..100.
int clampedPercent(int percent);

// Width in pixels of the bar inside a cell of the given width: the share of
// the width rounded to the nearest pixel, halves to the even pixel (50 % of
// 101 pixels is 50).
int barWidth(int percent, int cellWidth);

// The cell's value rounded to a whole percentage, halves to even.
int roundedPercent(double value);

} // namespace PercentBar
} // namespace bvst
