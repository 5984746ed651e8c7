#include "barwaitform.h"

#include "foundation/busyguard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <optional>

namespace {

TBarWaitForm* waitForm = nullptr;
// From the window's first showing to the end of the events its hiding lets
// through: the work it shows lets events through meanwhile.
std::optional<TBusyGuard> waitBusy;

constexpr int FormWidth = 290;
constexpr int FormHeight = 111;

void CentreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->geometry().center());
    window->move(frame.topLeft());
}

} // namespace

TBarWaitForm::TBarWaitForm()
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Please Wait..."));
    QFont bold(QStringLiteral("Arial"));
    bold.setBold(true);
    setFont(bold);

    MesLabel = new QLabel;
    MesLabel->setAlignment(Qt::AlignCenter);
    MesLabel->setWordWrap(true);
    QFont messageFont = bold;
    messageFont.setPixelSize(13);
    MesLabel->setFont(messageFont);
    MesLabel->setMinimumHeight(2 * QFontMetrics(messageFont).height());

    ProgressBar = new QProgressBar;
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setFixedSize(185, 25);

    CancelBtn = new QPushButton(QStringLiteral("Cancel"));
    connect(CancelBtn, &QPushButton::clicked, this, &TBarWaitForm::CancelBtnClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MesLabel);
    layout->addWidget(ProgressBar, 0, Qt::AlignHCenter);
    layout->addWidget(CancelBtn, 0, Qt::AlignHCenter);
    setFixedSize(FormWidth, FormHeight);
}

void TBarWaitForm::SetMes(const QString& mes)
{
    MesLabel->setText(mes);
}

void TBarWaitForm::CancelBtnClick()
{
    WaitCancelled = true;
    Q_EMIT Cancelled();
}

// The window goes only when the work is done; its title bar offers no close
// box, and neither Alt+F4 nor Escape closes it.
void TBarWaitForm::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

void TBarWaitForm::keyPressEvent(QKeyEvent* event)
{
    // The window is no dialog, so its button does not take Enter itself.
    // A Return held down from the key that started the work repeats into
    // the window: only a new press cancels.
    const bool enterOnCancel = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                               !event->isAutoRepeat() && CancelBtn->hasFocus();
    if ((event->key() == Qt::Key_Escape || enterOnCancel) && CancelBtn->isVisible()) {
        CancelBtnClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ShowWaitForm(const QString& msg, QWidget* formToDisable, bool showCancel)
{
    const bool created = !waitForm;
    if (created) {
        waitBusy.emplace();
        waitForm = new TBarWaitForm;
    }
    if (formToDisable && !waitForm->FDisabledForms.contains(formToDisable)) {
        formToDisable->setEnabled(false);
        waitForm->FDisabledForms << formToDisable;
        // Kept above the window it blocks without being its child: a child
        // window would be disabled along with it.
        if (QWidget* top = formToDisable->window(); top->windowHandle()) {
            waitForm->winId();
            waitForm->windowHandle()->setTransientParent(top->windowHandle());
        }
    }
    waitForm->SetMes(msg);
    waitForm->CancelBtn->setVisible(showCancel);
    if (created) {
        waitForm->show();
        CentreOnScreen(waitForm);
    }
    waitForm->repaint();
}

void SetWaitProgress(int position, bool pump)
{
    if (!waitForm || waitForm->ProgressBar->value() == position)
        return;
    waitForm->ProgressBar->setValue(position);
    waitForm->repaint();
    if (pump)
        QCoreApplication::processEvents();
}

void HideWaitForm()
{
    if (waitForm) {
        for (const QPointer<QWidget>& form : waitForm->FDisabledForms)
            if (form)
                form->setEnabled(true);
        waitForm->hide();
        delete waitForm;
        waitForm = nullptr;
    }
    QCoreApplication::processEvents();
    waitBusy.reset();
}

TBarWaitForm* BarWaitForm()
{
    return waitForm;
}

void WidgetProgressPresenter::Show(const QString& message, bool showCancel)
{
    ShowWaitForm(message, QApplication::activeWindow(), showCancel);
}

void WidgetProgressPresenter::SetProgress(int position)
{
    SetWaitProgress(position, true);
}

bool WidgetProgressPresenter::CancelPressed() const
{
    return waitForm && waitForm->WaitCancelled;
}

void WidgetProgressPresenter::Hide()
{
    HideWaitForm();
}
