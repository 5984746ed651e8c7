#pragma once
// The desktop's file manager through its freedesktop interface,
// org.freedesktop.FileManager1 on the session bus: ShowItems opens the
// folder of a file with that file selected. Not every desktop offers it.

#include <QString>
#include <functional>

// Asks the file manager to show File selected. Done(true) once it took the
// request; Done(false) when there is no session bus, no file manager there
// or it refused. Either way Done runs from the event loop, never blocking.
void ShowItemInFileManager(const QString& file, std::function<void(bool shown)> done);
