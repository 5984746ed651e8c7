#pragma once
// "Reliability Statistics": how far the graph screen's salary figures for a
// city can be trusted (survey, observations, standard error, source).

#include <QDialog>

class QLabel;
class QPushButton;
class THyperlinkLabel;

class TRelStatsForm : public QDialog {
    Q_OBJECT
public:
    explicit TRelStatsForm(QWidget* parent = nullptr);

    QLabel* CityLabel = nullptr;
    QLabel* AreaLabel = nullptr;
    THyperlinkLabel* SurveyLink = nullptr;
    QLabel* ObsLabel = nullptr;
    QLabel* StdErrLabel = nullptr;
    QLabel* Label16 = nullptr;
    THyperlinkLabel* MethodologyLink = nullptr;
    QPushButton* CloseButton = nullptr;
};

// The maker's page on the salary surveys.
QString SurveyPageAddress();

// Fills the form and runs it modally. StdErr is in hundredths of a percent;
// CountryId names the source of the figures.
void ShowRelStats(const QString& city, int observations, int stdErr, const QString& areaName, uint8_t countryId);

// What the form shows for a standard error, a count of observations and a
// country: "12.34%", "n/a" or "1,234", "U.S. OES".
QString StdErrText(int stdErr);
QString ObservationsText(int observations);
QString SourceText(uint8_t countryId);
