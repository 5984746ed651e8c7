#include "helpkey.h"

#include "foundation/shellexec.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

void ShowHelpOnF1(QWidget& window, int topic)
{
    // A shortcut of the window rather than a key handler of its own: a
    // control with the focus that takes keys (a list, a grid) lets F1
    // through.
    auto* help = new QShortcut(QKeySequence::HelpContents, &window);
    QObject::connect(help, &QShortcut::activated, &window, [topic] { ShowHelpContext(topic); });
}
