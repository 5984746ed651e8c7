/*
 * The comparison-list e-mail form: the first box is the table and one methodology box is added.
 * Both take their ticks from a list kept for the run and store them on close.
 */
#include "saltableemailform.h"

#include <QCheckBox>

TfrmSalTableEmail::TfrmSalTableEmail(QWidget* parent) : TfrmBaseEmail(parent)
{
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(11);
    setFont(arial);
    cbAttachment1->setText(QStringLiteral("Salary Comparison Table"));
    ZDMethodUS = AddAttachmentBox(QStringLiteral("ZDMethodUS"), QStringLiteral("Methodology"));
    InitAttachmentCheckboxes(CheckMemory());
    setWindowTitle(QStringLiteral("E-Mail Comparison List"));
}

QList<bool>& TfrmSalTableEmail::CheckMemory()
{
    // Two ticks by tag: the table (ticked), then the methodology.
    static QList<bool> checks{true, false};
    return checks;
}

void TfrmSalTableEmail::done(int result)
{
    StoreCheckBoxChecks(CheckMemory());
    TfrmBaseEmail::done(result);
}
