#pragma once
// The page a report is laid out on, in pixels of the canvas it is drawn on.

#include <QSize>

// A page of Pixels at SourceDpiX x SourceDpiY expressed at DpiX x DpiY; each
// side rounded to nearest, ties to even.
QSize PageAtResolution(QSize pixels, int sourceDpiX, int sourceDpiY, int dpiX, int dpiY);

// The page of every output other than the printer: a letter page described
// at 600 pixels per inch (5100 x 6600, turned in landscape), at DpiX x DpiY.
// On a 96 dpi canvas: 816 x 1056, landscape 1056 x 816.
QSize LetterPageAt(int dpiX, int dpiY, bool landscape);
