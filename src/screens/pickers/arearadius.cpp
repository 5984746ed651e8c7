/*
 * Lets the user choose a centre city and a radius, then lists the cities within that radius.
 * ChooseRadiusCity fills the form from the picker memory, runs it modally, and on OK returns the
 * centre index and the radius in miles and stores both back. The form keeps its miles and
 * kilometres fields in step and opens an area picker when a key or a double-click reaches the
 * read-only area field. It refuses OK until a usable city and a positive radius are set.
 * BrowseCitiesWithinRadius builds the search circle around the centre and opens the area browser
 * filtered to it.
 */
#include "arearadius.h"

#include "browseareas.h"
#include "inputarea.h"
#include "screens/shell/mainform.h"

#include "areas/cities.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "foundation/messagedialog.h"
#include "foundation/shellexec.h"
#include "foundation/textformat.h"
#include "foundation/widgets/modalwindow.h"
#include "foundation/widgets/numedit.h"
#include "foundation/widgets/helpkey.h"
#include "model/pickermemory.h"
#include "model/radiussearch.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kHelpTopic = 5250;

void ShowBox(const QString& message, TMsgDlgType type)
{
    MessageDialog(QString(), message, type, {TMsgDlgBtn::mbOK}, mrOk, 0);
}

// Whole numbers of at most four digits from 1 to max; 1,000 miles and 1,609 kilometres are about
// the same distance.
TNumEdit* RadiusEdit(double max, QWidget* parent)
{
    auto* edit = new TNumEdit(parent);
    edit->SetNumericType(TNumericType::ntGeneral);
    edit->Masks().SetPositiveMask(QStringLiteral("#,##0"));
    edit->SetDecimals(0);
    edit->SetDigits(4);
    edit->SetMin(1);
    edit->SetMax(max);
    edit->SetValidate(false);
    return edit;
}

} // namespace

TAreaRadiusForm::TAreaRadiusForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("List Cities Within a Radius of Another City"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    font.setBold(true);
    setFont(font);
    resize(468, 152);

    AreaEdit = new QLineEdit(this);
    AreaEdit->setReadOnly(true);
    MilesEdit = RadiusEdit(1000, this);
    KMEdit = RadiusEdit(1609, this);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), this);
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);
    // No button is auto-default, so OK alone is the default button.
    for (QPushButton* b : {BitBtn1, BitBtn2, HelpButton})
        b->setAutoDefault(false);
    BitBtn1->setDefault(true);

    auto* cityLabel = new QLabel(QStringLiteral("City/Areas Within Commuting Distance of This City"), this);
    cityLabel->setBuddy(AreaEdit);
    auto* radius = new QGridLayout;
    radius->addWidget(new QLabel(QStringLiteral("Enter Radius in Miles or Kilometers"), this), 0, 0, 1, 4);
    radius->addWidget(MilesEdit, 1, 0);
    radius->addWidget(new QLabel(QStringLiteral("Miles"), this), 1, 1);
    radius->addWidget(KMEdit, 1, 2);
    radius->addWidget(new QLabel(QStringLiteral("Kilometers"), this), 1, 3);
    auto* note = new QLabel(QStringLiteral("(Distance calculated is between city centers not city boundaries)"), this);
    QFont noteFont(QStringLiteral("MS Sans Serif"));
    noteFont.setPixelSize(11);
    note->setFont(noteFont);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {BitBtn1, BitBtn2, HelpButton})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cityLabel);
    layout->addWidget(AreaEdit);
    layout->addLayout(radius);
    layout->addWidget(note);
    layout->addLayout(buttons);

    connect(MilesEdit, &QLineEdit::textChanged, this, [this] { MilesEditChange(); });
    connect(KMEdit, &QLineEdit::textChanged, this, [this] { KMEditChange(); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelpContext(kHelpTopic); });
    ShowHelpOnF1(*this, kHelpTopic);
    // Keys and double-clicks on the read-only field are routed to the picker by eventFilter.
    AreaEdit->installEventFilter(this);
}

// The guard stops a ping-pong: setting the kilometre field fires KMEditChange, which would convert
// back and overwrite the miles just typed. Example: typing 10 miles sets kilometres from 16.09,
// and without the guard that change would rewrite the 10.
void TAreaRadiusForm::MilesEditChange()
{
    if (converting_)
        return;
    converting_ = true;
    KMEdit->SetValue(MilesToKilometres(LenientStrToFloat(MilesEdit->text())));
    converting_ = false;
}

void TAreaRadiusForm::KMEditChange()
{
    if (converting_)
        return;
    converting_ = true;
    MilesEdit->SetValue(KilometresToMiles(LenientStrToFloat(KMEdit->text())));
    converting_ = false;
}

// A negative index clears the field.
void TAreaRadiusForm::SetCentre(int index)
{
    fArea = index;
    AreaEdit->setText(index < 0 ? QString() : MardoData->cities->FullAreaName(index, false));
}

