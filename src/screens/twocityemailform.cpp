/*
 * Builds the e-mail form of the two-city screen. The first attachment box is renamed for the table
 * and three more boxes are added. Their ticks are restored from a list kept for the run and stored
 * back into it on closing.
 */
#include "twocityemailform.h"

#include <QCheckBox>

TfrmTwoCityEmail::TfrmTwoCityEmail(QWidget* parent) : TfrmBaseEmail(parent)
{
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(11);
    setFont(arial);
    cbAttachment1->setText(QStringLiteral("Two City Table Comparison"));
    GraphComp = AddAttachmentBox(QStringLiteral("GraphComp"), QStringLiteral("Two City Graph Comparison"));
    ZDUserDef = AddAttachmentBox(QStringLiteral("ZDUserDef"), QStringLiteral("User Defined City List"));
    ZDMethodUS = AddAttachmentBox(QStringLiteral("ZDMethodUS"), QStringLiteral("Methodology"));
    InitAttachmentCheckboxes(CheckMemory());
    setWindowTitle(QStringLiteral("E-Mail Two City Comparison"));
}

QList<bool>& TfrmTwoCityEmail::CheckMemory()
{
    // Holds one tick per box, in the order the boxes are made, and only the table starts ticked.
    // Being a function-local static, the list outlives each form.
    static QList<bool> checks{true, false, false, false};
    return checks;
}

void TfrmTwoCityEmail::done(int result)
{
    // The ticks are stored on every close, whatever the result, before the base form completes the
    // close.
    StoreCheckBoxChecks(CheckMemory());
    TfrmBaseEmail::done(result);
}
