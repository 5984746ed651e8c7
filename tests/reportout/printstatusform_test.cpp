// The "Printing Status" window.
#include "report/widgets/printstatusform.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(PrintStatusFormTest, LooksAsItShould)
{
    // A default-constructed form must already have its fixed title, 311 by 147 size, 13-pixel
    // Arial font and starting label texts, without the caller setting any of them.
    TPrintStatusForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Printing Status"));
    EXPECT_FALSE(form.isModal());
    EXPECT_EQ(form.size(), QSize(311, 147));
    EXPECT_EQ(form.font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(form.font().pixelSize(), 13);
    EXPECT_EQ(form.TitleLabel->text(), QStringLiteral("Report Title"));
    EXPECT_EQ(form.PageLabel->text(), QStringLiteral("Printing Page #1"));
    EXPECT_EQ(form.CancelButton->text(), QStringLiteral("Cancel"));
    for (QLabel* label : {form.TitleLabel, form.PageLabel}) {
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(label->alignment(), Qt::AlignCenter);
        // Each label must sit inside its own box-shaped frame rather than directly on the form,
        // which the parent checks enforce.
        auto* bevel = qobject_cast<QFrame*>(label->parentWidget());
        ASSERT_NE(bevel, nullptr);
        EXPECT_NE(static_cast<QWidget*>(bevel), static_cast<QWidget*>(&form));
        EXPECT_EQ(bevel->frameShape(), QFrame::Box);
    }
    // Shown without blocking: show returns at once and the window is up.
    form.show();
    EXPECT_TRUE(form.isVisible());
}

TEST(PrintStatusFormTest, CancelReachesTheRun)
{
    TPrintStatusForm form;
    form.show();
    // The spy counts CancelClick emissions, so each click or key press below must emit exactly
    // once.
    QSignalSpy cancelled(&form, &TPrintStatusForm::CancelClick);
    QTest::mouseClick(form.CancelButton, Qt::LeftButton);
    EXPECT_EQ(cancelled.count(), 1);
    // Escape is Cancel too; the window stays until the run closes it.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(cancelled.count(), 2);
    EXPECT_TRUE(form.isVisible());
}

TEST(PrintStatusFormTest, ShowsTheArrowOverAWaitCursor)
{
    // The wait cursor is set before the form exists, so the form's constructor must be what turns
    // it into an arrow.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TPrintStatusForm form;
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    // One restore leaves no override at all, so the form must replace the top cursor rather than
    // push a second one.
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
