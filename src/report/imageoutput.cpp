/*
 * Draws a report into one RGB32 QImage through a QPainter canvas and encodes it. BMP, PNG and JPEG
 * go through QImageWriter into a memory buffer; GIF is built with giflib from an 8-bit palette
 * image. The painter is active from construction until Image() first ends it, so drawing must be
 * done before the image is read or saved.
 */
#include "report/imageoutput.h"

#include "platform/exceptions.h"
#include "foundation/outputfile.h"

#include <QBuffer>
#include <QImageWriter>

#include <gif_lib.h>

#include <algorithm>
#include <vector>

namespace {

// 96 / 0.0254 is about 3779.5, rounded to 3780.
constexpr int kDotsPerMetre = 3780; // 96 per inch
constexpr int kJpegQuality = 90;

[[noreturn]] void EncodingFailed(const char* format)
{
    throw Exception(QStringLiteral("The page image could not be encoded as %1.").arg(QLatin1String(format)));
}

QByteArray EncodeWithQt(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // -1 keeps the writer's default quality; only JPEG passes one.
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(image))
        EncodingFailed(format);
    return bytes;
}

int AppendToBytes(GifFileType* gif, const GifByteType* data, int length)
{
    // UserData is the QByteArray given to EGifOpen; returning the whole length tells giflib every
    // byte was written.
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// GIF holds at most 256 colours, in a colour table whose size is a power of
// two.
QByteArray EncodeGif(const QImage& image)
{
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8);
    const QList<QRgb> palette = indexed.colorTable();
    int tableSize = 2;
    // Smallest power of two, at least 2, that fits the palette: 200 colours give 256, 3 give 4, 2
    // stay 2.
    while (tableSize < palette.size())
        tableSize *= 2;
    std::vector<GifColorType> colors(size_t(tableSize), GifColorType{0, 0, 0});
    for (int i = 0; i < palette.size(); ++i)
        colors[size_t(i)] = GifColorType{GifByteType(qRed(palette[i])), GifByteType(qGreen(palette[i])),
                                         GifByteType(qBlue(palette[i]))};

    QByteArray bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, AppendToBytes, &error);
    if (!gif)
        EncodingFailed("GIF");
    ColorMapObject* map = GifMakeMapObject(tableSize, colors.data());
    // Each giflib step runs only while the ones before succeeded; 8 is the colour resolution in
    // bits, 0 the background index.
    bool ok = map && EGifPutScreenDesc(gif, indexed.width(), indexed.height(), 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
    // giflib masks each line in place, so it gets a copy.
    std::vector<GifPixelType> line(size_t(std::max(indexed.width(), 0)));
    for (int y = 0; ok && y < indexed.height(); ++y) {
        std::copy_n(indexed.constScanLine(y), line.size(), line.begin());
        ok = EGifPutLine(gif, line.data(), indexed.width()) == GIF_OK;
    }
    GifFreeMapObject(map);
    // The file is closed even after a failed line, and its result is combined so a failure while
    // closing also throws.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    if (!ok)
        EncodingFailed("GIF");
    return bytes;
}

} // namespace

QByteArray EncodeImage(const QImage& image, TImageFileFormat format)
{
    switch (format) {
    case TImageFileFormat::Bmp: return EncodeWithQt(image, "bmp", -1);
    case TImageFileFormat::Png: return EncodeWithQt(image, "png", -1);
    case TImageFileFormat::Jpeg: return EncodeWithQt(image, "jpeg", kJpegQuality);
    case TImageFileFormat::Gif: return EncodeGif(image);
    }
    // Reached only for a value outside the enum; EncodingFailed throws, so no path falls off the
    // end.
    EncodingFailed("an image");
}

TImageOutput::TImageOutput(int width, int height) : image_(width, height, QImage::Format_RGB32)
{
    if (image_.isNull()) {
        throw Exception(QStringLiteral("An image of %1 x %2 pixels cannot be made").arg(width).arg(height));
    }
    image_.setDotsPerMeterX(kDotsPerMetre);
    image_.setDotsPerMeterY(kDotsPerMetre);
    image_.fill(Qt::white);
    painter_.begin(&image_);
    canvas_ = std::make_unique<TQPainterCanvas>(painter_);
}

TImageOutput::~TImageOutput()
{
    if (painter_.isActive())
        painter_.end();
}

const QImage& TImageOutput::Image()
{
    if (painter_.isActive())
        painter_.end();
    return image_;
}

void TImageOutput::SaveToFile(const QString& fileName, TImageFileFormat format)
{
    SaveOutputFile(fileName, EncodeImage(Image(), format));
}
