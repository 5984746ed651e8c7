#pragma once

#include <QApplication>

// The hourglass for work the user waits on: set for the object's life, so
// every way out of the work (an exception included) gives the cursor back.
class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};
