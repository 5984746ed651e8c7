/*
 * Lets the user choose a folder that must hold a set of required files, through a lazily filled
 * folder tree, a list of its files, a drive box, a typed path and a search of a whole drive. Setup
 * takes the request and resets the product flags, the mask and the found-folder list. The form's
 * first show then sets the download link and the required-files label. Moving through the tree,
 * typing a path or finishing a search all end in EnableOkFor. That method and the closing check
 * share FolderPasses, and the closing check also skips folders already found by a search.
 * WidgetFolderFinder::Find runs the form modally and returns the trimmed folder only on OK.
 */
#include "finddirectoryform.h"

#include "modalwindow.h"

#include "foundation/drivesearch.h"
#include "foundation/messagedialog.h"
#include "foundation/shellexec.h"
#include "platform/pathcase.h"
#include "platform/volumes.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Set by each new form's constructor. A destructor clears it only while it still names that form,
// so destroying an older form leaves a newer one in place.
TFindDirectoryForm* activeFinder = nullptr;

// Each tree item stores its full path under PathRole. FilledRole marks items whose subfolders have
// already been listed.
constexpr int PathRole = Qt::UserRole;
constexpr int FilledRole = Qt::UserRole + 1;

const QString DefaultNotFoundMes = QStringLiteral("This folder does not contain the proper files.");

// The installers appended to the download address, by product.
const QString ZentrimoInstaller = QStringLiteral("zentrimo-setup");
const QString LibraryInstaller = QStringLiteral("duvizazo-raveriv-setup");
const QString SiblingInstaller = QStringLiteral("tarvel-setup");
const QString SiblingProductName = QStringLiteral("Tarvel");

// An absolute, clean path without a trailing "/" (the root stays "/").
QString NormalFolder(const QString& folder)
{
    // An empty or blank path stays empty, so callers can test for it before calling QDir. A
    // relative path is made absolute against the current folder. For example, " /home/u/../v/ "
    // becomes "/home/v".
    QString path = ToSlashes(folder.trimmed());
    if (path.isEmpty())
        return path;
    path = QDir::cleanPath(QDir(path).absolutePath());
    return path;
}

