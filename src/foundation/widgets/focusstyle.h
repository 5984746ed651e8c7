#pragma once
// The program's look of the keyboard focus: a dotted frame around the
// control that has it (a button's caption, a check box's text, the
// current row of a list, a list's or a text's frame, the text of a drop-down
// list, the current tab's caption, a chart), drawn whether the focus came there by
// a key or not, so that a window opened from the keyboard shows at once
// where its keys go.

#include <QProxyStyle>

class QPainter;
class QRect;
class QWidget;

class TFocusStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

// The application's style becomes the focus style over the style it had
// (the desktop's or the one chosen with -style). Call once, after the
// application object is made.
void InstallFocusStyle();

// Draws the focus frame of Widget around Rect, for a control that paints
// itself; nothing while Widget does not have the focus.
void DrawFocusFrame(const QWidget& widget, QPainter& painter, const QRect& rect);
