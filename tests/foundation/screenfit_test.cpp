#include "foundation/widgets/screenfit.h"

#include <QDialog>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(FittedFrame, SmallerAndMovedInsideTheAvailableArea)
{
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FittedFrame(c.frame, c.minimum, available), c.fitted);
    }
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
    dialog.resize(available.width() + 300, available.height() + 200);
    dialog.move(available.left() + 50, available.top() + 40);
    dialog.show();
    EXPECT_TRUE(available.contains(dialog.frameGeometry())) << "the frame lies inside";
    EXPECT_EQ(dialog.frameGeometry().size(), available.size()) << "as large as there is room";

    // A window the user left half off the screen opens inside it again.
    dialog.hide();
    dialog.resize(300, 200);
    dialog.move(available.right() - 100, available.bottom() - 50);
    dialog.show();
    EXPECT_TRUE(available.contains(dialog.frameGeometry()));
    EXPECT_EQ(dialog.size(), QSize(300, 200));
}

} // namespace
