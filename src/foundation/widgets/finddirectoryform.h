#pragma once
// The folder finder: the user points to the folder of another installed
// product. It shows drives, folders and files, tells which files are
// required, can search a whole drive for a qualifying folder, and offers a
// link to download the product.

#include "foundation/folderfinder.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TFindDirectoryForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int NameCount = 11;

    explicit TFindDirectoryForm(QWidget* parent = nullptr);
    ~TFindDirectoryForm() override;

    // The finder that is open, if any (one at a time); a folder test can
    // reach it to change NotFoundMes.
    static TFindDirectoryForm* Active();

    // Everything FindDirectory does before showing the finder.
    void Setup(const FindDirectoryRequest& request);
    // Edit1 without a trailing "/".
    QString ChosenFolder() const;

    // The folder selected in the folder tree; selecting one shows it there.
    QString Directory() const;
    void SetDirectory(const QString& folder);

    // The acceptance test of a folder: not offered before by this series of
    // drive searches, holding every required file when all are required,
    // and passing the caller's own test.
    bool FolderQualifies(const QString& folder) const;
    // Every required name up to the first empty one exists in Directory().
    bool HasRequiredFiles() const;
    // Selects the folder typed in Edit1; false (after the error box) when
    // it does not exist.
    bool GoToEditFolder();

    QString NotFoundMes;
    // Set by Cancel and "Abort Search" (and Escape or the close box during
    // a search): the drive search under way stops. Cleared when a search
    // starts.
    bool SearchCancelled = false;

    QLabel* lblDownloadPL = nullptr;
    QProgressBar* Animate1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QTreeWidget* DirectoryListBox1 = nullptr;
    QLabel* lblFileMask = nullptr;
    QListWidget* FileListBox1 = nullptr;
    QComboBox* DriveComboBox1 = nullptr;
    QLabel* lblFiles = nullptr;
    QPushButton* SearchBtn = nullptr;
    QPushButton* SearchNextBtn = nullptr;
    QPushButton* StopBtn = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    QStringList fNames;
    QString fMask = QStringLiteral("*.*");
    bool allFiles = false;
    int fileAttr = 0;
    TFDdirOkFunc dirOkCallBack;
    QStringList dirList;
    bool ZD = false;
    bool ZP = false;
    bool PL = false;
    QString downloadurl;

    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void DirectoryListBox1Change();
    void Edit1Exit();
    void BitBtn1Click();
    void BitBtn2MouseDown();
    void SearchBtnClick(bool searchNext);
    void StopBtnClick();
    void lblDownloadPLClick();
    bool FormCloseQuery();

    // FolderQualifies without the drive search's list: the test that
    // accepts a folder, which also decides whether OK is enabled.
    bool FolderPasses(const QString& folder) const;
    void EnableOkFor(const QString& folder);
    void FillDrives();
    void ShowDrive(QChar letter);
    void FillChildren(QTreeWidgetItem* item);
    void FillFileList();
    QChar SelectedDrive() const;

    bool searching_ = false;
    bool shown_ = false;
};

// Shows every FindDirectory request as a TFindDirectoryForm.
class WidgetFolderFinder : public FolderFinder {
public:
    int Find(const FindDirectoryRequest& request, QString& folder) override;
};
