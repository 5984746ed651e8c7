#include "focusstyle.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QWidget>

void TFocusStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    if (element != PE_FrameFocusRect) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Some styles draw it only once a key has moved the focus, and then
    // faintly; a default button looks the same with the focus or without.
    painter->save();
    // Crisp dots whatever the painter was left doing (some styles draw
    // their controls smoothed, which would grey a one-pixel line).
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QPalette::ColorRole ink = option->state & State_Selected ? QPalette::HighlightedText : QPalette::WindowText;
    painter->setPen(QPen(option->palette.color(ink), 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

void TFocusStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(*option);
    if (element == CE_TabBarTabLabel && (option->state & State_Selected) && widget && widget->hasFocus()) {
        // A row of tabs with the focus: round the current tab's caption
        // (some styles show it by a shade, or only after a key).
        focus.rect = subElementRect(SE_TabBarTabText, option, widget).adjusted(-2, 0, 2, 0);
        focus.state &= ~State_Selected; // the caption stands on the tab, not on a highlight
        drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
        return;
    }
    if (!(option->state & State_HasFocus))
        return;
    if (element == CE_PushButton) {
        // Some styles show a button's focus only by its outline, which the
        // default button has anyway: the frame goes round its caption.
        focus.rect = subElementRect(SE_PushButtonFocusRect, option, widget);
    } else if (element == CE_ShapedFrame && qobject_cast<const QAbstractScrollArea*>(widget)) {
        // A list, a text or a page view shows its focus on its current
        // item or its cursor, if at all: an empty list, a read-only text
        // shows none. Its border is drawn dotted (what lies inside it is
        // the view's).
        focus.rect = option->rect;
    } else {
        return;
    }
    drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
}

void InstallFocusStyle()
{
    // The application owns its style and frees it when it is replaced: the
    // base is a new style of the same kind.
    QApplication::setStyle(new TFocusStyle(QStyleFactory::create(QApplication::style()->name())));
}

void DrawFocusFrame(const QWidget& widget, QPainter& painter, const QRect& rect)
{
    if (!widget.hasFocus())
        return;
    QStyleOptionFocusRect focus;
    focus.initFrom(&widget);
    focus.rect = rect;
    widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, &widget);
}

void TFocusStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                     const QWidget* widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    // A list to choose from shows its focus by a shade of its border in
    // some styles: the frame goes round its text. (One the user types into
    // shows its cursor.)
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (control != CC_ComboBox || !combo || combo->editable || !(option->state & State_HasFocus))
        return;
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(*option);
    focus.rect = subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget);
    focus.state &= ~State_Selected; // the text stands on the box, not on a highlight
    drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
}