QString ChildPath(const QString& folder, const QString& name)
{
    // Avoids a double slash under the root: "/" with "usr" gives "/usr", and "/a" with "b" gives
    // "/a/b".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

bool IsUnder(const QString& path, const QString& root)
{
    // Requires a "/" after the root, so "/homework" is not under "/home". Every absolute path is
    // under "/".
    if (root == QLatin1String("/"))
        return path.startsWith(root);
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

// The drive letter whose volume holds Path (the longest mount point that
// leads to it); "C", the root file system, when none does.
QChar DriveOfPath(const QString& path)
{
    const QList<Volume> volumes = CurrentVolumes();
    // Stays -1 while no volume contains the path. std::max then turns that into index 0, which is
    // 'C'.
    int best = -1;
    for (int i = 0; i < volumes.size(); ++i)
        if (IsUnder(path, NormalFolder(volumes[i].rootPath)) &&
            (best < 0 || volumes[i].rootPath.size() > volumes[best].rootPath.size()))
            best = i;
    // Letters follow the order of CurrentVolumes, starting at C. For volumes "/" and "/mnt/data",
    // the path "/mnt/data/x" matches both; the longer one, index 1, wins and gives 'D'.
    return QChar(u'C' + std::max(best, 0));
}

bool AllNamesExistIn(const QString& folder, const QStringList& names)
{
    for (const QString& name : names) {
        // The name list is padded with empty strings, so the first empty name ends the list. If
        // every name is empty, the result is true.
        if (name.isEmpty())
            break;
        if (!QFileInfo::exists(ResolveBelow(folder, name)))
            return false;
    }
    return true;
}

} // namespace

TFindDirectoryForm::TFindDirectoryForm(QWidget* parent) : QDialog(parent), NotFoundMes(DefaultNotFoundMes)
{
    // A title bar with only a close box, without the context help button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    activeFinder = this;
    // fNames always holds NameCount entries, empty or not, so Setup can assign by index.
    for (int i = 0; i < NameCount; ++i)
        fNames << QString();

    lblDownloadPL = new QLabel;
    QFont linkFont = lblDownloadPL->font();
    linkFont.setBold(true);
    linkFont.setUnderline(true);
    linkFont.setPixelSize(15);
    lblDownloadPL->setFont(linkFont);
    lblDownloadPL->setCursor(Qt::PointingHandCursor);
    lblDownloadPL->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The link can take the keyboard focus and be opened with the keyboard, as well as with the
    // mouse.
    lblDownloadPL->setFocusPolicy(Qt::StrongFocus);
    lblDownloadPL->hide();
    connect(lblDownloadPL, &QLabel::linkActivated, this, [this] { lblDownloadPLClick(); });

    Animate1 = new QProgressBar;
    // A range of 0 to 0 makes the bar run as a busy indicator while a search runs.
    Animate1->setRange(0, 0);
    Animate1->setTextVisible(false);
    Animate1->setFixedSize(60, 14);
    Animate1->setVisible(false);

    Edit1 = new QLineEdit;
    auto* nameLabel = new QLabel(QStringLiteral("Directory &Name:"));
    nameLabel->setBuddy(Edit1);
    // Catches Edit1 losing focus, so a typed path is followed when the user leaves the box.
    Edit1->installEventFilter(this);

    DirectoryListBox1 = new QTreeWidget;
    DirectoryListBox1->setHeaderHidden(true);
    DirectoryListBox1->setMinimumSize(266, 225);
    auto* dirLabel = new QLabel(QStringLiteral("Directories:"));
    // Expanding an item lists its subfolders the first time only; see FillChildren.
    connect(DirectoryListBox1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { FillChildren(item); });
    connect(DirectoryListBox1, &QTreeWidget::currentItemChanged, this, [this] { DirectoryListBox1Change(); });

    FileListBox1 = new QListWidget;
    FileListBox1->setMinimumSize(259, 225);
    // The file list is for display only: no selection, greyed text.
    FileListBox1->setSelectionMode(QAbstractItemView::NoSelection);
    QPalette grey = FileListBox1->palette();
    grey.setColor(QPalette::Text, Qt::gray);
    FileListBox1->setPalette(grey);
    lblFileMask = new QLabel(QStringLiteral("&Files: (*.*)"));
    lblFileMask->setBuddy(FileListBox1);

    DriveComboBox1 = new QComboBox;
    auto* driveLabel = new QLabel(QStringLiteral("D&rives:"));
    driveLabel->setBuddy(DriveComboBox1);
    // Choosing a drive moves the tree to that volume's root.
    connect(DriveComboBox1, &QComboBox::activated, this, [this] { ShowDrive(SelectedDrive()); });

    lblFiles = new QLabel(QStringLiteral("Required Files: "));
    lblFiles->setWordWrap(true);
    QPalette greyLabel = lblFiles->palette();
    greyLabel.setColor(QPalette::WindowText, Qt::gray);
    lblFiles->setPalette(greyLabel);

    SearchBtn = new QPushButton(QStringLiteral("Search Entire Drive"));
    SearchNextBtn = new QPushButton(QStringLiteral("Search Next"));
    SearchNextBtn->setEnabled(false);
    StopBtn = new QPushButton(QStringLiteral("Abort Search"));
    StopBtn->setEnabled(false);
    // None of these take Enter, so Enter keeps going to OK.
    for (QPushButton* button : {SearchBtn, SearchNextBtn, StopBtn})
        button->setAutoDefault(false);
    connect(SearchBtn, &QPushButton::clicked, this, [this] { SearchBtnClick(false); });
    connect(SearchNextBtn, &QPushButton::clicked, this, [this] { SearchBtnClick(true); });
    connect(StopBtn, &QPushButton::clicked, this, [this] { StopBtnClick(); });

    BitBtn1 = new QPushButton(QStringLiteral("OK"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"));
    BitBtn2->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // Uses pressed rather than clicked, so Cancel acts on mouse down.
    connect(BitBtn2, &QPushButton::pressed, this, [this] { BitBtn2MouseDown(); });

    auto* top = new QHBoxLayout;
    top->addWidget(lblDownloadPL, 1);
    top->addWidget(Animate1, 0, Qt::AlignRight | Qt::AlignTop);
    auto* grid = new QGridLayout;
    grid->addWidget(nameLabel, 0, 0, 1, 2);
    grid->addWidget(Edit1, 1, 0, 1, 2);
    grid->addWidget(dirLabel, 2, 0);
    grid->addWidget(lblFileMask, 2, 1);
    grid->addWidget(DirectoryListBox1, 3, 0);
    grid->addWidget(FileListBox1, 3, 1);
    auto* driveBox = new QVBoxLayout;
    driveBox->addWidget(driveLabel);
    driveBox->addWidget(DriveComboBox1);
    driveBox->addStretch();
    grid->addLayout(driveBox, 4, 0);
    grid->addWidget(lblFiles, 4, 1, Qt::AlignTop);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(SearchBtn);
    searchRow->addWidget(SearchNextBtn);
    searchRow->addWidget(StopBtn);
    searchRow->addStretch();
    auto* okRow = new QHBoxLayout;
    okRow->addStretch();
    okRow->addWidget(BitBtn1);
    okRow->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid, 1);
    layout->addLayout(searchRow);
    layout->addLayout(okRow);
    resize(564, 442);

    // FormCreate: the tree starts at the user's home folder, shown in Edit1.
    // Never at the current folder: the program does not look for code there,
    // and a library planted there would already qualify for OK.
    FillDrives();
    SetDirectory(QDir::homePath());
}

TFindDirectoryForm::~TFindDirectoryForm()
{
    if (activeFinder == this)
        activeFinder = nullptr;
}

TFindDirectoryForm* TFindDirectoryForm::Active()
{
    return activeFinder;
}

void TFindDirectoryForm::Setup(const FindDirectoryRequest& request)
{
    // A trailing "/" is added so that FormShow can append an installer name directly.
    downloadurl = request.downloadUrl.trimmed();
    if (!downloadurl.isEmpty() && !downloadurl.endsWith(QLatin1Char('/')))
        downloadurl += QLatin1Char('/');
    setWindowTitle(request.caption);
    NotFoundMes = DefaultNotFoundMes;
    // The flags depend on which marker file names appear among the required names, compared
    // case-insensitively. They decide the download link.
    ZD = ZP = PL = false;
    for (int i = 0; i < NameCount; ++i) {
        fNames[i] = request.names.value(i);
        if (fNames[i].compare(QLatin1String("mardo.cnt"), Qt::CaseInsensitive) == 0)
            ZD = true;
        else if (fNames[i].compare(QLatin1String("zudodida.exe"), Qt::CaseInsensitive) == 0)
            ZP = true;
        else if (fNames[i].compare(QLatin1String("qel.exe"), Qt::CaseInsensitive) == 0)
            PL = true;
    }
    // Without a mask in the request, the previous mask and its label are kept.
    if (!request.mask.isEmpty()) {
        fMask = request.mask;
        lblFileMask->setText(QStringLiteral("Files: (") + request.mask + QLatin1Char(')'));
    }
    allFiles = request.allFiles;
    fileAttr = request.fileAttr;
    dirOkCallBack = request.dirOk;
    if (!request.startDir.isEmpty()) {
        // A missing start folder is only reported. The tree stays where it was, at first the home
        // folder.
        if (QFileInfo(ToSlashes(request.startDir)).isDir())
            SetDirectory(request.startDir);
        else
            MessageDialog(QString(), QStringLiteral("The folder ") + request.startDir + QStringLiteral(" does not exist."),
                          TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, mrOk, 0);
    }
    FillFileList();
    // A new request starts with no folders excluded from the search.
    dirList.clear();
}

QString TFindDirectoryForm::ChosenFolder() const
{
    QString folder = Edit1->text().trimmed();
    // Trailing slashes are removed, but a lone "/" is kept as the root.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

void TFindDirectoryForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs FormShow once, after the base class has shown the form. Later shows of the same form do
    // not append to the address again.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFindDirectoryForm::FormShow()
{
    lblDownloadPL->hide();
    // Without an address of the caller's there is nothing to download from.
    if (!downloadurl.isEmpty()) {
        QString caption;
        if (ZD) {
            caption = QStringLiteral("Click here to download the Zentrimo.");
            downloadurl += ZentrimoInstaller;
        }
        if (PL) {
            caption = QStringLiteral("Click here to download the Duvizazo Raveriv.");
            downloadurl += LibraryInstaller;
        }
        if (ZP) {
            caption = QStringLiteral("Click here to download the ") + SiblingProductName + QLatin1Char('.');
            downloadurl += SiblingInstaller;
        }
        // The link's own target is not used. Activating the link calls lblDownloadPLClick, which
        // opens downloadurl.
        lblDownloadPL->setText(QStringLiteral("<a href=\"download\">") + caption.toHtmlEscaped() + QStringLiteral("</a>"));
        // Hidden when no marker file was named, even if an address was given.
        lblDownloadPL->setVisible(!caption.isEmpty());
    }
    QStringList given;
    for (const QString& name : fNames)
        if (!name.isEmpty())
            given << name;
    lblFiles->setText(QStringLiteral("Required Files: ") + given.join(QStringLiteral(", ")));
    // The label is hidden when no required names are given.
    lblFiles->setVisible(!given.isEmpty());
    EnableOkFor(Directory());
}

bool TFindDirectoryForm::FolderPasses(const QString& folder) const
{
    // The file test applies only when the request asks for every file. The caller's callback, if
    // any, has the final say.
    if (allFiles && !AllNamesExistIn(folder, fNames))
        return false;
    return dirOkCallBack ? dirOkCallBack(folder, fNames) : true;
}

bool TFindDirectoryForm::FolderQualifies(const QString& folder) const
{
    // Folders this search series has already reported are skipped, so Search Next moves on to a
    // new one.
    if (dirList.contains(NormalFolder(folder)))
        return false;
    return FolderPasses(folder);
}

bool TFindDirectoryForm::HasRequiredFiles() const
{
    return AllNamesExistIn(Directory(), fNames);
}

// OK is enabled by the very test that accepts the folder on closing, so an
// enabled OK never meets a refusal and a qualifying folder never finds OK
// disabled.
void TFindDirectoryForm::EnableOkFor(const QString& folder)
{
    BitBtn1->setEnabled(!searching_ && FolderPasses(folder));
}

// --- drives and the folder tree ---------------------------------------------

void TFindDirectoryForm::FillDrives()
{
    DriveComboBox1->clear();
    const QList<Volume> volumes = CurrentVolumes();
    // At most 24 volumes are listed: C plus 23 more reaches Z. The letter is stored as the item's
    // data.
    for (int i = 0; i < volumes.size() && i < 24; ++i) {
        const QChar letter(u'C' + i);
        DriveComboBox1->addItem(QString(letter) + QStringLiteral(":  ") + volumes[i].rootPath, letter);
    }
}

QChar TFindDirectoryForm::SelectedDrive() const
{
    const QVariant letter = DriveComboBox1->currentData();
    // An empty drive box counts as C.
    return letter.isValid() ? letter.toChar() : QChar(u'C');
}

void TFindDirectoryForm::ShowDrive(QChar letter)
{
    if (const std::optional<Volume> volume = VolumeOfDrive(letter))
        SetDirectory(volume->rootPath);
}

void TFindDirectoryForm::FillChildren(QTreeWidgetItem* item)
{
    if (item->data(0, FilledRole).toBool())
        return;
    // Marked before listing, so an expansion during the listing does not list the folder twice.
    item->setData(0, FilledRole, true);
    const QString folder = item->data(0, PathRole).toString();
    const QStringList names =
        QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    for (const QString& name : names) {
        auto* child = new QTreeWidgetItem(item, {name});
        child->setData(0, PathRole, ChildPath(folder, name));
        // Each child shows an expander before it is filled. Once filled, a folder with no
        // subfolders loses its expander.
        child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

QString TFindDirectoryForm::Directory() const
{
    const QTreeWidgetItem* item = DirectoryListBox1->currentItem();
    // Empty when no item is current, for example after the tree is cleared.
    return item ? item->data(0, PathRole).toString() : QString();
}

void TFindDirectoryForm::SetDirectory(const QString& folder)
{
    const QString path = NormalFolder(folder);
    if (path.isEmpty())
        return;
    const QChar letter = DriveOfPath(path);
    const int driveIndex = DriveComboBox1->findData(letter);
    if (driveIndex >= 0)
        DriveComboBox1->setCurrentIndex(driveIndex);
    const std::optional<Volume> volume = VolumeOfDrive(letter);
    // The tree is rooted at the drive's mount point when the path lies under it, and at "/"
    // otherwise.
    const QString root = volume && IsUnder(path, NormalFolder(volume->rootPath)) ? NormalFolder(volume->rootPath)
                                                                                   : QStringLiteral("/");

    QTreeWidgetItem* item = DirectoryListBox1->topLevelItem(0);
    // The tree is rebuilt only when its root changes. Moving within the same volume keeps the
    // folders already expanded.
    if (!item || item->data(0, PathRole).toString() != root) {
        DirectoryListBox1->clear();
        item = new QTreeWidgetItem(DirectoryListBox1, {root});
        item->setData(0, PathRole, root);
    }
    // For root "/mnt/data" and path "/mnt/data/a/b", this gives "a" and "b", walked one level at a
    // time.
    const QStringList parts = path.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        FillChildren(item);
        item->setExpanded(true);
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < item->childCount() && !next; ++i)
            if (item->child(i)->text(0) == part)
                next = item->child(i);
        if (!next) {
            // A hidden folder: not listed, but it may be chosen by name.
            next = new QTreeWidgetItem(item, {part});
            next->setData(0, PathRole, ChildPath(item->data(0, PathRole).toString(), part));
        }
        item = next;
    }
    // setCurrentItem emits no change for an item that is already current. Calling the handler
    // directly still refreshes the edit box, the file list and OK.
    if (DirectoryListBox1->currentItem() == item)
        DirectoryListBox1Change();
    else
        DirectoryListBox1->setCurrentItem(item);
    DirectoryListBox1->scrollToItem(item);
}

void TFindDirectoryForm::FillFileList()
{
    FileListBox1->clear();
    const QString folder = Directory();
    if (folder.isEmpty())
        return;
    QDir dir(folder);
    // An empty mask or "*.*" lists every file.
    if (!fMask.isEmpty() && fMask != QLatin1String("*.*"))
        dir.setNameFilters({fMask});
    FileListBox1->addItems(dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void TFindDirectoryForm::DirectoryListBox1Change()
{
    Edit1->setText(Directory());
    FillFileList();
    EnableOkFor(Directory());
}

// --- Edit1, OK and Cancel ----------------------------------------------------

bool TFindDirectoryForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Leaving for Cancel abandons the typed text; no error box for it.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            QApplication::focusWidget() != BitBtn2 && isVisible())
            Edit1Exit();
    }
    return QDialog::eventFilter(watched, event);
}

void TFindDirectoryForm::Edit1Exit()
{
    // An empty box is not an error. The tree stays where it is.
    if (!Edit1->text().trimmed().isEmpty())
        GoToEditFolder();
    EnableOkFor(Directory());
}

bool TFindDirectoryForm::GoToEditFolder()
{
    const QString folder = NormalFolder(Edit1->text());
    // A typed path that does not exist beeps and reports an error. The caller then gets false and
    // goes no further.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        QApplication::beep();
        MessageDialog(QString(), QStringLiteral("Directory not found."), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK},
                      mrOk, 0);
        return false;
    }
    try {
        SetDirectory(folder);
    } catch (const std::exception& e) {
        MessageDialog(QString(), QString::fromUtf8(e.what()), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, mrOk, 0);
        return false;
    }
    return true;
}

