/*
 * Builds the error box shown for unexpected failures: a critical icon beside a selectable
 * plain-text message, OK and Details buttons, and a read-only details box that starts hidden. The
 * form keeps a fixed size. MoreBtnClick shows the details box and changes only the fixed height,
 * so the width stays at 385.
 */
#include "exceptform.h"

#include "foundation/systemservices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The starting size, with the details hidden.
constexpr int FormWidth = 385;
constexpr int FormHeight = 114;
constexpr int FormHeightWithDetails = 218;

} // namespace

TExceptForm::TExceptForm(QWidget* parent) : QDialog(parent)
{
    // Drops the "?" button from the title bar, leaving only the close box.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* Image1 = new QLabel;
    // The icon is taken from the current style at the style's own size for message boxes.
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(iconSize, iconSize));
    Image1->setAlignment(Qt::AlignTop);

    mes1 = new QLabel;
    mes1->setObjectName(QStringLiteral("mes1"));
    // Plain text, so a message containing markup is shown as written.
    mes1->setTextFormat(Qt::PlainText);
    mes1->setWordWrap(true);
    mes1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mes1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont messageFont(QStringLiteral("Arial"));
    messageFont.setPixelSize(13);
    mes1->setFont(messageFont);
    mes1->setMinimumHeight(49);

    BitBtn1 = new QPushButton(QStringLiteral("OK"));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    MoreBtn = new QPushButton(QStringLiteral("Details"));
    // Not auto-default, so Enter on the form still presses OK and not Details.
    MoreBtn->setAutoDefault(false);
    connect(MoreBtn, &QPushButton::clicked, this, &TExceptForm::MoreBtnClick);

    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Fixed at 65 pixels, roughly the difference between the two form heights.
    Memo1->setFixedHeight(65);

    auto* messageRow = new QHBoxLayout;
    messageRow->addWidget(Image1);
    messageRow->addWidget(mes1, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(BitBtn1);
    buttonRow->addWidget(MoreBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(messageRow, 1);
    layout->addLayout(buttonRow);
    layout->addWidget(Memo1);

    // The details lie below the first visible area until "Details" is pressed.
    Memo1->hide();
    // Fixes both dimensions. Later only the height is changed, which keeps 385 as the width.
    setFixedSize(FormWidth, FormHeight);
}

void TExceptForm::MoreBtnClick()
{
    Memo1->show();
    // Unlike the starting size, the grown height goes through ScaleByDpi.
    setFixedHeight(ScaleByDpi(FormHeightWithDetails));
}
