/*
 * Builds and runs a modal form that either sends report files as e-mail attachments or, with no
 * transport, exports them as PDF copies. SendOrExportReports resolves the file names, picks a
 * transport (the desktop mail program through MAPI, else SMTP), shows the form through
 * ShowEmailForm, then finishes the transport and deletes temporary reports. TfrmBaseEmail::Prepare
 * must run before the form is shown: it moves the shared address and message boxes onto the SMTP
 * or mail-client page, or turns the form into an export view, and hands the transport adapter
 * objects that wrap the Qt boxes. Ticked attachment boxes add preview tabs keyed by attachment
 * index, and the current tab picks the PDF shown. A send whose outcome arrives later leaves the
 * form waiting, unable to close, until HandOverSettled, which may offer to switch to an SMTP
 * transport the form then owns.
 */
#include "emailform.h"

#include "smtpdialogs.h"

#include "comms/emailbase.h"
#include "comms/extmapiemail.h"
#include "comms/manageraddresses.h"
#include "comms/simplemapiemail.h"
#include "comms/smtpemail.h"
#include "foundation/datafiles.h"
#include "foundation/filedialogfolders.h"
#include "foundation/messagedialog.h"
#include "foundation/shellexec.h"
#include "foundation/systemservices.h"
#include "foundation/textformat.h"
#include "foundation/widgets/apphandler.h"
#include "foundation/widgets/modalwindow.h"
#include "foundation/widgets/screenfit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Height in pixels added to the form when ArrangeForSmtp shows the SMTP page, whose grid has one
// row more than the mail-client page.
constexpr int kSmtpExtraHeight = 20;

// Set through SetSmtpSenderFactory; while it is empty, CreateSmtpTransport passes a null sender to
// TSMTPEmail.
std::function<std::unique_ptr<TSmtpSender>()> smtpSenderFactory;

// Adapts a QLineEdit to TEmailEdit; the form hands these to the transport through SetEdits or
// SetEditsSMTP. It holds the box without owning it; the widget belongs to the form's layout.
class LineEditBox : public TEmailEdit {
public:
    explicit LineEditBox(QLineEdit* edit) : edit_(edit) {}
    QString Text() const override { return edit_->text(); }
    void SetText(const QString& text) override { edit_->setText(text); }
    void SetFocus() override { edit_->setFocus(); }

private:
    QLineEdit* edit_;
};

// The same adapter for the multi-line message body, reading and writing plain text only.
class MemoBox : public TEmailEdit {
public:
    explicit MemoBox(QPlainTextEdit* memo) : memo_(memo) {}
    QString Text() const override { return memo_->toPlainText(); }
    void SetText(const QString& text) override { memo_->setPlainText(text); }
    void SetFocus() override { memo_->setFocus(); }

private:
    QPlainTextEdit* memo_;
};

// Adapts the sender combo box to TFromList. The change handler runs only on QComboBox::activated,
// which Qt emits for a user's choice, so SetItemIndex from code does not call it.
class ComboFromList : public TFromList {
public:
    explicit ComboFromList(QComboBox* combo) : combo_(combo)
    {
        QObject::connect(combo_, &QComboBox::activated, combo_, [this] {
            if (onChange_)
                onChange_();
        });
    }
    void Clear() override { combo_->clear(); }
    void Add(const QString& line) override { combo_->addItem(line); }
    int Count() const override { return combo_->count(); }
    int ItemIndex() const override { return combo_->currentIndex(); }
    void SetItemIndex(int index) override { combo_->setCurrentIndex(index); }
    void SetOnChange(std::function<void()> handler) override { onChange_ = std::move(handler); }

private:
    QComboBox* combo_;
    std::function<void()> onChange_;
};

// A tool button for an address row, given a minimum width of 48 pixels so the button column lines
// up.
QToolButton* AddressButton(const QString& caption)
{
    auto* button = new QToolButton;
    button->setText(caption);
    button->setMinimumWidth(48);
    return button;
}

// A word-wrapped label for the instructions at the top of each page.
QLabel* Hint(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

// An untitled information box with a single OK button.
void Information(const QString& text)
{
    MessageDialog(QString(), text, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, mrOk, 0);
}

// One dialog helper, made on first use, is shared by every SMTP transport this file creates.
TWidgetSmtpDialogs& SmtpDialogs()
{
    static TWidgetSmtpDialogs dialogs;
    return dialogs;
}

// The SMTP transport; none (and the user told why, unless the user
// declined the set-up) when it cannot be made.
std::unique_ptr<TEmailBaseObject> CreateSmtpTransport()
{
    try {
        // A set-up the user aborts ends quietly through ESMTPAbortSetup; any other std::exception
        // shows an error box. Both fall through to return null, which callers take as no
        // transport.
        return std::make_unique<TSMTPEmail>(SmtpDialogs(), smtpSenderFactory ? smtpSenderFactory() : nullptr);
    } catch (const ESMTPAbortSetup&) {
    } catch (const std::exception&) {
        MessageDialog(QString(), QStringLiteral("Unable to initialize e-mail system."), TMsgDlgType::mtError,
                      {TMsgDlgBtn::mbOK}, mrOk, 0);
    }
    return nullptr;
}

// The transport for a message: the desktop's mail program when it can be
// had, else SMTP.
std::unique_ptr<TEmailBaseObject> CreateTransport()
{
    try {
        // With HasGetProductInfo true, extended MAPI is tried only while Outlook64Bit is false;
        // when it is set, nothing is returned here and SMTP is used. Without product info, Simple
        // MAPI is used.
        if (HasGetProductInfo()) {
            if (!Outlook64Bit)
                return TExtMapiEmail::CreateExt(false);
        } else {
            return std::make_unique<TSimpleMapiEmail>();
        }
    } catch (const std::exception&) {
        // The mail program is not there: SMTP takes over without a word.
    }
    return CreateSmtpTransport();
}

// Removes each named file unless its name is empty or IsStoredDocument matches it; empty names are
// those SendOrExportReports cleared because no file was there. A failed removal is ignored.
void DeleteTemporaryReports(const QStringList& names)
{
    for (const QString& name : names)
        if (!name.isEmpty() && !IsStoredDocument(name))
            QFile::remove(name);
}

} // namespace

