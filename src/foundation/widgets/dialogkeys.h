#pragma once
// Where the keyboard starts in a window, and what Enter presses there.
//
// A window's controls are added one by one, and while they are added the
// focus may move on: a control that had it is disabled or hidden (OK is
// disabled until a box is ticked, the proxy address until a proxy is
// used), and Qt hands the focus to the next control, often Cancel. So the
// first focus is chosen once the window is built, as it shows:
//
// 1. the first control of those the window names (SetFirstFocus) that can
//    take the focus then;
// 2. else the control the window gave the focus to while it was built,
//    unless it is gone, a link (Enter would open a web page), or a push
//    button other than the window's default (Enter would press it);
// 3. else the first control Tab reaches that is neither a link nor a push
//    button, else the default button, else the first control Tab reaches.
//
// While the window is open, the button it made its default stays the
// default wherever the focus goes, unless a push button has the focus
// (Enter then presses that button, as everywhere on the desktop).

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

// The controls Window starts with the focus on, in the order they are
// preferred: asked as the window shows, when its controls are enabled as
// they will be. A later call replaces an earlier one.
void SetFirstFocus(QWidget& window, std::function<QList<QWidget*>()> candidates);

// The control the focus starts on in Area by the rules above: a window, or
// a part of one that the focus enters as a whole (a tab screen); none when
// no control of it takes the keyboard.
QWidget* FirstFocusOf(QWidget& area);

// Applies the rules to Window for as long as the object lives (RunModal
// makes one for each modal run): the first focus each time it shows, and
// its default button kept.
class TDialogKeys : public QObject {
public:
    explicit TDialogKeys(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
};
