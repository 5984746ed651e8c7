// Report pages as one image and its files: BMP, PNG, JPEG and GIF decode to
// what was drawn.
#include "report/imageoutput.h"

#include "platform/exceptions.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <climits>
#include <gif_lib.h>
#include <gtest/gtest.h>

namespace {

// Three letter pages at 96 pixels per inch, each with a red block at its
// top left corner and a black one at its bottom right.
QImage ThreePages(TImageOutput& output)
{
    // Pages lie 1056 pixels apart (11 inches at 96 dpi) on a canvas 816 wide (8.5 inches). The
    // black block at 716, offset + 956 ends on each page's last column and row.
    TReportCanvas& canvas = output.Canvas();
    TReportBrush red;
    red.style = TBrushKind::Solid;
    red.color = Qt::red;
    TReportBrush black = red;
    black.color = Qt::black;
    for (int page = 0; page < 3; ++page) {
        const int offset = page * 1056;
        canvas.SetBrush(red);
        canvas.FillRect(QRect(0, offset, 100, 100));
        canvas.SetBrush(black);
        canvas.FillRect(QRect(716, offset + 956, 100, 100));
    }
    return output.Image();
}

void ExpectPages(const QImage& image, int tolerance)
{
    // Each page is sampled at the centre of both blocks and at 400,500, which neither block
    // touches. The tolerance lets lossy formats drift per channel.
    ASSERT_EQ(image.size(), QSize(816, 3 * 1056));
    for (int page = 0; page < 3; ++page) {
        const int offset = page * 1056;
        const QColor top = image.pixelColor(50, offset + 50);
        EXPECT_NEAR(top.red(), 255, tolerance);
        EXPECT_NEAR(top.green(), 0, tolerance);
        EXPECT_NEAR(top.blue(), 0, tolerance);
        EXPECT_NEAR(qGray(image.pixel(766, offset + 1006)), 0, tolerance);
        EXPECT_NEAR(qGray(image.pixel(400, offset + 500)), 255, tolerance);
    }
}

TEST(ImageOutputTest, PagesStackOnOneWhiteImage)
{
    TImageOutput output(816, 3 * 1056);
    EXPECT_EQ(output.Canvas().DpiX(), 96);
    EXPECT_EQ(output.Canvas().DpiY(), 96);
    ExpectPages(ThreePages(output), 0);
}

TEST(ImageOutputTest, FilesDecodeToWhatWasDrawn)
{
    QTemporaryDir dir;
    TImageOutput output(816, 3 * 1056);
    ThreePages(output);
    struct Case {
        TImageFileFormat format;
        const char* name;
        const char* readerFormat;
        int tolerance;
    };
    // JPEG is lossy, so its channels may differ by up to 8. PNG and BMP must decode exactly.
    for (const Case& c : {Case{TImageFileFormat::Png, "page.png", "png", 0},
                          Case{TImageFileFormat::Bmp, "page.bmp", "bmp", 0},
                          Case{TImageFileFormat::Jpeg, "page.jpg", "jpeg", 8}}) {
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        output.SaveToFile(file, c.format);
        QImageReader reader(file);
        // The reader must report the requested format for each saved file.
        EXPECT_EQ(reader.format(), QByteArray(c.readerFormat)) << c.name;
        ExpectPages(reader.read(), c.tolerance);
    }
}

TEST(ImageOutputTest, GifDecodesWithGiflib)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.gif"));
    TImageOutput output(816, 3 * 1056);
    ThreePages(output);
    output.SaveToFile(file, TImageFileFormat::Gif);

    int error = 0;
    // giflib reads the file independently of Qt's image readers.
    GifFileType* gif = DGifOpenFileName(QFile::encodeName(file).constData(), &error);
    ASSERT_NE(gif, nullptr) << GifErrorString(error);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
    ASSERT_EQ(gif->ImageCount, 1);
    EXPECT_EQ(gif->SWidth, 816);
    EXPECT_EQ(gif->SHeight, 3 * 1056);
    const SavedImage& frame = gif->SavedImages[0];
    // A frame's local colour map, when present, takes precedence over the global one.
    const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
    ASSERT_NE(map, nullptr);
    QImage decoded(gif->SWidth, gif->SHeight, QImage::Format_RGB32);
    for (int y = 0; y < gif->SHeight; ++y) {
        for (int x = 0; x < gif->SWidth; ++x) {
            // RasterBits holds one palette index per pixel, row after row, indexed here with the
            // screen width.
            const GifColorType c = map->Colors[frame.RasterBits[y * gif->SWidth + x]];
            decoded.setPixel(x, y, qRgb(c.Red, c.Green, c.Blue));
        }
    }
    // Closing frees giflib's data, so the raster is copied into decoded beforehand.
    DGifCloseFile(gif, &error);
    ExpectPages(decoded, 0);
}

TEST(ImageOutputTest, FailuresAreRaised)
{
    // An image that cannot be made is an error, not an empty drawing.
    for (const QSize size : {QSize(0, 1056), QSize(INT_MAX, INT_MAX)}) {
        // Both a zero width and a size far too large must throw.
        EXPECT_THROW(TImageOutput(size.width(), size.height()), Exception) << size.width();
    }
    QTemporaryDir dir;
    TImageOutput output(10, 10);
    const QString missingFolder = dir.filePath(QStringLiteral("missing/page.png"));
    try {
        output.SaveToFile(missingFolder, TImageFileFormat::Png);
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        // The message starts with the fixed text followed by the path.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Error creating file: ") + missingFolder));
    }
    // Nothing is left behind: no folder and no partial file.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
