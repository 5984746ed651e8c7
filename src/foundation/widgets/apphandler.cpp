/*
 * Turns exceptions that escape event handling into what the user sees. TApplication::notify runs
 * every event delivery through CallGuarded, which catches anything thrown and passes it to
 * HandleAppException. That routes to the installed TAppHandler, or without one prints the message
 * to standard error. The handler is silent on EAbort, shows a plain error box for the program's
 * own or marked exceptions, and shows the full error form with the system error text for the rest.
 */
#include "apphandler.h"

#include "exceptform.h"
#include "modalwindow.h"
#include "foundation/messagedialog.h"
#include "foundation/myexceptions.h"
#include "platform/regularfile.h"

#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextStream>

#include <cerrno>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace {

std::unique_ptr<TAppHandler> appHandler;

constexpr int MaxDescriptionLength = 254;

// Demangled through the C++ ABI, with the raw typeid name when that fails; the demangler allocates
// with malloc, so free releases it, and free accepts null.
QString ClassNameOf(const std::exception& e)
{
    const char* mangled = typeid(e).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString name = QString::fromUtf8(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    return name;
}

void ShowErrorForm(const std::exception& e, int lastError)
{
    TExceptForm form;
    form.setWindowTitle(QStringLiteral("Error in ") + QCoreApplication::applicationName());
    form.mes1->setText(ExceptionMessage(e));
    form.Memo1->setPlainText(ExceptionDescription(e) + QStringLiteral("\n\nError: ") + QString::number(lastError) +
                             QStringLiteral(" - ") + SystemErrorText(lastError));
    QApplication::beep();
    RunModal(form);
}

} // namespace

QString ExceptionMessage(const std::exception& e)
{
    if (const auto* own = dynamic_cast<const Exception*>(&e))
        return own->Message();
    return QString::fromUtf8(e.what());
}

QString ExceptionDescription(const std::exception& e)
{
    QString message = ExceptionMessage(e);
    if (!message.endsWith(QLatin1Char('.')))
        message += QLatin1Char('.');
    const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QString text = QStringLiteral("Exception ") + ClassNameOf(e) + QStringLiteral(" in module ") + module +
                   QStringLiteral(" at 00000000.\n") + message + QLatin1Char('\n');
    // The line ends just added are among the characters turned into blanks, so the description is
    // one line before it is cut to 254 characters.
    for (QChar& c : text)
        if (c.unicode() >= 1 && c.unicode() <= 31)
            c = QLatin1Char(' ');
    return text.left(MaxDescriptionLength);
}

void TAppHandler::HandlerProc(QObject* sender, const std::exception& e)
{
    // Read first: anything that runs from here on may change it.
    const int lastError = errno;
    try {
        if (dynamic_cast<const EAbort*>(&e))
            return;
        QString message = ExceptionMessage(e);
        // A message starting with "#>" is shown like the program's own exceptions, in a plain box
        // without the two marker characters.
        const bool marked = message.startsWith(QLatin1String("#>"));
        if (dynamic_cast<const EMyException*>(&e) || marked) {
            if (marked)
                message.remove(0, 2);
            MessageDialog(QString(), message, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, mrOk, 0);
            return;
        }
        ShowErrorForm(e, lastError);
    } catch (...) {
        // The last resort must not fail in turn.
    }
}

void InstallExceptHandler()
{
    appHandler = std::make_unique<TAppHandler>();
}

void RemoveExceptHandler()
{
    appHandler.reset();
}

bool ExceptHandlerInstalled()
{
    return appHandler != nullptr;
}

void HandleAppException(QObject* sender, const std::exception& e)
{
    if (appHandler) {
        appHandler->HandlerProc(sender, e);
        return;
    }
    if (dynamic_cast<const EAbort*>(&e))
        return;
    QTextStream(stderr) << "Unhandled exception: " << ExceptionMessage(e) << '\n';
}

bool CallGuarded(QObject* sender, const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        HandleAppException(sender, e);
    } catch (...) {
        // Anything thrown that is no std::exception is reported as an Exception with a fixed
        // message.
        HandleAppException(sender, Exception(QStringLiteral("Unknown exception")));
    }
    return false;
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    // When an exception is thrown, handled keeps its false, so the event counts as not handled
    // after it is reported.
    CallGuarded(receiver, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
