// The print preview with a page drawer that records what it is asked to
// draw: the page, the zoom and the image size.

#include "report/widgets/rpcprevform.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One record per call the form makes to its draw callback: the zoom percent, the size of the image
// it handed over and the page number. The tests read these records rather than the pixels drawn.
struct Drawn {
    int zoom;
    QSize size;
    int page;
};

class Preview : public testing::Test {
protected:
    Preview()
    {
        // The drawer callback appends to drawn and the printer callback appends the page number to
        // printed. Neither callback draws or prints anything, so the tests can count calls and
        // read their arguments.
        form = std::make_unique<TRpcprevForm>(
            QStringLiteral("Two City"), QSizeF(8.5, 11), 1.0,
            [this](QImage& image, int zoom, int page) { drawn.push_back({zoom, image.size(), page}); },
            [this](int page) { printed.push_back(page); });
        // After these two calls every test starts with exactly one entry in drawn, at zoom 40 on
        // page 1.
        form->ZoomField->setValue(40);   // as the preview opens: sizes only
        form->PageFieldChange();
    }

    std::vector<Drawn> drawn;
    std::vector<int> printed;
    // Declared after drawn and printed, so it is destroyed first, while the vectors its callbacks
    // write to still exist.
    std::unique_ptr<TRpcprevForm> form;
};

TEST_F(Preview, OpensOnPageOneAtFortyPercent)
{
    EXPECT_EQ(form->windowTitle(), "Print Preview: Two City");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].zoom, 40);
    // At 40 percent each side is 0.4 of its full-size length. For example, an imageW100 of 816
    // gives a width of qRound(326.4), which is 326.
    EXPECT_EQ(drawn[0].size, QSize(qRound(0.4 * form->imageW100), qRound(0.4 * form->imageH100)));
    EXPECT_EQ(drawn[0].page, 1);
    // imageW100 is the page width at 100 percent: 8.5 inches times the screen's logical dots per
    // inch. For example, 96 dpi gives 816.
    EXPECT_EQ(form->imageW100, qRound(8.5 * form->logicalDpiX()));
}

TEST_F(Preview, TypedZoomWaitsForEnter)
{
    // The form is shown so that focus and key events reach the spin box.
    form->show();
    form->ZoomField->setFocus();
    form->ZoomField->selectAll();
    QTest::keyClicks(form->ZoomField, QStringLiteral("150"));
    // Typing "150" changes only the field's text. The drawer is not called until Enter.
    EXPECT_EQ(drawn.size(), 1u) << "not while typing";
    QTest::keyClick(form->ZoomField, Qt::Key_Return);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn.back().zoom, 150);
    // At 150 percent the width is 1.5 times imageW100. For example, 816 becomes 1224.
    EXPECT_EQ(drawn.back().size.width(), qRound(1.5 * form->imageW100));
}

// Keys in either field wait for Enter, the arrow keys as much as digits.
TEST_F(Preview, ArrowKeysWaitForEnterLikeEveryOtherKey)
{
    form->show();
    // The same check runs on both fields in turn. One Up step takes the page from 1 to 2 and the
    // zoom from 40 to 60, which is one step of 20.
    for (QSpinBox* field : {form->PageField, form->ZoomField}) {
        SCOPED_TRACE(field == form->PageField ? "page" : "zoom");
        field->setFocus();
        const size_t before = drawn.size();
        QTest::keyClick(field, Qt::Key_Up);
        EXPECT_EQ(drawn.size(), before) << "not before Enter";
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_EQ(drawn.size(), before + 1);
    }
    // The last draw came from the zoom field, yet it still shows page 2. The page committed in the
    // first pass stays in effect.
    EXPECT_EQ(drawn.back().page, 2);
    EXPECT_EQ(drawn.back().zoom, 60);
}

// A click on the page field's arrows acts at once, also after typing.
TEST_F(Preview, PageArrowClicksActAfterTyping)
{
    form->show();
    QSpinBox* field = form->PageField;
    // The up arrow: the top of the field's right end.
    const QPoint up(field->width() - 5, field->height() / 4);

    field->setFocus();
    field->selectAll();
    // The typed "3" is still pending when the arrow is clicked. The click steps from that 3 to 4,
    // so the pending text is taken in before the step.
    QTest::keyClicks(field, QStringLiteral("3"));
    EXPECT_EQ(drawn.size(), 1u) << "not while typing";
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, up);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn.back().page, 4);
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, up);
    EXPECT_EQ(drawn.back().page, 5);
}

TEST_F(Preview, ZoomStaysWithinTwentyAndTwoHundred)
{
    // Each pair is the value set and the value expected: 250 is held to 200, 0 is raised to 20,
    // and 60 passes unchanged. A value set in code draws at once, unlike a typed one.
    for (const auto& [typed, shown] : std::vector<std::pair<int, int>>{{250, 200}, {0, 20}, {60, 60}}) {
        form->ZoomField->setValue(typed);
        EXPECT_EQ(drawn.back().zoom, shown) << typed;
        EXPECT_EQ(form->ZoomField->value(), shown) << typed;
    }
}

TEST_F(Preview, MouseZoomsInAndOut)
{
    form->show();
    // A left click zooms in one step, from 40 to 60.
    QTest::mouseClick(form->Image1, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(drawn.back().zoom, 60);
    // The larger page scrolls to where it was clicked, at once.
    QTest::mouseClick(form->Image1, Qt::LeftButton, Qt::NoModifier, QPoint(200, 300));
    EXPECT_EQ(drawn.back().zoom, 80);
    const QScrollBar* down = form->ScrollBox1->verticalScrollBar();
    const QScrollBar* across = form->ScrollBox1->horizontalScrollBar();
    // This assertion makes sure the page really scrolls, so the next check cannot pass just
    // because both values are 0.
    ASSERT_GT(down->maximum(), 0);
    // std::min keeps the expectation valid when the window lets the page scroll less far than the
    // click point.
    EXPECT_EQ(down->value(), std::min(300, down->maximum()));
    EXPECT_EQ(across->value(), std::min(100, across->maximum()));
    // Four right clicks from 80 step down to 60, 40 and 20. The fourth finds the zoom already at
    // the floor of 20, where it stays.
    for (int click = 0; click < 4; ++click)
        QTest::mouseClick(form->Image1, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(form->Zoom(), 20);
}

TEST_F(Preview, PagesAndPrintingThePageShown)
{
    form->PageField->setValue(3);
    EXPECT_EQ(drawn.back().page, 3);
    // The print button passes the page now shown, 3, to the printer callback.
    form->oxButton1->click();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], 3);
    // Page 0 is raised to 1, both in what is drawn and in the field itself.
    form->PageField->setValue(0);
    EXPECT_EQ(drawn.back().page, 1) << "page 0 shows page 1";
    EXPECT_EQ(form->PageField->value(), 1);
}

} // namespace