void TFindDirectoryForm::BitBtn1Click()
{
    // OK follows the typed path first, so a path typed but not yet left is the one checked by
    // done.
    if (GoToEditFolder())
        done(mrOk);
}

void TFindDirectoryForm::BitBtn2MouseDown()
{
    // Also stops a search that is running, through the flag the search polls.
    SearchCancelled = true;
    done(mrCancel);
}

// Escape and the close box: Cancel's result. They stop a running search too,
// which would otherwise hold the closed dialog until the drive is done.
void TFindDirectoryForm::reject()
{
    if (searching_)
        SearchCancelled = true;
    done(mrCancel);
}

void TFindDirectoryForm::done(int result)
{
    // Only a cancel closes without the folder check.
    if (result != mrCancel && !FormCloseQuery())
        return;
    QDialog::done(result);
}

bool TFindDirectoryForm::FormCloseQuery()
{
    // Clears the list first, so a folder the search found and listed is not refused when OK is
    // pressed.
    dirList.clear();
    if (FolderQualifies(ChosenFolder()))
        return true;
    MessageDialog(QString(), NotFoundMes, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, mrOk, 0);
    // A changed message is shown only once; later refusals use the default text.
    NotFoundMes = DefaultNotFoundMes;
    return false;
}

void TFindDirectoryForm::lblDownloadPLClick()
{
    OpenURL(downloadurl);
    // Opening the download closes the form without a folder.
    done(mrCancel);
}

