#pragma once
// The user-defined average editor "Edit User-Defined Averages" and the
// small name dialog "Create User-Defined Average". The editor saves an
// average when the user leaves it (another average is chosen, the deleted
// averages are shown or hidden, or OK is pressed), not on every change.

#include "model/userdefeditor.h"

#include <QDialog>
#include <QStyledItemDelegate>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TUserDefEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TUserDefEditForm(QWidget* parent = nullptr);

    QComboBox* AveNameList;
    QPushButton* NewButton;
    QPushButton* DelUsrButton;
    QCheckBox* cbLoadDeleted;
    QListWidget* StatesList;
    QListWidget* CountiesList;
    QListWidget* CitiesList;
    QPushButton* AddStateButton;
    QPushButton* DelStatesButton;
    QPushButton* AddCountiesButton;
    QPushButton* DelCountiesButton;
    QPushButton* AddCitiesButton;
    QPushButton* DelCitiesButton;
    QLabel* lblNoRestore;
    QPushButton* OkButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;

    TUserDefEditor& Editor() { return editor_; }
    void Open(bool loadDeleted, const QString& defaultName);

    void AveNameListChange(int row);
    void GetAreasFromUser(TAveAreaGroup group);
    void DeleteAreas(TAveAreaGroup group);
    void NewButtonClick();
    void DelUsrButtonClick();
    void cbLoadDeletedClick();
    void OkButtonClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Shows the editor's state: names, lists, note and buttons.
    void Refresh();
    void EnableButtons(bool e);
    // OK, Cancel and Help step aside while the area picker runs.
    void ToggleButtons(bool shown);
    QListWidget* ListOf(TAveAreaGroup group) const;

    TUserDefEditor editor_;
    bool refreshing_ = false;
};

// The list boxes' items: a selected item on light blue, an area that no
// longer exists in red.
class TAveAreaDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kMissingRole = Qt::UserRole + 1;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class TGetUserDefForm : public QDialog {
    Q_OBJECT
public:
    explicit TGetUserDefForm(QWidget* parent = nullptr);
    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* OkButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;
    void OkButtonClick();
    // The typed name without its leading and trailing blanks.
    QString Name() const;
};

// Runs the editor; on OK with an average selected, Rec is that average's
// record named in full ("name, User-Defined"), otherwise Rec's name is
// empty. LoadDeleted lists the deleted averages too (restore mode). Then
// the areas in use that are averages the editor changed are read again
// (RereadAveragesInUse) and the current screen is updated with Rec.
int EditUserDefinedAverages(TCityDataRec& rec, bool LoadDeleted, const QString& DefaultName);
// The name dialog; Restore asks for the name of a restored average.
int GetUserDefName(QString& Name, bool Restore = false);
