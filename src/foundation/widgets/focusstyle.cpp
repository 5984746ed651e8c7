#include "focusstyle.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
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
    if (!(option->state & State_HasFocus))
        return;
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(*option);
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
