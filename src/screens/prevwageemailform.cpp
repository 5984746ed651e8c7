/*
 * The prevailing-wage e-mail form names the base form's first box the OES data and adds five
 * attachment boxes after it. All six take their ticks from one list kept for the run, and closing
 * writes them back.
 */
#include "prevwageemailform.h"

#include <QCheckBox>

TfrmPrevWageEmail::TfrmPrevWageEmail(QWidget* parent) : TfrmBaseEmail(parent)
{
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(11);
    setFont(arial);
    cbAttachment1->setText(QStringLiteral("OES Data"));
    CensusData = AddAttachmentBox(QStringLiteral("CensusData"), QStringLiteral("Job Zone"));
    SOCDesc = AddAttachmentBox(QStringLiteral("SOCDesc"), QStringLiteral("SOC Description"));
    DOTDesc = AddAttachmentBox(QStringLiteral("DOTDesc"), QStringLiteral("Survey Description"));
    ZpCertMethod = AddAttachmentBox(QStringLiteral("ZpCertMethod"), QStringLiteral("Immigration Analysis Methodology"));
    ZDMethodUS = AddAttachmentBox(QStringLiteral("ZDMethodUS"), QStringLiteral("Methodology"));
    InitAttachmentCheckboxes(CheckMemory());
    setWindowTitle(QStringLiteral("E-Mail Immigration Analysis"));
}

QList<bool>& TfrmPrevWageEmail::CheckMemory()
{
    // Six ticks by tag, in the order the boxes are made: the OES data box first, then the five
    // added ones. Only the OES data starts ticked, and as a static the list lasts the whole run.
    static QList<bool> checks{true, false, false, false, false, false};
    return checks;
}

void TfrmPrevWageEmail::done(int result)
{
    // Every close, Cancel too, stores the ticks before the base form closes.
    StoreCheckBoxChecks(CheckMemory());
    TfrmBaseEmail::done(result);
}
