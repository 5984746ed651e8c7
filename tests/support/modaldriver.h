#pragma once
// The one way tests drive dialogs: act on a modal dialog once exec() shows
// it, and give a window the keyboard focus under the offscreen platform.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <type_traits>

enum class TModalEnd {
    // Act closes the dialog, or the code under test does later.
    AsActLeavesIt,
    // A dialog Act leaves open is a failure: it is rejected, so the test
    // cannot hang on it.
    MustClose,
};

// Runs Act on the next modal window of class Dialog (any modal window by
// default) as soon as it shows; modal windows of other classes in between
// are waited out, and so is Under while it is the innermost (Act is then for
// a window that Under opens). Deleting the timer it returns gives up
// waiting.
template <class Dialog = QWidget>
QPointer<QTimer> WhenModal(std::type_identity_t<std::function<void(Dialog*)>> act,
                           TModalEnd end = TModalEnd::AsActLeavesIt, const QWidget* under = nullptr)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    const QPointer<const QWidget> below = under;
    QObject::connect(poll, &QTimer::timeout, [poll, act, end, below] {
        QWidget* innermost = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<Dialog*>(innermost);
        if (!dialog || innermost == below)
            return;
        poll->stop();
        poll->deleteLater();
        const QPointer<QWidget> shown = dialog;
        act(dialog);
        if (end == TModalEnd::MustClose && shown && shown->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            if (auto* left = qobject_cast<QDialog*>(shown.data()))
                left->reject();
            else
                shown->close();
        }
    });
    poll->start();
    return poll;
}

// Shows Window and waits until it is the active window.
inline bool ShowActive(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Runs Act on the next modal window that opens over Under (a question Under
// asks, a window it opens).
inline QPointer<QTimer> WhenModalOver(const QWidget* under, std::function<void(QWidget*)> act)
{
    return WhenModal(std::move(act), TModalEnd::AsActLeavesIt, under);
}