// --- drive search ------------------------------------------------------------

void TFindDirectoryForm::SearchBtnClick(bool searchNext)
{
    // A fresh search forgets earlier finds. Search Next keeps them so they are skipped.
    if (!searchNext)
        dirList.clear();
    SearchNextBtn->setEnabled(false);
    StopBtn->setEnabled(true);
    // One search at a time: a second one would run inside the first.
    SearchBtn->setEnabled(false);
    searching_ = true;
    // searching_ keeps EnableOkFor from turning OK back on during the search.
    BitBtn1->setEnabled(false);
    Animate1->setVisible(true);

    QString found;
    QString foundName;
    SearchCancelled = false;
    try {
        // The search tests each folder with FolderQualifies and checks SearchCancelled through the
        // last callback.
        SearchDriveForFiles(SelectedDrive(), fNames, fMask, [this](const QString& folder) { return FolderQualifies(folder); },
                            foundName, fileAttr, found, [this] { return SearchCancelled; });
    } catch (...) {
        // Any failure of the search counts as finding nothing.
        found.clear();
    }

    Animate1->setVisible(false);
    StopBtn->setEnabled(false);
    SearchBtn->setEnabled(true);
    searching_ = false;
    if (SearchCancelled) {
        // After Abort, OK goes back to the result of the usual test for the current tree folder.
        EnableOkFor(Directory());
        return;
    }
    if (!found.isEmpty()) {
        Edit1->setText(found);
        // Recorded so that the next Search Next skips this folder.
        dirList << NormalFolder(found);
        GoToEditFolder();
        SearchNextBtn->setEnabled(true);
        MessageDialog(QString(), QStringLiteral("A valid folder has been found."), TMsgDlgType::mtInformation,
                      {TMsgDlgBtn::mbOK}, mrOk, 0);
    } else {
        MessageDialog(QString(),
                      searchNext ? QStringLiteral("No other folders on this drive contain the proper files.")
                                 : QStringLiteral("A folder containing the proper files cannot be found on this drive."),
                      TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, mrOk, 0);
    }
    // OK follows the result of the search just run.
    BitBtn1->setEnabled(!found.isEmpty());
}

void TFindDirectoryForm::StopBtnClick()
{
    SearchCancelled = true;
}

int WidgetFolderFinder::Find(const FindDirectoryRequest& request, QString& folder)
{
    TFindDirectoryForm form;
    form.Setup(request);
    const int result = RunModal(form);
    // The folder is written only on OK. On Cancel, the caller's value is left unchanged.
    if (result == mrOk)
        folder = form.ChosenFolder();
    return result;
}
