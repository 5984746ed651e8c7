/*
 * Builds the box shown when the data and program dates differ: two wrapped messages, a link to the
 * update page and one OK button that accepts the dialog. ShowUpdateDialog makes the box on the
 * stack and runs it modally, so it is freed when the run returns.
 */
#include "updatedialogform.h"

#include "foundation/widgets/hyperlinklabel.h"
#include "mainform.h"

#include "foundation/systemservices.h"
#include "foundation/widgets/modalwindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TUpdateDialogForm::TUpdateDialogForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Error"));
    // Only a title bar, system menu and close button are asked for, so the box gets no minimize or
    // maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    MessageLabel = new QLabel(QStringLiteral("Database date and program date do not match. Files cannot be "
                                             "combined from different quarterly updates."),
                              this);
    MessageLabel->setWordWrap(true);
    DownloadLabel =
        new QLabel(QStringLiteral("Please download and install the latest update from the Qel website."), this);
    DownloadLabel->setWordWrap(true);
    UpdateLink = WebLinkLabel(UpdatePageAddress(), this);
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    // As the default button, OK is pressed by Enter.
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);

    // The stretches on both sides keep the button centred at any width.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MessageLabel);
    layout->addWidget(DownloadLabel);
    layout->addWidget(UpdateLink);
    // This stretch keeps the texts and link at the top when the box grows.
    layout->addStretch();
    layout->addLayout(buttons);
    resize(410, 152);
}

QString UpdatePageAddress()
{
    return MakerWebAddress() + QStringLiteral("/updates");
}

void ShowUpdateDialog()
{
    TUpdateDialogForm form;
    RunModal(form);
}
