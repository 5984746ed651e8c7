/*
 * Builds the non-blocking "Printing Status" window: two bold labels in sunken frames for the
 * report title and the page, and a Cancel button whose click is passed on as the CancelClick
 * signal. The window has a fixed size, is centred on the primary screen, and routes Escape and its
 * close box to Cancel instead of hiding.
 */
#include "printstatusform.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The outer size is fixed only after the layout is filled, so the layout cannot make the window
// larger.
constexpr int ClientWidth = 311;
constexpr int ClientHeight = 147;

// A bold centred label inside a sunken bevel.
QLabel* AddBevelledLabel(QVBoxLayout* layout, const QString& text)
{
    // The frame has no parent when it is made; addWidget places it under the layout's widget,
    // which then owns it.
    auto* bevel = new QFrame;
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* label = new QLabel(text, bevel);
    label->setAlignment(Qt::AlignCenter);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    auto* inner = new QVBoxLayout(bevel);
    inner->setContentsMargins(4, 4, 4, 4);
    inner->addWidget(label);
    layout->addWidget(bevel);
    return label;
}

} // namespace

TPrintStatusForm::TPrintStatusForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Printing Status"));
    setModal(false);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    setFont(font);

    auto* layout = new QVBoxLayout(this);
    TitleLabel = AddBevelledLabel(layout, QStringLiteral("Report Title"));
    PageLabel = AddBevelledLabel(layout, QStringLiteral("Printing Page #1"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"));
    layout->addWidget(CancelButton, 0, Qt::AlignHCenter);
    connect(CancelButton, &QPushButton::clicked, this, &TPrintStatusForm::CancelClick);
    // Fixing the size before moving means frameGeometry below already has the final width and
    // height to centre.
    setFixedSize(ClientWidth, ClientHeight);

    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) {
        // The whole frame is centred on the screen's available area, which leaves out areas such
        // as the taskbar.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // A wait cursor set by whoever started the report would stay over this
    // window and the printing; the arrow shows that Cancel can be pressed.
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(Qt::ArrowCursor);
}

// QDialog::reject is not called, so the window stays open; the click emits CancelClick just as a
// real press of Cancel would.
void TPrintStatusForm::reject()
{
    CancelButton->click();
}
