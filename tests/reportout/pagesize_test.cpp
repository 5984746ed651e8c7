// The page size of each output at its canvas resolution.
#include "report/pagesize.h"

#include <gtest/gtest.h>

namespace {

TEST(PageSizeTest, LetterPageAtTheCanvasResolution)
{
    struct Case {
        int dpiX, dpiY;
        bool landscape;
        QSize size;
    };
    const Case cases[] = {
        {96, 96, false, QSize(816, 1056)},  {96, 96, true, QSize(1056, 816)},
        {600, 600, false, QSize(5100, 6600)}, {300, 150, false, QSize(2550, 1650)},
        {72, 72, true, QSize(792, 612)},
        // 5100 x 7 / 600 = 59.5 and 6600 x 7 / 600 = 77: ties go to even.
        {7, 7, false, QSize(60, 77)},  {9, 9, false, QSize(76, 99)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LetterPageAt(c.dpiX, c.dpiY, c.landscape), c.size) << c.dpiX << " " << c.landscape;
}

TEST(PageSizeTest, APrinterPageAtAnotherResolution)
{
    // A 300 dpi printer's letter sheet on a 96 dpi canvas, and one pixel
    // more that rounds.
    EXPECT_EQ(PageAtResolution(QSize(2550, 3300), 300, 300, 96, 96), QSize(816, 1056));
    EXPECT_EQ(PageAtResolution(QSize(2551, 3300), 300, 300, 96, 96), QSize(816, 1056));
    EXPECT_EQ(PageAtResolution(QSize(2550, 3300), 300, 300, 300, 300), QSize(2550, 3300));
    // 25 pixels at 200 dpi on a 100 dpi canvas: 12.5 becomes 12; 27: 13.5 becomes 14.
    EXPECT_EQ(PageAtResolution(QSize(25, 27), 200, 200, 100, 100), QSize(12, 14));
}

} // namespace
