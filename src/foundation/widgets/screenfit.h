#pragma once
// Every window of the program opens inside the part of its screen that
// windows may use (the screen less the desktop's panels): on a small
// screen, or with a large scale factor, a window designed larger than that
// area is made smaller, down to what its layout needs, and one that would
// reach beyond it is moved in, so that no control opens off the screen.

#include <QRect>
#include <QScrollArea>
#include <QSize>

class QWidget;

// Where a window's frame goes: Frame (the window with the desktop's frame
// around it) made no larger than Available, though never smaller than
// MinimumFrame, and moved as little as needed to lie inside Available (its
// top left corner stays inside when it is still larger).
QRect FittedFrame(const QRect& frame, const QSize& minimumFrame, const QRect& available);

// Fits Window, a top-level window, into the available area of its screen.
void FitWindowToScreen(QWidget& window);

// Fits every top-level window of the application as it is shown (menus,
// lists that drop down and hints place themselves). Call once, after the
// application object is made.
void InstallScreenFit();

// The part of a window that holds more than a small screen has room for:
// it asks for the room its contents need, so the window opens as designed
// wherever that room is, but lets the window be made smaller, and then
// scrolls.
class TFitScrollArea : public QScrollArea {
    Q_OBJECT
public:
    // Takes Contents, which grows with the window.
    explicit TFitScrollArea(QWidget* contents, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // The least room the contents' layout needs.
    QSize Least() const;
    void FitContents();
};
