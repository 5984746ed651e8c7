#pragma once
// "E-Mail Graph Comparison": the e-mail and export form of the graph
// screen, with the graph and the methodology. Which boxes are ticked is
// remembered for the run (the graph alone at first).

#include "comms/widgets/emailform.h"

class TfrmGraphEmail : public TfrmBaseEmail {
    Q_OBJECT
public:
    explicit TfrmGraphEmail(QWidget* parent = nullptr);

    QCheckBox* ZDMethodUS = nullptr;

    // The ticks of this run, by tag.
    static QList<bool>& CheckMemory();

protected:
    void done(int result) override;
};
