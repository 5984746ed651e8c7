/*
 * Turns report output into pixels and measures them. RenderPdfPage rasterizes one PDF page with
 * pdftoppm through ToolOutput. DarkPixels and DarkBounds look at pixels whose gray value is below
 * a level, both clipping the region to the image first.
 */
#include "pagepixels.h"

#include <QTemporaryDir>

QImage RenderPdfPage(const QString& pdfFile, int page, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    // -singlefile makes pdftoppm write prefix.png without a page number, and -f and -l set to the
    // same page render that page alone.
    ToolOutput(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                            QStringLiteral("-r"), QString::number(dpi),
                                            QStringLiteral("-f"), QString::number(page),
                                            QStringLiteral("-l"), QString::number(page), pdfFile, prefix});
    // The image is loaded before the temporary folder is removed on return.
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

int DarkPixels(const QImage& image, const QRect& region, int level)
{
    int count = 0;
    // Clipping keeps every pixel() call inside the image.
    const QRect inside = region.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (qGray(image.pixel(x, y)) < level)
                ++count;
        }
    }
    return count;
}

QRect DarkBounds(const QImage& image, int level, const QRect& region)
{
    const QRect inside = region.isEmpty() ? image.rect() : region.intersected(image.rect());
    QRect bounds;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (qGray(image.pixel(x, y)) < level)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}
