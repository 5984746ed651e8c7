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
// are waited out. Deleting the timer it returns gives up waiting.
template <class Dialog = QWidget>
QPointer<QTimer> WhenModal(std::type_identity_t<std::function<void(Dialog*)>> act,
                           TModalEnd end = TModalEnd::AsActLeavesIt)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act, end] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog)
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
// asks, a window it opens): Under itself is passed over while it is the
// innermost. Deleting the timer it returns gives up waiting.
inline QPointer<QTimer> WhenModalOver(const QWidget* under, std::function<void(QWidget*)> act)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    const QPointer<const QWidget> below = under;
    QObject::connect(poll, &QTimer::timeout, [poll, below, act] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || window == below)
            return;
        poll->stop();
        poll->deleteLater();
        act(window);
    });
    poll->start();
    return poll;
}
