/*
 * Builds the graph e-mail form on the base e-mail form: the first box becomes Graph, a methodology
 * box is added, and the ticks come from a run-wide list that done() writes back.
 */
#include "graphemailform.h"

#include <QCheckBox>

TfrmGraphEmail::TfrmGraphEmail(QWidget* parent) : TfrmBaseEmail(parent)
{
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(11);
    setFont(arial);
    cbAttachment1->setText(QStringLiteral("Graph"));
    ZDMethodUS = AddAttachmentBox(QStringLiteral("ZDMethodUS"), QStringLiteral("Methodology"));
    InitAttachmentCheckboxes(CheckMemory());
    setWindowTitle(QStringLiteral("E-Mail Graph Comparison"));
}

QList<bool>& TfrmGraphEmail::CheckMemory()
{
    static QList<bool> checks{true, false};
    return checks;
}

void TfrmGraphEmail::done(int result)
{
    StoreCheckBoxChecks(CheckMemory());
    TfrmBaseEmail::done(result);
}
