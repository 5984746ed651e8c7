#pragma once
// The "Two City Comparison" screen of tab 0. It shows nothing yet: its
// figures, reports and clipboard text come with the comparison itself, and
// until then it offers none of them.

#include "baseform.h"

class TTwoCityForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TTwoCityForm(QWidget* parent = nullptr);
};
