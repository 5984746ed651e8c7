#include "basedialogform.h"

#include "screenfit.h"

#include <QGuiApplication>
#include <QScreen>

QPoint BaseDialogPlace(const QRect& screen, const QSize& form)
{
    return {screen.left() + (screen.width() - form.width()) / 2, screen.top() + (screen.height() - form.height()) / 3};
}

TBaseDialogForm::TBaseDialogForm(QWidget* parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(11);
    setFont(arial);
}

// Descendants build their controls in their own constructors, after this
// one; the form's size is known only when it is first shown.
void TBaseDialogForm::showEvent(QShowEvent* event)
{
    if (!placed_) {
        placed_ = true;
        FormCreate();
    }
    QDialog::showEvent(event);
}

void TBaseDialogForm::FormCreate()
{
    if (!placeOnScreen)
        return;
    const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    move(BaseDialogPlace(shownOn->geometry(), frameGeometry().size()));
    // The place is taken on the whole screen: a panel of the desktop may
    // lie there.
    FitWindowToScreen(*this);
}
