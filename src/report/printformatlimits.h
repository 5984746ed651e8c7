#pragma once
// Bounds and roundings that the interpreter's parts share.

#include <QRect>
#include <QtGlobal>
#include <algorithm>
#include <cmath>

namespace printlimits {

// Every distance and position stays within this many pixels, so no
// template, however odd its numbers, can overflow the arithmetic.
constexpr qint64 kMaxCoord = qint64(1) << 26;
// Numbers as written are kept within this range before any conversion.
constexpr qint64 kMaxNumber = 1000000000;

inline qint64 ClampNumber(qint64 v) { return std::clamp(v, -kMaxNumber, kMaxNumber); }

// Rounded to nearest, ties to even, within the bounds.
inline int HalfEven(double v) { return int(std::clamp(std::nearbyint(v), -double(kMaxCoord), double(kMaxCoord))); }

// A rectangle given by its corners, the right and bottom ones outside it.
inline QRect GdiRect(int x1, int y1, int x2, int y2) { return QRect(x1, y1, x2 - x1, y2 - y1); }

} // namespace printlimits
