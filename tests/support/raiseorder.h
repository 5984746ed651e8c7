#pragma once
// Records the windows raised while it watches them, in the order they were
// raised: a test installs it on each window whose place in the stack
// matters and reads raised afterwards.

#include <QEvent>
#include <QList>
#include <QObject>

struct TRaiseOrder : QObject {
    QList<QObject*> raised;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ZOrderChange)
            raised << watched;
        return false;
    }
};
