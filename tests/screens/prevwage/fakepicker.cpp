// The position picker of a fake sibling library for tests: the sample
// sibling's library (tools/rovuro) with this picker in place of its own.
// Like a foreign library's window, it runs a modal loop of its own, and
// inside that loop it hands control to the test: the object named
// "fake position picker" among the application's children gets a
// QEvent::User event, while the picker is open. Then it closes with the
// position titled as the application's property "fakePickerChoice" says,
// or with none when that is empty.

#include "positionlist.h"
#include "positionpicker.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>

namespace rovuro {

int PickPosition(const QString&)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Select Position"));
    const QString choice = qApp->property("fakePickerChoice").toString();
    QTimer::singleShot(0, &dialog, [&dialog, &choice] {
        if (QObject* test =
                qApp->findChild<QObject*>(QStringLiteral("fake position picker"), Qt::FindDirectChildrenOnly)) {
            QEvent inside(QEvent::User);
            QCoreApplication::sendEvent(test, &inside);
        }
        // The user answers a moment later, as a person would: the loop goes
        // on meanwhile and carries out what was left for it.
        QTimer::singleShot(
            20, &dialog, [&dialog, &choice] { dialog.done(choice.isEmpty() ? QDialog::Rejected : QDialog::Accepted); });
    });
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    const Position* chosen = PositionByTitle(choice);
    return chosen ? chosen->number : 0;
}

} // namespace rovuro