// Key starts the picker's search, and index and list come back through the reference arguments. A
// pick is taken only when the dialog was accepted and the record lies in range.
void TAreaRadiusForm::AreaEditKeyPress(QChar key)
{
    TCities& cities = *MardoData->cities;
    int index = -1;
    TArea* list = nullptr;
    const int picked = InputArea(key, &cities, index, list, nullptr, false, QString(), TRadiusBrowse::PickingCentre);
    if (picked != QDialog::Accepted || !list)
        return;
    const auto* chosenList = dynamic_cast<const TCities*>(list);
    if (!chosenList || index < 0 || index >= chosenList->Count())
        return;
    const TCityDataRec& city = *chosenList->Rec(index);
    // Centre is later used as an index into the main city table, so a pick from any other list, or
    // a user-defined average, is refused.
    if (city.userDef || chosenList != &cities) {
        ShowBox(QStringLiteral("User-Defined Averages are not allowed here."), TMsgDlgType::mtInformation);
        return;
    }
    // The national and state-level records carry no location of their own.
    if (!HasLocation(city)) {
        ShowBox(QStringLiteral("The location of ") + cities.FullAreaName(index, false) +
                    QStringLiteral(" is not known, so no distances can be measured from it.  Please choose a city."),
                TMsgDlgType::mtInformation);
        return;
    }
    SetCentre(index);
}

// Checks run in order (typed numbers, then area, then radius), and focus moves to the first field
// that fails.
bool TAreaRadiusForm::FormCloseQuery()
{
    // A click on OK comes after a radius field refused what was typed.
    if (!TypedNumbersAccepted(*this))
        return false;
    if (fArea < 0) {
        ShowBox(QStringLiteral("No area specified."), TMsgDlgType::mtError);
        AreaEdit->setFocus();
        return false;
    }
    // Only miles are checked, since kilometres follow miles through the guarded conversion.
    if (MilesEdit->Value() <= 0) {
        ShowBox(QStringLiteral("Radius must be a value greater than zero."), TMsgDlgType::mtError);
        MilesEdit->setFocus();
        return false;
    }
    return true;
}

// Every accept path runs the checks, and a failed check keeps the dialog open; rejecting closes it
// unchecked.
void TAreaRadiusForm::done(int result)
{
    if (result == QDialog::Accepted && !FormCloseQuery())
        return;
    QDialog::done(result);
}

// Enter moves focus to the next field and never reaches QDialog's default button handling.
void TAreaRadiusForm::keyPressEvent(QKeyEvent* event)
{
    // Enter moves to the next field instead of pressing OK.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TAreaRadiusForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == AreaEdit) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Keys with no text, such as arrows, arrive as a null QChar; keys that OpensPicker
            // turns down fall through to the read-only field.
            if (OpensPicker(key->text().isEmpty() ? QChar() : key->text().at(0))) {
                AreaEditKeyPress(key->text().at(0));
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            // A double-click opens the picker with no starting character.
            AreaEditKeyPress(QChar());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int ChooseRadiusCity(int& Centre, int& Radius)
{
    TAreaRadiusForm form;
    TAreaPickerMemory& memory = AreaPickerMemory();
    int last = -1;
    // The city is remembered by its full name; when the name no longer finds a city, fArea is left
    // as the form set it.
    if (!memory.LastRadiusCity.isEmpty() && MardoData->cities->Find(memory.LastRadiusCity, true, false, last))
        form.fArea = last;
    if (form.fArea >= 0)
        form.AreaEdit->setText(MardoData->cities->FullAreaName(form.fArea, false));
    form.MilesEdit->SetValue(memory.LastRadius);
    // Fills the kilometre field from the remembered miles.
    form.MilesEditChange();
    const int result = RunModal(form);
    if (result != QDialog::Accepted)
        return result;
    Centre = form.fArea;
    Radius = RoundHalfEven(form.MilesEdit->Value());
    // Stored by name, not index, so Find can locate the city again next time.
    memory.LastRadiusCity = MardoData->cities->FullAreaName(Centre, false);
    memory.LastRadius = Radius;
    return result;
}

// Centre is an index into the main city list, as ChooseRadiusCity returns it. The filter captures
// the city pointer and the search circle by value, so both stay usable while the browser runs.
TBrowseResult BrowseCitiesWithinRadius(int Centre, int Radius, bool TakesSelection, bool EditAve)
{
    TCities* cities = MardoData->cities.get();
    const TRadiusCircle search = RadiusSearch(*cities->Rec(Centre), Radius);
    const QString title = RadiusTitle(Radius, cities->FullAreaName(Centre, false));
    return BrowseAreas(QChar(), cities, MardoData->countries.get(), cities, nullptr, TakesSelection, EditAve,
                       TRadiusBrowse::AroundCentre,
                       [cities, search](int dataIndex, int) { return RadiusFilter(*cities, search, dataIndex); }, title);
}
