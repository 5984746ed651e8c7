/*
 * Checks that windows fit the screen's available area: FittedFrame as a pure calculation, the
 * application filter that applies it to each window as it is shown, and TFitScrollArea, which lets
 * a layout's contents scroll once the window is smaller than they need.
 */
#include "foundation/widgets/screenfit.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(FittedFrame, SmallerAndMovedInsideTheAvailableArea)
{
    // The area covers x 0 to 682 and y 30 to 383.
    const QRect available(0, 30, 683, 354); // a panel above
    const struct {
        const char* what;
        QRect frame;
        QSize minimum;
        QRect fitted;
    } cases[] = {
        {"fits: stays as it is", {20, 40, 300, 200}, {100, 100}, {20, 40, 300, 200}},
        {"too tall", {25, 1, 636, 459}, {300, 200}, {25, 30, 636, 354}},
        {"too wide and too tall", {0, 0, 1264, 900}, {300, 200}, {0, 30, 683, 354}},
        {"reaches beyond the right and the bottom", {500, 300, 300, 200}, {100, 100}, {383, 184, 300, 200}},
        {"left of and above the area", {-40, -10, 300, 200}, {100, 100}, {0, 30, 300, 200}},
        {"its layout needs more than there is: top left inside", {100, 100, 900, 500}, {800, 400}, {0, 30, 800, 400}},
    };
    // For the frame reaching beyond both edges: right edge 800 exceeds 683, so x becomes 683 - 300
    // = 383, and bottom 500 exceeds 384, so y becomes 384 - 200 = 184; a frame too large shrinks
    // to the area, but never below its layout's minimum, and then its top left is placed in the
    // area.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FittedFrame(c.frame, c.minimum, available), c.fitted);
    }
    // A frame already inside an area that does not start at the origin stays where it is.
    EXPECT_EQ(FittedFrame({700, 30, 300, 200}, {100, 100}, {683, 0, 683, 768}), QRect(700, 30, 300, 200))
        << "a second screen's area";
}

// The application's filter (installed by the widget tests' main, as by the
// program's) fits each window as it is shown, with its frame.
TEST(ScreenFit, WindowsOpenInsideTheAvailableArea)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(QStringLiteral("needs this much room"));
    label->setMinimumSize(200, 150);
    layout->addWidget(label);
    const QRect available = dialog.screen()->availableGeometry();
    // The window asks for 300 by 200 more than there is; after show its frame is exactly the
    // available size.
    dialog.resize(available.width() + 300, available.height() + 200);
    dialog.move(available.left() + 50, available.top() + 40);
    dialog.show();
    EXPECT_TRUE(available.contains(dialog.frameGeometry())) << "the frame lies inside";
    EXPECT_EQ(dialog.frameGeometry().size(), available.size()) << "as large as there is room";

    // A window the user left half off the screen opens inside it again.
    dialog.hide();
    dialog.resize(300, 200);
    // Reaches beyond the right and the bottom; show moves it back but keeps its 300 by 200 size.
    dialog.move(available.right() - 100, available.bottom() - 50);
    dialog.show();
    EXPECT_TRUE(available.contains(dialog.frameGeometry()));
    EXPECT_EQ(dialog.size(), QSize(300, 200));
}

// A part that scrolls only where the window is smaller than its contents
// need; the window opens as large as they need.
TEST(TFitScrollArea, ScrollsOnlyWhenTheWindowIsSmallerThanItsContents)
{
    QWidget window;
    auto* contents = new QWidget;
    auto* rows = new QVBoxLayout(contents);
    for (int i = 0; i < 10; ++i) {
        auto* row = new QLabel(QStringLiteral("A row of the form that wraps when it must, row %1").arg(i));
        row->setWordWrap(true);
        row->setMinimumHeight(30);
        rows->addWidget(row);
    }
    auto* area = new TFitScrollArea(contents);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(area);
    // The scroll area lets the window shrink below its contents, while sizeHint still asks for ten
    // rows of at least 30, so at least 300.
    EXPECT_LT(window.minimumSizeHint().height(), 150) << "the window may be made small";
    window.resize(window.sizeHint());
    window.show();
    EXPECT_GE(window.height(), 300) << "it opens with room for every row";
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());

    window.resize(window.width(), 150);
    // The resize is applied through events, so the scroll bars are checked only after they run.
    QApplication::processEvents();
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_GE(contents->height(), 300) << "the rows keep their room and scroll";
    window.resize(window.width(), 600);
    QApplication::processEvents();
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    // Taller than needed: no scrolling, and the contents fill the viewport rather than keeping
    // their hint.
    EXPECT_EQ(contents->height(), area->viewport()->height()) << "the contents grow with the window";
}

} // namespace
