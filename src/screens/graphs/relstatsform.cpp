/*
 * Builds and shows the "Reliability Statistics" dialog. The constructor lays out six captioned
 * rows in a two-column grid, with a methodology link and a Close button below them. Its value
 * labels are public, so ShowRelStats fills them after construction using the three text helpers,
 * sizes the form, centres it on the primary screen and runs it modally. The Survey row is a link
 * that opens the surveys page.
 */
#include "relstatsform.h"

#include "foundation/widgets/hyperlinklabel.h"

#include "areas/arearecords.h"
#include "foundation/shellexec.h"
#include "foundation/systemservices.h"
#include "foundation/textformat.h"
#include "foundation/widgets/modalwindow.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TRelStatsForm::TRelStatsForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Reliability Statistics"));
    // Only a title bar, a system menu and a close button; no minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(10);
    setFont(arial);
    QFont bold = arial;
    bold.setBold(true);

    auto* grid = new QGridLayout;
    int row = 0;
    // Row is captured by reference, so rows are numbered in the order addRow is called: a bold
    // caption in column 0 and the value in column 1.
    const auto addRow = [&](const QString& caption, QWidget* value) {
        auto* label = new QLabel(caption, this);
        label->setFont(bold);
        grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(value, row, 1, Qt::AlignLeft | Qt::AlignTop);
        ++row;
    };
    CityLabel = new QLabel(this);
    AreaLabel = new QLabel(this);
    // The names are shown literally, so characters such as "<" or "&" in them are not read as
    // rich-text markup.
    for (QLabel* plain : {CityLabel, AreaLabel})
        plain->setTextFormat(Qt::PlainText);
    SurveyLink = WebLinkLabel(SurveyPageAddress(), this);
    ObsLabel = new QLabel(this);
    StdErrLabel = new QLabel(this);
    Label16 = new QLabel(this);
    addRow(QStringLiteral("City:"), CityLabel);
    addRow(QStringLiteral("Salary Area Profile:"), AreaLabel);
    addRow(QStringLiteral("Survey:"), SurveyLink);
    addRow(QStringLiteral("Observations:"), ObsLabel);
    addRow(QStringLiteral("Standard Error:"), StdErrLabel);
    addRow(QStringLiteral("Population & SE Source:"), Label16);
    // The value column takes all spare width.
    grid->setColumnStretch(1, 1);

    MethodologyLink = new THyperlinkLabel(QStringLiteral("See Methodology"), [] { ShowHelpContext(5010); }, this);
    CloseButton = new QPushButton(QStringLiteral("&Close"), this);
    CloseButton->setDefault(true);
    // Close accepts the dialog; ShowRelStats ignores the result.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(MethodologyLink);
    bottom->addStretch();
    bottom->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(bottom);
}

QString SurveyPageAddress()
{
    return MakerWebAddress() + QStringLiteral("/surveys");
}

// StdErr is in hundredths of a percent: 1234 / 100.0 gives 12.34, shown with a "%" after it.
QString StdErrText(int stdErr)
{
    return RealToText(0, 2, false, stdErr / 100.0, true) + QLatin1Char('%');
}

QString ObservationsText(int observations)
{
    // Zero or negative counts mean there is no figure and show "n/a".
    return observations <= 0 ? QStringLiteral("n/a") : IntToText(0, false, true, observations);
}

QString SourceText(uint8_t countryId)
{
    // Every other country, the United Kingdom included, reads "European Estimates".
    switch (countryId) {
    case kCanadaId: return QStringLiteral("Canada Census");
    case kUnitedStatesId: return QStringLiteral("U.S. OES");
    default: return QStringLiteral("European Estimates");
    }
}

void ShowRelStats(const QString& city, int observations, int stdErr, const QString& areaName, uint8_t countryId)
{
    TRelStatsForm form;
    form.AreaLabel->setText(areaName);
    form.CityLabel->setText(city);
    form.StdErrLabel->setText(StdErrText(stdErr));
    form.ObsLabel->setText(ObservationsText(observations));
    form.Label16->setText(SourceText(countryId));
    // The form is sized first, so that its centre is final before it is placed.
    form.adjustSize();
    // With no primary screen the form keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        form.move(screen->geometry().center() - form.rect().center());
    RunModal(form);
}