// Widgets are made in the order later steps need: the address boxes and MessageText before the
// pages, which lay them out and set buddies on them; cbFrom (BuildSmtpPage) before fromList_ wraps
// it; TabControl1 (BuildPreview) before its currentChanged connection.
TfrmBaseEmail::TfrmBaseEmail(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Send An Ombrant E-Mail"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);
    resize(577, 450);

    gbAttachments = new QGroupBox(QStringLiteral("Attachments"));
    attachmentsLayout_ = new QGridLayout(gbAttachments);
    // The first attachment box takes tag 0; descendants add more through AddAttachmentBox.
    cbAttachment1 = AddAttachmentBox(QStringLiteral("cbAttachment1"), QStringLiteral("Attachment"));

    Recipient = new QLineEdit;
    Recipient->setObjectName(QStringLiteral("Recipient"));
    CC = new QLineEdit;
    CC->setObjectName(QStringLiteral("CC"));
    BCC = new QLineEdit;
    BCC->setObjectName(QStringLiteral("BCC"));
    MessageSubject = new QLineEdit;
    MessageSubject->setObjectName(QStringLiteral("MessageSubject"));
    MessageText = new QPlainTextEdit;
    MessageText->setObjectName(QStringLiteral("MessageText"));
    MessageText->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; }"));
    MessageText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MessageText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MessageText->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab goes on to Send rather than into the message.
    MessageText->setTabChangesFocus(true);
    Label2 = new QLabel(QStringLiteral("&Message (optional):"));
    Label2->setBuddy(MessageText);

    PageControl1 = new QTabWidget;
    BuildMailClientPage();
    BuildSmtpPage();
    BuildPreview();

    btnSendEmail = new QPushButton(QStringLiteral("&Send E-Mail"));
    QFont sendFont(QStringLiteral("Tahoma"));
    sendFont.setPixelSize(13);
    sendFont.setBold(true);
    btnSendEmail->setFont(sendFont);
    btnSendEmail->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("Close"));
    // Shown only by ArrangeForExport, when the form has no transport.
    btnClose->hide();
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnSendEmail);
    bottom->addWidget(btnClose);
    bottom->addStretch();

    // On a small screen the attachments and the message scroll; the
    // buttons stay in sight.
    auto* body = new QWidget;
    mainLayout_ = new QVBoxLayout(body);
    mainLayout_->setContentsMargins(0, 0, 0, 0);
    mainLayout_->addWidget(gbAttachments);
    mainLayout_->addWidget(PageControl1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new TFitScrollArea(body), 1);
    layout->addLayout(bottom);

    // Its folder is set when an export starts (ExportFiles).
    SaveDialog1 = new QFileDialog(this, QStringLiteral("Save PDF File As"), QString(), QStringLiteral("PDF Files (*.pdf)"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setDefaultSuffix(QStringLiteral("pdf"));
    SaveDialog1->setFileMode(QFileDialog::AnyFile);

    // These adapters reach the transport in Prepare and keep raw pointers to the boxes, so the
    // destructor detaches them from the transport.
    to_ = std::make_unique<LineEditBox>(Recipient);
    cc_ = std::make_unique<LineEditBox>(CC);
    bcc_ = std::make_unique<LineEditBox>(BCC);
    subject_ = std::make_unique<LineEditBox>(MessageSubject);
    body_ = std::make_unique<MemoBox>(MessageText);
    fromList_ = std::make_unique<ComboFromList>(cbFrom);

    connect(btnSendEmail, &QPushButton::clicked, this, [this] { CallGuarded(this, [this] { btnSendEmailClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Leaving an address box lets the transport check the addresses, but not while a send is
    // running (busy_), since SendMessage then calls AddressEditBoxExit itself.
    for (QLineEdit* box : {Recipient, CC, BCC})
        connect(box, &QLineEdit::editingFinished, this, [this] {
            if (Email && !busy_)
                Email->AddressEditBoxExit();
        });
    // ShowAddressBook gets 0, 1 or 2, in the order To, Cc, Bcc.
    const QList<std::pair<QToolButton*, int>> addressButtons = {{ToButton, 0}, {CCButton, 1}, {BCCButton, 2}};
    for (const auto& [button, value] : addressButtons)
        connect(button, &QToolButton::clicked, this, [this, value = value] {
            if (Email)
                Email->ShowAddressBook(value);
        });
    // Does nothing unless the current transport is SMTP.
    connect(btnFrom, &QToolButton::clicked, this, [this] {
        if (auto* smtp = dynamic_cast<TSMTPEmail*>(Email))
            smtp->GetEmailAccount();
    });
    // Each page has its own pair of manager boxes. A click copies the state to the twin with the
    // twin's signals blocked, then adds or removes the address in Recipient. The address is taken
    // by pointer, so the click uses the value SetManagerAddresses stores later in Prepare.
    const auto managerBox = [this](QCheckBox* box, QCheckBox* twin, const QString* address) {
        connect(box, &QCheckBox::clicked, this, [this, box, twin, address] {
            const QSignalBlocker blocker(twin);
            twin->setChecked(box->isChecked());
            cbManagerClick(*address, box->isChecked());
        });
    };
    managerBox(cbDataManager, cbDataManager2, &DataManager);
    managerBox(cbDataManager2, cbDataManager, &DataManager);
    managerBox(cbProgrammingManager, cbProgrammingManager2, &ProgrammingManager);
    managerBox(cbProgrammingManager2, cbProgrammingManager, &ProgrammingManager);
    // Choosing another preview tab reloads the PDF; AddOrRemovePDFPreviewTab blocks this signal,
    // and its callers load the file themselves.
    connect(TabControl1, &QTabBar::currentChanged, this, [this] { LoadPDFFile(); });
}

// The passed-in transport outlives the form (SendOrExportReports finishes it afterwards), so the
// form takes back its adapters and the SendSettled callback. cbFrom is cleared only while it still
// points at this form's adapter.
TfrmBaseEmail::~TfrmBaseEmail()
{
    if (auto* smtp = dynamic_cast<TSMTPEmail*>(Email); smtp && smtp->cbFrom == fromList_.get())
        smtp->cbFrom = nullptr;
    if (Email) {
        Email->SetEdits(nullptr, nullptr, nullptr, nullptr, nullptr);
        Email->SendSettled = {};
    }
}

// Builds the mail-client page, the first home of the shared address, subject and message boxes;
// ArrangeForSmtp moves them to the SMTP page when the transport is SMTP.
void TfrmBaseEmail::BuildMailClientPage()
{
    tsMAPI = new QWidget;
    ToButton = AddressButton(QStringLiteral("&To:"));
    CCButton = AddressButton(QStringLiteral("&Cc:"));
    BCCButton = AddressButton(QStringLiteral("&Bcc:"));
    cbDataManager = new QCheckBox(QStringLiteral("QEL Data Manager"));
    cbProgrammingManager = new QCheckBox(QStringLiteral("QEL Programming Manager"));
    subjectLabel_ = new QLabel(QStringLiteral("S&ubject:"));
    subjectLabel_->setBuddy(MessageSubject);

    auto* managers = new QHBoxLayout;
    managers->addWidget(cbDataManager);
    managers->addWidget(cbProgrammingManager);
    managers->addStretch();
    auto* grid = new QGridLayout(tsMAPI);
    grid->addWidget(Hint(QStringLiteral("Type in one or more addresses, separated by \";\". Click on \"To\", \"Cc\" "
                                        "or \"Bcc\" to check the addresses and tidy the boxes.")),
                    0, 0, 1, 2);
    grid->addLayout(managers, 1, 1);
    grid->addWidget(ToButton, 2, 0);
    grid->addWidget(Recipient, 2, 1);
    grid->addWidget(CCButton, 3, 0);
    grid->addWidget(CC, 3, 1);
    grid->addWidget(BCCButton, 4, 0);
    grid->addWidget(BCC, 4, 1);
    grid->addWidget(subjectLabel_, 5, 0);
    grid->addWidget(MessageSubject, 5, 1);
    grid->addWidget(Label2, 6, 0, 1, 2);
    grid->addWidget(MessageText, 7, 0, 1, 2);
    grid->setRowStretch(7, 1);
    PageControl1->addTab(tsMAPI, QStringLiteral("E-Mail"));
}

// Builds the SMTP page with labels in rows 3 to 6 and column 1 left empty; ArrangeForSmtp fills
// those rows with the shared boxes. The buddies are set now, while the boxes still sit on the
// other page.
void TfrmBaseEmail::BuildSmtpPage()
{
    tsSMTP = new QWidget;
    btnFrom = AddressButton(QStringLiteral("From:"));
    cbFrom = new QComboBox;
    cbFrom->setObjectName(QStringLiteral("cbFrom"));
    cbDataManager2 = new QCheckBox(QStringLiteral("QEL Data Manager"));
    cbProgrammingManager2 = new QCheckBox(QStringLiteral("QEL Programming Manager"));
    auto* managers = new QHBoxLayout;
    managers->addWidget(cbDataManager2);
    managers->addWidget(cbProgrammingManager2);
    managers->addStretch();
    auto* grid = new QGridLayout(tsSMTP);
    grid->addWidget(Hint(QStringLiteral("Click \"From\" to enter or edit your e-mail account information")), 0, 0, 1, 2);
    grid->addWidget(btnFrom, 1, 0);
    grid->addWidget(cbFrom, 1, 1);
    grid->addLayout(managers, 2, 1);
    const char* labels[] = {"To:", "CC:", "BCC:", "S&ubject:"};
    QLineEdit* edits[] = {Recipient, CC, BCC, MessageSubject};
    for (int row = 0; row < 4; ++row) {
        auto* label = new QLabel(QString::fromLatin1(labels[row]));
        label->setBuddy(edits[row]);
        grid->addWidget(label, 3 + row, 0);
    }
    // Row 8 is where ArrangeForSmtp puts MessageText, so the message takes the spare height.
    grid->setRowStretch(8, 1);
    PageControl1->addTab(tsSMTP, QStringLiteral("E-Mail"));
}

// Builds the preview page: a tab bar with one tab per ticked attachment, a row for paging and
// zoom, and a PDF view on a document the form owns.
void TfrmBaseEmail::BuildPreview()
{
    tsPreview = new QWidget;
    PreviewPanel = new QWidget;
    TabControl1 = new QTabBar;
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->setExpanding(false);
    TabControl1->setSelectionBehaviorOnRemove(QTabBar::SelectPreviousTab);
    document_ = new QPdfDocument(this);
    PreviewPDF = new QPdfView;
    PreviewPDF->setObjectName(QStringLiteral("PreviewPDF"));
    PreviewPDF->setDocument(document_);
    PreviewPDF->setPageMode(QPdfView::PageMode::MultiPage);
    PreviewPDF->setZoomMode(QPdfView::ZoomMode::FitToWidth);

    // Navigation and view: the page shown, paging, and the zoom.
    PageLabel = new QLabel;
    auto* previous = new QToolButton;
    previous->setArrowType(Qt::UpArrow);
    previous->setToolTip(QStringLiteral("Previous page"));
    auto* next = new QToolButton;
    next->setArrowType(Qt::DownArrow);
    next->setToolTip(QStringLiteral("Next page"));
    ZoomBox = new QComboBox;
    auto* zoom = ZoomBox;
    zoom->addItems({QStringLiteral("Fit Width"), QStringLiteral("Whole Page"), QStringLiteral("100%")});
    auto* navigation = new QHBoxLayout;
    navigation->addWidget(previous);
    navigation->addWidget(next);
    navigation->addWidget(PageLabel);
    navigation->addStretch();
    navigation->addWidget(zoom);

    auto* layout = new QVBoxLayout(PreviewPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TabControl1);
    layout->addLayout(navigation);
    layout->addWidget(PreviewPDF, 1);
    auto* pageLayout = new QVBoxLayout(tsPreview);
    pageLayout->addWidget(PreviewPanel);
    PageControl1->addTab(tsPreview, QStringLiteral("Attachment Preview"));

    // Moves by step pages and keeps the zoom; a move past either end is ignored. On page 0 of 3, a
    // step of -1 gives -1 and nothing happens.
    const auto turn = [this](int step) {
        QPdfPageNavigator* navigator = PreviewPDF->pageNavigator();
        const int page = navigator->currentPage() + step;
        if (page >= 0 && page < document_->pageCount())
            navigator->jump(page, QPointF(), navigator->currentZoom());
    };
    connect(previous, &QToolButton::clicked, this, [turn] { turn(-1); });
    connect(next, &QToolButton::clicked, this, [turn] { turn(1); });
    connect(PreviewPDF->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this, [this] { UpdatePageLabel(); });
    connect(document_, &QPdfDocument::pageCountChanged, this, [this] { UpdatePageLabel(); });
    connect(zoom, &QComboBox::currentIndexChanged, this, [this] { ApplyZoom(); });
}

// Maps ZoomBox entries by position: 1 fits the whole page, 2 shows 100%, and any other index, 0
// included, fits the width.
void TfrmBaseEmail::ApplyZoom()
{
    switch (ZoomBox->currentIndex()) {
    case 1: PreviewPDF->setZoomMode(QPdfView::ZoomMode::FitInView); break;
    case 2:
        PreviewPDF->setZoomMode(QPdfView::ZoomMode::Custom);
        PreviewPDF->setZoomFactor(1.0);
        break;
    default: PreviewPDF->setZoomMode(QPdfView::ZoomMode::FitToWidth); break;
    }
}

// Pages are shown counting from 1 (current page 0 of 3 reads "Page 1 of 3"); the label is empty
// while no document is loaded and the count is 0.
void TfrmBaseEmail::UpdatePageLabel()
{
    const int pages = document_->pageCount();
    PageLabel->setText(pages > 0 ? QStringLiteral("Page %1 of %2").arg(PreviewPDF->pageNavigator()->currentPage() + 1).arg(pages)
                                 : QString());
}

// A box's tag is its position in boxes_, which also indexes Attachments and is stored as the data
// of its preview tab.
QCheckBox* TfrmBaseEmail::AddAttachmentBox(const QString& objectName, const QString& caption)
{
    auto* box = new QCheckBox(caption);
    box->setObjectName(objectName);
    box->setProperty("tag", int(boxes_.size()));
    boxes_ << box;
    // Two columns, filled down then across, leave the preview its room.
    const int tag = int(boxes_.size()) - 1;
    // Three rows per column: tag 4 goes to row 1, column 1.
    attachmentsLayout_->addWidget(box, tag % 3, tag / 3);
    // Tab reaches the boxes first, in their order, as they stand at the
    // top (descendants add theirs after the form's other controls).
    if (tag > 0)
        setTabOrder(boxes_[tag - 1], box);
    connect(box, &QCheckBox::toggled, this, [this, box] { cbAttachment1Click(box); });
    return box;
}

// Finds a box by tag among the check boxes under gbAttachments, or null. Prepare and SendMessage
// rely on a box existing for every tag below AttachmentCount.
QCheckBox* TfrmBaseEmail::AttachmentCheckBox(int ATag) const
{
    for (QCheckBox* box : gbAttachments->findChildren<QCheckBox*>())
        if (box->property("tag").toInt() == ATag)
            return box;
    return nullptr;
}

// Sets each enabled box from chk by tag, with a missing entry read as false. Signals are blocked
// so cbAttachment1Click does not run per box; ticked boxes get their preview tab here instead.
// Disabled boxes keep their state.
void TfrmBaseEmail::InitAttachmentCheckboxes(const QList<bool>& chk)
{
    for (QCheckBox* box : std::as_const(boxes_)) {
        if (!box->isEnabled())
            continue;
        {
            const QSignalBlocker detached(box);
            box->setChecked(chk.value(box->property("tag").toInt()));
        }
        if (box->isChecked())
            AddOrRemovePDFPreviewTab(box);
    }
}

// Grows chks with false up to each tag, then stores ticked-and-enabled, so a box disabled for a
// missing file is saved unticked. With chks empty, tag 2 makes it three entries with only the last
// one set from the box.
void TfrmBaseEmail::StoreCheckBoxChecks(QList<bool>& chks) const
{
    for (QCheckBox* box : boxes_) {
        const int tag = box->property("tag").toInt();
        while (chks.size() <= tag)
            chks << false;
        chks[tag] = box->isChecked() && box->isEnabled();
    }
}

// A ticked box adds a tab titled with its caption, holding its tag, and makes it current. An
// unticked box removes the first tab with the same caption, then keeps a tab current, the new last
// one when the removed tab was last. Signals stay blocked so callers load the PDF once.
void TfrmBaseEmail::AddOrRemovePDFPreviewTab(QCheckBox* CB)
{
    const QSignalBlocker quiet(TabControl1);
    const int tag = CB->property("tag").toInt();
    if (CB->isChecked()) {
        const int index = TabControl1->addTab(CB->text());
        TabControl1->setTabData(index, tag);
        TabControl1->setCurrentIndex(index);
        return;
    }
    for (int i = 0; i < TabControl1->count(); ++i) {
        if (TabControl1->tabText(i) != CB->text())
            continue;
        const bool wasLast = i == TabControl1->count() - 1;
        TabControl1->removeTab(i);
        if (TabControl1->currentIndex() < 0 && TabControl1->count() > 0)
            TabControl1->setCurrentIndex(0);
        if (wasLast && TabControl1->count() > 0)
            TabControl1->setCurrentIndex(TabControl1->count() - 1);
        return;
    }
}

// The QPointer skips a form already gone; with the form as the invoke context, Qt also drops the
// queued call if the form is destroyed before it runs.
void TfrmBaseEmail::SetParentForm()
{
    if (!Email)
        return;
    Email->ParentForm = this;
    Email->SendSettled = [form = QPointer<TfrmBaseEmail>(this)](bool handedOver, const QString& failure) {
        // Answered from the event loop, after the transport's own work.
        if (form)
            QMetaObject::invokeMethod(
                form, [form, handedOver, failure] { form->HandOverSettled(handedOver, failure); },
                Qt::QueuedConnection);
    };
}

// Adds the sizes of ticked boxes' files (tags index Attachments; an index past its end gives an
// empty name), passes the total to AdjustAttachmentSize and shows it in kilobytes by integer
// division: 150000 bytes shows as 146. A null Sender, as from Prepare, changes no tabs.
void TfrmBaseEmail::cbAttachment1Click(QCheckBox* Sender)
{
    qint64 size = 0;
    for (QCheckBox* box : std::as_const(boxes_))
        if (box->isChecked())
            size += FileSizeByName(Attachments.value(box->property("tag").toInt()));
    AdjustAttachmentSize(size);
    gbAttachments->setTitle((Email ? QStringLiteral("Attachments") : QStringLiteral("Exports")) + QStringLiteral(" (") +
                            IntToText(1, false, true, size / 1024) + QStringLiteral(" kb)"));
    if (Sender)
        AddOrRemovePDFPreviewTab(Sender);
    LoadPDFFile();
}

// The file of the current tab, found through its stored tag; empty when no tab is current or the
// tag lies beyond Attachments.
QString TfrmBaseEmail::PreviewedFile() const
{
    const int index = TabControl1->currentIndex();
    return index < 0 ? QString() : Attachments.value(TabControl1->tabData(index).toInt());
}

// ShowEmailForm calls this after clearing Attachments, so the document is closed before the
// temporary reports are deleted. The zoom is reapplied after each load.
void TfrmBaseEmail::LoadPDFFile()
{
    const QString file = PreviewedFile();
    if (file.isEmpty())
        document_->close();
    else
        document_->load(file);
    ApplyZoom();
    UpdatePageLabel();
}

// Moves the shared boxes into SMTP rows 3 to 6 and the message into rows 7 and 8, then hides the
// mail-client tab. Email must be a TSMTPEmail (static_cast below); Prepare and SwitchToSmtp call
// this only then.
void TfrmBaseEmail::ArrangeForSmtp()
{
    auto* grid = static_cast<QGridLayout*>(tsSMTP->layout());
    const QList<std::pair<QWidget*, int>> rows = {{Recipient, 3}, {CC, 4}, {BCC, 5}, {MessageSubject, 6}};
    for (const auto& [widget, row] : rows) {
        tsMAPI->layout()->removeWidget(widget);
        grid->addWidget(widget, row, 1);
    }
    for (QWidget* widget : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(MessageText)})
        tsMAPI->layout()->removeWidget(widget);
    grid->addWidget(Label2, 7, 0, 1, 2);
    grid->addWidget(MessageText, 8, 0, 1, 2);
    // The fields moved here come after the sender, as they stand.
    QWidget* previous = cbProgrammingManager2;
    for (QWidget* field : {static_cast<QWidget*>(Recipient), static_cast<QWidget*>(CC), static_cast<QWidget*>(BCC),
                           static_cast<QWidget*>(MessageSubject), static_cast<QWidget*>(MessageText)}) {
        setTabOrder(previous, field);
        previous = field;
    }
    PageControl1->setTabVisible(PageControl1->indexOf(tsSMTP), true);
    PageControl1->setTabVisible(PageControl1->indexOf(tsMAPI), false);
    resize(width(), height() + kSmtpExtraHeight);
    auto* smtp = static_cast<TSMTPEmail*>(Email);
    smtp->SetEditsSMTP(fromList_.get(), to_.get(), cc_.get(), bcc_.get(), subject_.get(), body_.get());
    PageControl1->setCurrentWidget(tsSMTP);
}

// Hides the SMTP page and hands the transport the adapters without a sender list.
void TfrmBaseEmail::ArrangeForMailClient()
{
    PageControl1->setTabVisible(PageControl1->indexOf(tsSMTP), false);
    Email->SetEdits(to_.get(), cc_.get(), bcc_.get(), subject_.get(), body_.get());
    PageControl1->setCurrentWidget(tsMAPI);
}

// Used when there is no transport: the send button becomes Export, and Close is shown since
// nothing is sent that would close the form.
void TfrmBaseEmail::ArrangeForExport()
{
    // The preview fills the form.
    tsPreview->layout()->removeWidget(PreviewPanel);
    mainLayout_->insertWidget(mainLayout_->indexOf(PageControl1), PreviewPanel, 1);
    PageControl1->hide();
    btnSendEmail->setText(QStringLiteral("Export"));
    btnClose->show();
}

// Arranges the pages first so the transport gets its adapters before SetParentForm. Attachments
// always ends with AttachmentCount entries: names beyond that are dropped, missing ones become
// empty, and boxes without a file are unticked and disabled.
void TfrmBaseEmail::Prepare(TEmailBaseObject* email, const QStringList& names)
{
    Email = email;
    if (dynamic_cast<TSMTPEmail*>(Email))
        ArrangeForSmtp();
    else if (Email)
        ArrangeForMailClient();
    if (Email) {
        SetParentForm();
        Recipient->setFocus();
    } else {
        ArrangeForExport();
    }
    Attachments.clear();
    for (int i = 0; i < AttachmentCount(); ++i)
        Attachments << names.value(i);
    for (int i = 0; i < AttachmentCount(); ++i) {
        if (!Attachments[i].isEmpty())
            continue;
        QCheckBox* box = AttachmentCheckBox(i);
        box->setChecked(false);
        box->setEnabled(false);
    }
    // Tab 0 is made current quietly; cbAttachment1Click below loads it.
    if (TabControl1->count() > 0) {
        const QSignalBlocker quiet(TabControl1);
        TabControl1->setCurrentIndex(0);
    }
    cbAttachment1Click(nullptr);
    SetManagerAddresses();
    // Wherever there is room, the whole form shows without scrolling.
    resize(size().expandedTo(sizeHint()));
}

// Manager boxes show only when their address is known; an empty address hides both twins.
void TfrmBaseEmail::SetManagerAddresses()
{
    DataManager = DataManagerAddress();
    ProgrammingManager = ProgrammingManagerAddress();
    for (QCheckBox* box : {cbDataManager, cbDataManager2})
        box->setVisible(!DataManager.isEmpty());
    for (QCheckBox* box : {cbProgrammingManager, cbProgrammingManager2})
        box->setVisible(!ProgrammingManager.isEmpty());
}

void TfrmBaseEmail::cbManagerClick(const QString& address, bool checked)
{
    Recipient->setText(WithManagerAddress(Recipient->text(), address, checked));
}

// With no transport the title becomes "Export to PDF" whenever the form is shown.
void TfrmBaseEmail::showEvent(QShowEvent* event)
{
    if (!Email)
        setWindowTitle(QStringLiteral("Export to PDF"));
    QDialog::showEvent(event);
}

// A second click while a send or export is still running, for example from inside one of its modal
// dialogs, is ignored; TNotBusy clears the flag on every exit, an exception included.
void TfrmBaseEmail::btnSendEmailClick()
{
    if (busy_)
        return;
    busy_ = true;
    struct TNotBusy {
        bool& flag;
        ~TNotBusy() { flag = false; }
    } notBusy{busy_};
    if (Email)
        SendMessage();
    else
        ExportFiles();
}

// Whichever of the two pages is visible holds the recipient box.
void TfrmBaseEmail::ShowRecipientPage()
{
    PageControl1->setCurrentWidget(PageControl1->isTabVisible(PageControl1->indexOf(tsMAPI)) ? tsMAPI : tsSMTP);
}

// A blank recipient stops the send. Otherwise the transport tidies the addresses, gets each ticked
// attachment that has a file in tag order, and sends; false from SendEmail leaves the form open as
// it is. The focused control is kept so it can be restored after a wait.
void TfrmBaseEmail::SendMessage()
{
    if (Recipient->text().trimmed().isEmpty()) {
        Information(QStringLiteral("Please enter a valid recipient E-Mail address"));
        ShowRecipientPage();
        Recipient->setFocus();
        return;
    }
    Email->AddressEditBoxExit();
    for (int tag = 0; tag < AttachmentCount(); ++tag)
        if (AttachmentCheckBox(tag)->isChecked() && !Attachments.value(tag).isEmpty())
            Email->AddAttachment(Attachments[tag]);
    BeforeSendEmail();
    focusBeforeSend_ = focusWidget();
    if (!Email->SendEmail(QByteArray(), QByteArray()))
        return;
    if (Email->SettlesLater()) {
        // Whether the message went (or the mail program took it) shows
        // later; the form waits without blocking and keeps the message
        // until then.
        AwaitHandOver(true);
        return;
    }
    FinishSend();
}

// A failure in AfterSent is ignored; the sent message text is shown and the form closes as
// accepted.
void TfrmBaseEmail::FinishSend()
{
    try {
        Email->AfterSent();
    } catch (const std::exception&) {
        // The message is on its way; what follows it is the transport's business.
    }
    Information(Email->SentMessage());
    accept();
}

// While waiting, Send is disabled, the cursor is busy and reject refuses to close the form.
void TfrmBaseEmail::AwaitHandOver(bool waiting)
{
    awaitingHandOver_ = waiting;
    btnSendEmail->setEnabled(!waiting);
    if (waiting) {
        setCursor(Qt::BusyCursor);
        return;
    }
    unsetCursor();
    // Disabled while the form waited, the control lost the keyboard; the
    // user goes on from where the send began.
    if (focusBeforeSend_ && focusBeforeSend_->isVisible() && focusBeforeSend_->isEnabled())
        focusBeforeSend_->setFocus(Qt::OtherFocusReason);
}

// A message handed over finishes the send. A failure with no text leaves the form as it was; one
// with text offers SMTP instead.
void TfrmBaseEmail::HandOverSettled(bool handedOver, const QString& failure)
{
    AwaitHandOver(false);
    if (handedOver) {
        FinishSend();
        return;
    }
    // The transport told the user itself (SMTP): the form stays as it was.
    if (failure.isEmpty())
        return;
    const int answer = MessageDialog(
        QString(), MessageNotSentText(failure) + QStringLiteral("\r\rSend this message through an SMTP account instead?"),
        TMsgDlgType::mtError, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, mrYes, 0);
    if (answer == mrYes)
        SwitchToSmtp();
}

// If no SMTP transport can be made the form stays on the mail program. The old transport loses the
// adapters and its callback, so a later answer from it no longer reaches the form.
void TfrmBaseEmail::SwitchToSmtp()
{
    std::unique_ptr<TEmailBaseObject> smtp = CreateSmtpTransport();
    if (!smtp)
        return;
    // The mail program's transport stays with whoever made it, idle.
    Email->SetEdits(nullptr, nullptr, nullptr, nullptr, nullptr);
    Email->SendSettled = {};
    ownTransport_ = std::move(smtp);
    Email = ownTransport_.get();
    // The boxes move with what the user typed; the ticks stay.
    ArrangeForSmtp();
    SetParentForm();
    Recipient->setFocus();
}

// Finishes only the SMTP transport the form made itself; the passed-in one is finished by
// SendOrExportReports.
void TfrmBaseEmail::FinishOwnTransport()
{
    if (ownTransport_)
        ownTransport_->Finish();
}

// Escape and closing the window both come here.
void TfrmBaseEmail::reject()
{
    // The message stays until the mail program's answer is known.
    if (!awaitingHandOver_)
        QDialog::reject();
}

// Offers one save dialog per preview tab, in tab order; cancelling skips that file. The offered
// name is the tab caption with '/' turned into '-', so "Sales/Q1" becomes "Sales-Q1".
void TfrmBaseEmail::ExportFiles()
{
    if (TabControl1->count() == 0) {
        Information(QStringLiteral("Please select an export first."));
        return;
    }
    SaveDialog1->setDirectory(FileDialogStartFolder(TFileKind::PdfFile));
    for (int i = 0; i < TabControl1->count(); ++i) {
        SaveDialog1->selectFile(TabControl1->tabText(i).replace(QLatin1Char('/'), QLatin1Char('-')));
        if (RunModal(*SaveDialog1) != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
            continue;
        const QString target = SaveDialog1->selectedFiles().constFirst();
        const QString source = Attachments.value(TabControl1->tabData(i).toInt());
        // The copy is written whole beside the file it replaces, so a copy
        // that fails leaves that file as it was; the box says why it failed.
        try {
            CopyFileByStreams(source, target, true);
        } catch (const Exception& e) {
            MessageDialog(QString(), QStringLiteral("An error occurred exporting ") + target + QStringLiteral("\r\r") +
                                         e.Message(),
                          TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, mrOk, 0);
            continue;
        }
        // The next file is offered where this one went, and so are the
        // other dialogs of PDF files.
        RememberFileDialogFolder(TFileKind::PdfFile, target);
        SaveDialog1->setDirectory(QFileInfo(target).absolutePath());
        // The closing prompt comes only after the last tab's file is copied; skipping or failing
        // the last one ends without it.
        if (i < TabControl1->count() - 1)
            continue;
        const int answer = MessageDialog(
            QString(),
            QStringLiteral("Export complete.\r\rWould you like to open file location in your file manager?"),
            TMsgDlgType::mtInformation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, mrNo, 0);
        if (answer == mrYes)
            ShowFileInFolder(target);
    }
}

// Names are taken by value, so clearing them leaves the caller's list alone. Each name is resolved
// through DataPath unless KeepPaths, and a name that is not an existing file becomes empty, which
// disables its box. The first exception from the form or Finish is rethrown only after the
// transport is released and the temporary files are deleted.
void SendOrExportReports(QStringList Names, const TEmailFormClass& FormClass, bool KeepPaths, bool ExportToPDFOnly)
{
    for (QString& name : Names) {
        if (name.isEmpty())
            continue;
        if (!KeepPaths)
            name = DataPath(name);
        if (!QFileInfo(name).isFile())
            name.clear();
    }
    std::unique_ptr<TEmailBaseObject> email;
    if (!ExportToPDFOnly) {
        email = CreateTransport();
        if (!email) {
            DeleteTemporaryReports(Names);
            return;
        }
    }
    std::exception_ptr failure;
    try {
        ShowEmailForm(email.get(), FormClass, Names);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        if (email)
            email->Finish();
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    // The transport is released before the files it may have used are deleted.
    email.reset();
    DeleteTemporaryReports(Names);
    if (failure)
        std::rethrow_exception(failure);
}

// The form is made by FormClass with no parent and owned here. After it closes, Attachments is
// emptied and the preview reloaded so the document closes, then the form's own transport is
// finished; the form is deleted on return.
void ShowEmailForm(TEmailBaseObject* Email, const TEmailFormClass& FormClass, const QStringList& Names)
{
    std::unique_ptr<TfrmBaseEmail> form(FormClass(nullptr));
    form->Prepare(Email, Names);
    RunModal(*form);
    form->Attachments.clear();
    form->LoadPDFFile();
    form->FinishOwnTransport();
}

// Lower-cases the file name and checks for any of three fragments; such files are never deleted by
// DeleteTemporaryReports. "Method_Summary.pdf" becomes "method_summary.pdf", contains "method",
// and is kept.
bool IsStoredDocument(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName().toLower();
    for (const char* kept : {"aboutqel", "method", "disclaimer"})
        if (name.contains(QLatin1String(kept)))
            return true;
    return false;
}

QString WithManagerAddress(const QString& recipients, const QString& address, bool add)
{
    if (address.isEmpty())
        return recipients;
    static const QRegularExpression separators(QStringLiteral("\\s*[;,]\\s*"));
    QStringList entries = recipients.trimmed().split(separators, Qt::SkipEmptyParts);
    if (add) {
        if (entries.contains(address))
            return recipients;
        entries << address;
    } else {
        if (!entries.contains(address))
            return recipients;
        entries.removeAll(address);
    }
    return entries.join(QStringLiteral("; "));
}

// Applies to SMTP transports created after the call.
void SetSmtpSenderFactory(std::function<std::unique_ptr<TSmtpSender>()> factory)
{
    smtpSenderFactory = std::move(factory);
}
