#pragma once
// Looking at what an output produced: the text of a command-line tool's
// answer, a PDF page rendered to an image, and the dark pixels in a region.

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

// The standard output of Program run with Args; empty when it fails.
QString ToolOutput(const QString& program, const QStringList& args);

// Page Page (from 1) of a PDF file rendered by pdftoppm at Dpi.
QImage RenderPdfPage(const QString& pdfFile, int page, int dpi);

// How many pixels inside Region are darker than Level (by gray value).
int DarkPixels(const QImage& image, const QRect& region, int level);

// The smallest rectangle holding every pixel darker than Level inside
// Region (the whole image when Region is empty); empty when there is none.
QRect DarkBounds(const QImage& image, int level, const QRect& region = QRect());
