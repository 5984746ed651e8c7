/*
 * Builds the graph screen's note that the selected area's data are found only on the maker's web
 * page. The message and the link share one row with no spacing, so they read as one sentence. The
 * OK button is the default and closes the dialog through accept.
 */
#include "informationdialog.h"

#include "foundation/widgets/hyperlinklabel.h"
#include "screens/shell/mainform.h"

#include "foundation/systemservices.h"
#include "foundation/widgets/modalwindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TInformationDialog::TInformationDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Information"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    MessageLabel = new QLabel(QStringLiteral("For the selected area, data available only at "), this);
    PageLink = WebLinkLabel(AreaDataPageAddress(), this);
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QHBoxLayout;
    text->setSpacing(0);
    text->addWidget(MessageLabel);
    text->addWidget(PageLink);
    text->addStretch();
    auto* buttons = new QHBoxLayout;
    // Stretches on both sides centre the OK button under the text.
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(text);
    layout->addSpacing(12);
    layout->addLayout(buttons);
}

QString AreaDataPageAddress()
{
    return MakerWebAddress() + QStringLiteral("/salary-data");
}

void ShowInformationDialog()
{
    // The dialog lives on the stack, so it is gone once RunModal returns.
    TInformationDialog dialog;
    RunModal(dialog);
}
