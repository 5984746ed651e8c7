#pragma once
// Acts on the next modal dialog of class Dialog as soon as exec() shows it.

#include <QApplication>
#include <QTimer>
#include <functional>

template <class Dialog>
void WhenModal(std::function<void(Dialog&)> act)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(*dialog);
        }
    });
    poll->start();
}
