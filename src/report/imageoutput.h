#pragma once
// A report drawn as one image: its pages stacked from the first at the top
// on a white page image, then saved as BMP, PNG, JPEG or GIF.

#include "report/qpaintercanvas.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QString>
#include <memory>

enum class TImageFileFormat { Bmp, Png, Jpeg, Gif };

// The image in the file format: BMP, PNG (zlib) and JPEG (libjpeg, quality
// 90) through Qt's image writers, GIF through giflib with the colours
// reduced to a palette of at most 256. Failure: Exception naming the format.
QByteArray EncodeImage(const QImage& image, TImageFileFormat format);

class TImageOutput {
public:
    static constexpr int kResolution = 96;

    // A white image of Width x Height pixels at 96 pixels per inch. An image
    // that cannot be made (too large for the memory, or empty) raises
    // Exception "An image of <w> x <h> pixels cannot be made" instead of
    // drawing into nothing.
    TImageOutput(int width, int height);
    ~TImageOutput();
    TImageOutput(const TImageOutput&) = delete;
    TImageOutput& operator=(const TImageOutput&) = delete;

    TReportCanvas& Canvas() { return *canvas_; }

    // The finished image; drawing ends with the first call.
    const QImage& Image();

    // Encodes the image and writes it to FileName whole (SaveOutputFile).
    void SaveToFile(const QString& fileName, TImageFileFormat format);

private:
    QImage image_;
    QPainter painter_;
    std::unique_ptr<TQPainterCanvas> canvas_;
};
