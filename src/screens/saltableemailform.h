#pragma once
// "E-Mail Comparison List": the e-mail and export form of the comparison
// list, with its table and the methodology. Which boxes are ticked is
// remembered for the run (the table alone at first).

#include "comms/widgets/emailform.h"

class TfrmSalTableEmail : public TfrmBaseEmail {
    Q_OBJECT
public:
    explicit TfrmSalTableEmail(QWidget* parent = nullptr);

    QCheckBox* ZDMethodUS = nullptr;

    // The ticks of this run, by tag.
    static QList<bool>& CheckMemory();

protected:
    void done(int result) override;
};
