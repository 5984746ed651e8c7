/*
 * Converts page sizes in pixels between resolutions, rounding each side to nearest.
 */
#include "report/pagesize.h"

#include <cmath>

namespace {

int Scaled(int pixels, int sourceDpi, int dpi)
{
    // The default floating-point rounding is to nearest, ties to even.
    return int(std::nearbyint(double(dpi) * pixels / sourceDpi));
}

} // namespace

QSize PageAtResolution(QSize pixels, int sourceDpiX, int sourceDpiY, int dpiX, int dpiY)
{
    return QSize(Scaled(pixels.width(), sourceDpiX, dpiX), Scaled(pixels.height(), sourceDpiY, dpiY));
}

QSize LetterPageAt(int dpiX, int dpiY, bool landscape)
{
    constexpr int kDescribedDpi = 600;
    // At 150 dpi a portrait page becomes 5100 * 150 / 600 = 1275 by 6600 * 150 / 600 = 1650.
    const QSize letter = landscape ? QSize(6600, 5100) : QSize(5100, 6600);
    return PageAtResolution(letter, kDescribedDpi, kDescribedDpi, dpiX, dpiY);
}
