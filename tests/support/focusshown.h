#pragma once
// Whether a control shows the keyboard focus: it looks different with the
// focus than while another control of its window has it.

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include "postedevents.h"

// Widget's window must be the active window. Elsewhere has the focus
// before and after.
inline ::testing::AssertionResult ShowsItsFocus(QWidget& widget, QWidget& elsewhere)
{
    elsewhere.setFocus(Qt::OtherFocusReason);
    DeliverPostedEvents();
    const QImage without = widget.grab().toImage();
    widget.setFocus(Qt::OtherFocusReason);
    DeliverPostedEvents();
    const bool focused = widget.hasFocus();
    const QImage with = widget.grab().toImage();
    elsewhere.setFocus(Qt::OtherFocusReason);
    DeliverPostedEvents();
    if (!focused)
        return ::testing::AssertionFailure() << "it never got the focus";
    if (with == without)
        return ::testing::AssertionFailure() << "it looks the same with the focus as without it";
    return ::testing::AssertionSuccess();
}
