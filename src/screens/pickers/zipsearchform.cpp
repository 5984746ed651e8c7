/*
 * Builds the ZIP search dialog and runs its searches. ZipCodeKey turns the typed code into a key,
 * and FindClosest looks it up in a file opened only for that lookup. The record found is mapped by
 * its Qel code to a city of the loaded city list. The grid's one row shows that city and the post
 * office's city and state. OK is enabled only when a search yields a city, and RunZipSearch reads
 * AreaIndex after the dialog closes. One note shows when the listed code differs from the key,
 * another for a Canadian city.
 */
#include "zipsearchform.h"

#include "screens/prevwage/model/prevwagedata.h"

#include "areas/cities.h"
#include "areas/mardodata.h"
#include "areas/states.h"
#include "foundation/messagedialog.h"
#include "foundation/shellexec.h"
#include "foundation/textformat.h"
#include "foundation/widgets/apphandler.h"
#include "foundation/widgets/helpkey.h"
#include "foundation/widgets/modalwindow.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kZipSearchHelpContext = 5245;
constexpr int kZipEditLength = 11;
constexpr int kColumnWidth = 201;

void ShowBox(const QString& text, TMsgDlgType type)
{
    MessageDialog(QString(), text, type, {TMsgDlgBtn::mbOK}, mrOk, 0);
}

} // namespace

TZipSearchForm::TZipSearchForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("ZIP Code Search (for U.S., Canada and U.K. only)"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(531, 194);

    ZipEdit = new QLineEdit(this);
    ZipEdit->setMaxLength(kZipEditLength);
    // Codes are kept in capitals: what is typed shows so.
    connect(ZipEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Setting the text moves the caret to the end; it is put back where the user was typing.
        const int cursor = ZipEdit->cursorPosition();
        ZipEdit->setText(text.toUpper());
        ZipEdit->setCursorPosition(cursor);
    });
    auto* zipLabel = new QLabel(QStringLiteral("ZIP Code:"), this);
    zipLabel->setBuddy(ZipEdit);
    SearchButton = new QPushButton(QStringLiteral("&Search"), this);
    SearchButton->setDefault(true);

    Grid = new QTableWidget(1, 2, this);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Qel Closest Matching Area"), QStringLiteral("Post Office City Name")});
    Grid->horizontalHeader()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->setColumnWidth(0, kColumnWidth);
    Grid->verticalHeader()->hide();
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to OK; the arrows move in the grid.
    Grid->setTabKeyNavigation(false);
    // The one row gets its items up front, so a search only sets their texts and item(0, n) is
    // never null.
    for (int column = 0; column < 2; ++column)
        Grid->setItem(0, column, new QTableWidgetItem);
    // Sized to the header and that one row, frames included, so the grid never scrolls.
    Grid->setFixedHeight(Grid->horizontalHeader()->sizeHint().height() + Grid->rowHeight(0) + 2 * Grid->frameWidth());

    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setEnabled(false);
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), this);
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);

    lblCanadianMessage = new QLabel(this);
    lblCanadianMessage->setTextFormat(Qt::RichText);
    lblCanadianMessage->setText(QStringLiteral(
        "Canadian Postal Codes are adapted from Statistics Canada Postal Code<sup>OM</sup> Conversion (2013) which "
        "is based on data licensed from Canada Post Corporation."));
    lblCanadianMessage->setWordWrap(true);
    lblCanadianMessage->setAlignment(Qt::AlignCenter);
    QFont small(QStringLiteral("Arial"));
    small.setPointSize(8);
    lblCanadianMessage->setFont(small);
    lblCanadianMessage->hide();
    lblCodeUsed = new QLabel(this);
    lblCodeUsed->setWordWrap(true);
    lblCodeUsed->hide();

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(zipLabel);
    searchRow->addWidget(ZipEdit);
    searchRow->addWidget(SearchButton);
    searchRow->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {OkButton, BitBtn2, HelpButton})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(new QLabel(QStringLiteral("Areas Found:"), this));
    layout->addWidget(Grid);
    layout->addWidget(lblCodeUsed);
    layout->addWidget(lblCanadianMessage);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setTabOrder(ZipEdit, SearchButton);

    connect(SearchButton, &QPushButton::clicked, this, [this] { CallGuarded(this, [this] { SearchButtonClick(); }); });
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelpContext(kZipSearchHelpContext); });
    ShowHelpOnF1(*this, kZipSearchHelpContext);
    ZipEdit->setFocus();
}

void TZipSearchForm::SearchButtonClick()
{
    // Hidden first, so a search that fails shows no Canadian note.
    lblCanadianMessage->hide();
    // Blank or all-space input is refused before the file is opened.
    if (ZipEdit->text().trimmed().isEmpty()) {
        ShowBox(QStringLiteral("Please enter a Zip Code"), TMsgDlgType::mtCustom);
        return;
    }
    ZipToSearchFor = ZipCodeKey(ZipEdit->text());

    int found = -1;
    {
        // The block closes the file as soon as the lookup ends, before any message box.
        const std::unique_ptr<TZipCodeFile> file = OpenZipCodeFile();
        found = file->FindClosest(ZipToSearchFor, FRec);
    }
    // Only a negative result is "not found"; an unlisted code still comes back with its
    // neighbouring record in FRec.
    if (found < 0) {
        ShowBox(QStringLiteral("ZIP Code not found."), TMsgDlgType::mtInformation);
        return;
    }
    const TCities& cities = *MardoData->cities;
    const int city = cities.FindQelNum(FRec.qelCityCode);
    // The record's Qel code has no city in the loaded list. The result is cleared and OK disabled,
    // so a city from an earlier search cannot be accepted.
    if (city < 0) {
        ShowBox(QStringLiteral("Qel Closest Matching Area is not available.  Please see Options|Filter Areas menu."),
                TMsgDlgType::mtInformation);
        AreaIndex = -1;
        OkButton->setEnabled(false);
        return;
    }
    Grid->item(0, 0)->setText(cities.FullAreaName(city, false));
    Grid->item(0, 1)->setText(FRec.poCity.Text() + QStringLiteral(", ") +
                              ProperCase(MardoData->states->ExpandAbbrev(FRec.poState.Text())));
    Grid->selectRow(0);
    OkButton->setEnabled(true);
    // Focus goes to OK, ready to accept the found area.
    OkButton->setFocus();
    AreaIndex = city;
    lblCanadianMessage->setVisible(cities.CanadianCity(*cities.Rec(city)));
    const QString listed = FRec.zip.Text();
    lblCodeUsed->setText(ZipToSearchFor + QStringLiteral(" is not listed; the area shown is that of the listed code ") +
                         listed + QLatin1Char('.'));
    // Shown only when the record's code is not the key searched for.
    lblCodeUsed->setVisible(listed != ZipToSearchFor);
}

int RunZipSearch(int& AreaIndex)
{
    if (!SiblingDataAvailable(QStringLiteral("search by Zip Code"), true, false))
        return 0;
    TZipSearchForm form;
    // Any close other than OK counts as mrCancel. AreaIndex is copied back either way, so after
    // Cancel it may still hold a found city; the result tells which.
    const int result = RunModal(form) == QDialog::Accepted ? mrOk : mrCancel;
    AreaIndex = form.AreaIndex;
    return result;
}
