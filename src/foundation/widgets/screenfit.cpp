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
    // Its controls take the focus, not the area around them.
    setFocusPolicy(Qt::NoFocus);
    // The contents are sized here, as large as the area and never smaller
    // than their layout needs: the scroll area's own sizing keeps them at
    // the height texts that wrap would like, and scrolls below that.
    setWidget(contents);
    contents->installEventFilter(this);
}

QSize TFitScrollArea::Least() const
{
    return widget()->minimumSizeHint().expandedTo(widget()->minimumSize());
}

void TFitScrollArea::FitContents()
{
    widget()->resize(viewport()->size().expandedTo(Least()));
}

QSize TFitScrollArea::sizeHint() const
{
    return Least();
}

QSize TFitScrollArea::minimumSizeHint() const
{
    // Room for the scroll bars and a little of the contents.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return {4 * bar, 4 * bar};
}

bool TFitScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    // Controls shown, hidden or moved between the pages change what the
    // contents need.
    const bool changed = watched == widget() && event->type() == QEvent::LayoutRequest;
    const bool result = QScrollArea::eventFilter(watched, event);
    if (changed)
        FitContents();
    return result;
}

bool TFitScrollArea::viewportEvent(QEvent* event)
{
    const bool result = QScrollArea::viewportEvent(event);
    if (event->type() == QEvent::Resize)
        FitContents();
    return result;
}

void InstallScreenFit()
{
    qApp->installEventFilter(new TScreenFitFilter(qApp));
}
