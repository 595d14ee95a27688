#pragma once

#include <QRect>

#include <cmath>

namespace bvst::Twips {

// The forms are laid out in twips, 15 to a pixel on a 96-dpi screen.
inline int toPixels(double twips) { return static_cast<int>(std::lround(twips / 15.0)); }
inline int fromPixels(int pixels) { return pixels * 15; }
inline QRect rect(int left, int top, int width, int height)
{
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

} // namespace bvst::Twips
