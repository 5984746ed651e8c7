#pragma once
// Runs now what the code under test left for the event loop: queued calls
// (a zero-time single shot's too), repaints and deferred layouts, and then
// what those queued in turn. Events of the window system (a window shown,
// activated) are none of them: a test waits for those by their sign
// (QTest::qWaitForWindowActive and the like).

#include <QCoreApplication>

inline void DeliverPostedEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
}
