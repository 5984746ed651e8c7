#include "screenfit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

int FittedStart(int start, int length, int areaStart, int areaLength)
{
    if (length >= areaLength)
        return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

// Windows that are placed by whoever shows them, next to a control or the
// mouse, and are gone at the next click.
bool PlacesItself(const QWidget& window)
{
    const Qt::WindowType type = window.windowType();
    return type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop;
}

class TScreenFitFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Show comes before the window reaches the screen: it opens fitted.
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && !PlacesItself(*widget))
                FitWindowToScreen(*widget);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QRect FittedFrame(const QRect& frame, const QSize& minimumFrame, const QRect& available)
{
    const int width = std::max(std::min(frame.width(), available.width()), minimumFrame.width());
    const int height = std::max(std::min(frame.height(), available.height()), minimumFrame.height());
    return {FittedStart(frame.left(), width, available.left(), available.width()),
            FittedStart(frame.top(), height, available.top(), available.height()), width, height};
}

void FitWindowToScreen(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect frame = window.frameGeometry();
    const QSize margins = frame.size() - window.size();
    const QSize minimum = window.minimumSize().expandedTo(window.minimumSizeHint());
    const QRect fitted = FittedFrame(frame, minimum + margins, screen->availableGeometry());
    if (fitted.size() != frame.size())
        window.resize(fitted.size() - margins);
    if (fitted.topLeft() != frame.topLeft())
        window.move(fitted.topLeft());
}

TFitScrollArea::TFitScrollArea(QWidget* contents, QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Its controls take the focus, not the area around them.
    setFocusPolicy(Qt::NoFocus);
    setWidget(contents);
}

QSize TFitScrollArea::sizeHint() const
{
    return widget()->minimumSizeHint().expandedTo(widget()->minimumSize());
}

QSize TFitScrollArea::minimumSizeHint() const
{
    // Room for the scroll bars and a little of the contents.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return {4 * bar, 4 * bar};
}

void InstallScreenFit()
{
    qApp->installEventFilter(new TScreenFitFilter(qApp));
}
