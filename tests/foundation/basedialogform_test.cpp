/*
 * Checks dialog placement: BaseDialogPlace puts a form half across and a third down the space the
 * screen leaves free. TBaseDialogForm applies that place when it is first shown, unless a subclass
 * clears placeOnScreen.
 */
#include "foundation/widgets/basedialogform.h"
#include "support/modaldriver.h"
#include "support/qtprinters.h"

#include <QScreen>
#include <gtest/gtest.h>

namespace {

// For a 1920x1080 screen and a 462x205 form: (1920−462)/2 = 729 and (1080−205)/3 = 291. A form
// larger than the screen gets negative offsets: (800−900)/2 = −50 and (600−700)/3 = −33.
TEST(BaseDialogPlace, HalfAcrossAThirdDownRoundedTowardZero)
{
    const struct {
        QRect screen;
        QSize form;
        QPoint place;
    } cases[] = {
        {{0, 0, 1920, 1080}, {462, 205}, {729, 291}},
        {{1920, 0, 1280, 1024}, {300, 100}, {1920 + 490, 308}},
        {{0, 0, 800, 600}, {900, 700}, {-50, -33}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BaseDialogPlace(c.screen, c.form), c.place);
}

class KeepsItsPlace : public TBaseDialogForm {
public:
    // Clearing the flag in the constructor keeps the position set by move.
    KeepsItsPlace() { placeOnScreen = false; }
};

TEST(TBaseDialogForm, PlacesItselfWhenFirstShown)
{
    TBaseDialogForm dialog;
    dialog.setFixedSize(462, 205);
    dialog.show();
    const QRect screen = dialog.screen()->geometry();
    EXPECT_EQ(dialog.frameGeometry().topLeft(), BaseDialogPlace(screen, dialog.frameGeometry().size()));
    // The base form also sets an 11-pixel Arial font.
    EXPECT_EQ(dialog.font().pixelSize(), 11);
    EXPECT_EQ(dialog.font().family(), QStringLiteral("Arial"));

    KeepsItsPlace own;
    own.setFixedSize(100, 50);
    own.move(7, 9);
    own.show();
    EXPECT_EQ(own.pos(), QPoint(7, 9));
}

} // namespace
