#pragma once
// The application's handler of exceptions that no screen handles. Failures
// written for the user (EMyException and its descendants, or any message
// that begins with "#>") appear in a plain error box; the silent abort
// appears nowhere; everything else appears in the error form "Error in "
// + the application title, whose details name the exception.
//
// Qt has no hook for exceptions that leave an event handler, so TApplication
// catches them where Qt delivers every event and passes them on here.

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

class TAppHandler {
public:
    // Decides how E reaches the user and shows it; raises nothing.
    void HandlerProc(QObject* sender, const std::exception& e);
};

// Installed by the main window when it is created, removed when it closes.
void InstallExceptHandler();
void RemoveExceptHandler();
bool ExceptHandlerInstalled();

// Passes an exception that a caller caught itself to the installed handler.
// Without one it is written to standard error, so nothing goes unseen.
void HandleAppException(QObject* sender, const std::exception& e);

// Runs Body; an exception leaving it goes to HandleAppException (one that
// is no std::exception as an "Unknown exception"). False when one did.
bool CallGuarded(QObject* sender, const std::function<void()>& body);

// The first line of the error form's details: "Exception <class> in module
// <program> at 00000000." and the message, control characters turned into
// blanks, at most 254 characters. (No code address is known in C++; the
// address stays zero.)
QString ExceptionDescription(const std::exception& e);

// The exception's message: Exception::Message, else what() as UTF-8.
QString ExceptionMessage(const std::exception& e);

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
