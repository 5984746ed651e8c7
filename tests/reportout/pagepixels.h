#pragma once
// Looking at what an output produced: a PDF page rendered to an image and the
// dark pixels in a region (a tool's text answer through ToolOutput).

#include "support/tooloutput.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

// Page Page (from 1) of a PDF file rendered by pdftoppm at Dpi.
QImage RenderPdfPage(const QString& pdfFile, int page, int dpi);

// How many pixels inside Region are darker than Level (by gray value).
int DarkPixels(const QImage& image, const QRect& region, int level);

// The smallest rectangle holding every pixel darker than Level inside
// Region (the whole image when Region is empty); empty when there is none.
QRect DarkBounds(const QImage& image, int level, const QRect& region = QRect());
