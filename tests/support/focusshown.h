#pragma once
// Whether a control shows the keyboard focus: it looks different with the
// focus than while another control of its window has it, by a mark that
// stands out (half the range from black to white at least), not by a shade
// of its border.

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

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
    int strongest = 0;
    for (int y = 0; y < with.height() && y < without.height(); ++y)
        for (int x = 0; x < with.width() && x < without.width(); ++x)
            strongest = std::max(strongest, std::abs(qGray(with.pixel(x, y)) - qGray(without.pixel(x, y))));
    if (strongest < 128)
        return ::testing::AssertionFailure() << "its focus is only a shade (" << strongest << " of 255)";
    return ::testing::AssertionSuccess();
}
