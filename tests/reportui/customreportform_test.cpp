/*
 * These tests drive the personalize dialog TCustomReportForm and PersonalizeReport against three
 * globals: the record PersonalHeader, the file in use PersonalFileName and the flag
 * PersonalDefaultFile. Each test gets a HeaderFolder, which isolates the data folder, settings key
 * and message boxes and resets the record. Each test also gets a file chooser that returns the
 * fixture's chosen path and counts open and save requests. Tests that build the form directly call
 * StoreDataInInputFields to copy the record into the edits, then StoreFieldsInData to copy it
 * back. Tests of PersonalizeReport act from WhenModal once the dialog is modal, and queue message
 * box answers on the presenter beforehand.
 */
#include "headerfolder.h"
#include "support/modaldriver.h"
#include "support/postedevents.h"

#include "foundation/datafiles.h"
#include "report/widgets/customreportform.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Fixture that replaces the file dialog with a lambda. An empty chosen acts as a cancelled dialog,
// as the last step of the Load test shows.
class Personalize : public testing::Test {
protected:
    Personalize()
    {
        // Each call counts as a save or an open request, records the folder the dialog would start
        // in, and returns chosen as it is at the moment of the call.
        SetPersonalFileChooser([this](QWidget*, bool forSaving, const QString& folder) {
            (forSaving ? saveAsked : openAsked)++;
            folders << folder;
            return chosen;
        });
    }
    // The lambda captures this, so it must be removed before the fixture is destroyed.
    ~Personalize() override { SetPersonalFileChooser({}); }

    // The phone is written with no blanks after its digits, while the edit shows it padded to 27
    // characters (see the Load test).
    QString HeaderFile(const QString& relative, const QString& firstName)
    {
        TPersonalHeader h;
        h[pfFirstName] = firstName;
        h[pfPhone] = QStringLiteral("(555) 123-4567");
        return f.folder.WriteFile(relative, PersonalHeaderBytes(h));
    }

    HeaderFolder f;
    QString chosen;
    QStringList folders;
    int openAsked = 0;
    int saveAsked = 0;
};

TEST_F(Personalize, ShowsTheElevenFieldsWithTheMaskInPhoneAndFax)
{
    TCustomReportForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Personalize Report"));
    QStringList labels;
    for (int tag = 1; tag <= 11; ++tag) {
        // Labels are matched to tags by their order among the form's children. value returns null
        // past the end, which the assertion catches.
        const auto* label = form.findChildren<QLabel*>().value(tag - 1);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->buddy(), form.Edit(tag));
        EXPECT_EQ(form.Edit(tag)->property("tag").toInt(), tag);
        labels << label->text();
    }
    EXPECT_EQ(labels, (QStringList{"First Name:", "Last Name:", "Title:", "Company:", "Address:", "City:", "State:",
                                   "ZIP:", "Phone:", "Fax:", "E-Mail:"}));
    EXPECT_EQ(form.LoadButton->text(), QStringLiteral("&Load"));
    EXPECT_EQ(form.SaveButton->text(), QStringLiteral("&Save"));
    EXPECT_EQ(form.DefaultButton->text(), QStringLiteral("&Default"));
    EXPECT_EQ(form.ClearButton->text(), QStringLiteral("&Clear"));
    EXPECT_EQ(form.OkButton->text(), QStringLiteral("OK"));
    EXPECT_EQ(form.CancelButton->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(form.Edit(1)->maxLength(), 60);
    EXPECT_EQ(form.font().pixelSize(), 13);

    // A round trip from the empty record: phone and fax come back as the mask text, and the first
    // name stays empty.
    form.StoreDataInInputFields();
    form.StoreFieldsInData();
    EXPECT_EQ(PersonalHeader[pfPhone], PhoneMaskText);
    EXPECT_EQ(PersonalHeader[pfFax], PhoneMaskText);
    EXPECT_EQ(PersonalHeader[pfFirstName], QString());
}

TEST_F(Personalize, ATypedPhoneKeepsItsLiteralsAndBlanks)
{
    // 21 characters plus 6 blanks fill the 27-character mask width exactly, and such a fax must
    // come back unchanged.
    PersonalHeader[pfFax] = QStringLiteral("(555) 987-6543 ext 12") + QString(6, QLatin1Char(' '));
    TCustomReportForm form;
    form.StoreDataInInputFields();
    // Typing from position 0 fills the mask's digit places, so ten digits give "(555) 123-4567"
    // followed by 13 blanks.
    form.Edit(9)->setCursorPosition(0);
    QTest::keyClicks(form.Edit(9), QStringLiteral("5551234567"));
    QTest::keyClicks(form.Edit(1), QStringLiteral("Ann"));
    form.StoreFieldsInData();
    EXPECT_TRUE(form.Modified());
    EXPECT_EQ(PersonalHeader[pfPhone], QStringLiteral("(555) 123-4567") + QString(13, QLatin1Char(' ')));
    EXPECT_EQ(PersonalHeader[pfFax], QStringLiteral("(555) 987-6543 ext 12") + QString(6, QLatin1Char(' ')));
    EXPECT_EQ(PersonalHeader[pfFirstName], QStringLiteral("Ann"));
}

TEST_F(Personalize, UnchangedFieldsLeaveTheDialogUnmodified)
{
    PersonalHeader[pfFirstName] = QStringLiteral("Ann");
    // Each field is set to exactly what the edits return, so the round trip changes nothing and
    // Modified stays false.
    PersonalHeader[pfPhone] = QStringLiteral("(555) 123-4567") + QString(13, QLatin1Char(' '));
    PersonalHeader[pfFax] = PhoneMaskText;
    const TPersonalHeader before = PersonalHeader;
    TCustomReportForm form;
    form.StoreDataInInputFields();
    form.StoreFieldsInData();
    EXPECT_FALSE(form.Modified());
    EXPECT_EQ(PersonalHeader, before);
}

TEST_F(Personalize, EnterMovesToTheNextField)
{
    TCustomReportForm form;
    form.show();
    // The window must be active for setFocus and the key to reach the edit. A result of 0 shows
    // that Return did not accept the dialog.
    QApplication::setActiveWindow(&form);
    form.Edit(1)->setFocus();
    QTest::keyClick(form.Edit(1), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.Edit(2));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.result(), 0);
}

TEST_F(Personalize, AClickIntoAnEmptyPhoneFieldStartsAtTheFirstDigit)
{
    TCustomReportForm form;
    form.StoreDataInInputFields();
    form.show();
    QApplication::setActiveWindow(&form);
    QLineEdit* phone = form.Edit(9);
    // The click lands near the right edge, past the mask's digit places. Posted events are
    // delivered before typing so that whatever the click queued has run first.
    QTest::mouseClick(phone, Qt::LeftButton, {}, QPoint(phone->width() - 4, phone->height() / 2));
    DeliverPostedEvents();
    QTest::keyClicks(phone, QStringLiteral("555"));
    EXPECT_TRUE(phone->displayText().startsWith(QStringLiteral("(555)"))) << phone->displayText().toStdString();
}

TEST_F(Personalize, ClearEmptiesTheFieldsAndPutsTheMaskInPhoneAndFax)
{
    PersonalHeader[pfFirstName] = QStringLiteral("Ann");
    TCustomReportForm form;
    form.StoreDataInInputFields();
    form.ClearButton->click();
    EXPECT_TRUE(form.Modified());
    // Clear writes the record at once, as ClearedForEditing, not only the edits.
    EXPECT_EQ(PersonalHeader, TPersonalHeader::ClearedForEditing());
    EXPECT_EQ(form.Edit(1)->text(), QString());
    EXPECT_EQ(form.Edit(9)->displayText(), PhoneMaskText);
}

TEST_F(Personalize, LoadRefillsTheEditsOnlyWhenTheFileIsRead)
{
    // Three loads in turn: a good file, a 70-byte file too short to be a header, and an empty
    // choice.
    chosen = HeaderFile(QStringLiteral("ann.prf"), QStringLiteral("Ann"));
    TCustomReportForm form;
    form.StoreDataInInputFields();
    form.LoadButton->click();
    EXPECT_EQ(openAsked, 1);
    EXPECT_EQ(form.Edit(1)->text(), QStringLiteral("Ann"));
    EXPECT_EQ(form.Edit(9)->displayText(), QStringLiteral("(555) 123-4567") + QString(13, QLatin1Char(' ')));
    EXPECT_EQ(PersonalFileName, chosen);
    EXPECT_FALSE(PersonalDefaultFile);

    const QString good = chosen;
    // A failed read shows the error box and leaves both the edits and the file in use as the good
    // load set them.
    chosen = f.folder.WriteFile(QStringLiteral("short.prf"), QByteArray(70, 'x'));
    form.LoadButton->click();
    EXPECT_EQ(f.presenter.Messages(), QStringList{QStringLiteral("Error reading data from file: ") + chosen});
    EXPECT_EQ(form.Edit(1)->text(), QStringLiteral("Ann"));
    EXPECT_EQ(PersonalFileName, good);

    chosen.clear();
    form.LoadButton->click();
    EXPECT_EQ(PersonalFileName, good) << "a cancelled file dialog changes nothing";
}

TEST_F(Personalize, LoadAndSaveOpenInTheFolderLastUsed)
{
    // Without a file of the user's: the documents folder, never the program's.
    const QByteArray home = qgetenv("HOME");
    // HOME points into the test folder, so the documents folder the dialog falls back to is one
    // the test made. canonicalPath compares the two paths with symbolic links resolved.
    const QString documents = f.folder.PathOf(QStringLiteral("home/Documents"));
    QDir().mkpath(documents);
    qputenv("HOME", f.folder.PathOf(QStringLiteral("home")).toUtf8());
    TCustomReportForm form;
    chosen.clear();
    form.LoadButton->click();
    // folders[0] comes from the first chooser call, the Load made with no file of the user's in
    // use.
    EXPECT_EQ(QDir(folders.value(0)).canonicalPath(), QDir(documents).canonicalPath());

    // The header file in use names the folder at the next start.
    PersonalFileName = HeaderFile(QStringLiteral("headers/kept.prf"), QStringLiteral("Kept"));
    // With the flag false the file in use counts as the user's, so Save starts in its folder
    // (folders[1]).
    PersonalDefaultFile = false;
    form.SaveButton->click();
    EXPECT_EQ(folders.value(1), f.folder.PathOf(QStringLiteral("headers")));

    // A file chosen in the dialog names it from then on.
    chosen = HeaderFile(QStringLiteral("elsewhere/ann.prf"), QStringLiteral("Ann"));
    form.LoadButton->click();
    // The file in use goes back to the program's file. The cancelled Save (folders[3]) still
    // starts where the Load (folders[2]) picked its file.
    PersonalFileName = DataPath(DefaultPersonalFileName);
    chosen.clear();
    form.SaveButton->click();
    EXPECT_EQ(folders.value(3), f.folder.PathOf(QStringLiteral("elsewhere")));
    // Restores HOME for the tests that follow.
    qputenv("HOME", home);
}

TEST_F(Personalize, DefaultLoadsTheProgramsOwnFile)
{
    // The program's own file is written under program/. Default reads it without the chooser, so
    // openAsked stays 0, and sets the default flag.
    HeaderFile(QStringLiteral("program/QEL.PRF"), QStringLiteral("Default"));
    PersonalDefaultFile = false;
    TCustomReportForm form;
    form.DefaultButton->click();
    EXPECT_EQ(openAsked, 0);
    EXPECT_EQ(form.Edit(1)->text(), QStringLiteral("Default"));
    EXPECT_TRUE(PersonalDefaultFile);
    EXPECT_EQ(PersonalFileName, DataPath(QStringLiteral("QEL.PRF")));
}

TEST_F(Personalize, SaveWritesWhatTheEditsHold)
{
    chosen = f.folder.PathOf(QStringLiteral("mine.prf"));
    TCustomReportForm form;
    form.StoreDataInInputFields();
    QTest::keyClicks(form.Edit(4), QStringLiteral("Acme"));
    form.SaveButton->click();
    // The saved file is parsed back rather than compared byte for byte. The phone, never touched
    // in the edit, is saved as the mask text.
    const std::optional<TPersonalHeader> saved = PersonalHeaderFromBytes(TestFolder::ReadFile(chosen));
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)[pfCompany], QStringLiteral("Acme"));
    EXPECT_EQ((*saved)[pfPhone], PhoneMaskText);
    EXPECT_EQ(PersonalFileName, chosen);
    // Saving also leaves a backup copy under the backup folder of the data path.
    EXPECT_TRUE(QFileInfo::exists(f.BackupOf(QStringLiteral("mine.prf"))));

    // A name of QEL.PRF is refused with a box before anything is written.
    chosen = f.folder.PathOf(QStringLiteral("QEL.PRF"));
    form.SaveButton->click();
    EXPECT_EQ(f.presenter.Messages(), QStringList{QStringLiteral("QEL.PRF is a read-only file.")});
    EXPECT_FALSE(QFileInfo::exists(chosen));
}

TEST_F(Personalize, OkAfterAChangeOffersToSaveItToAFile)
{
    chosen = f.folder.PathOf(QStringLiteral("asked.prf"));
    // No runs before Yes because saveAsked is not reset inside the loop: it is 0 after the No pass
    // and 1 after the Yes pass.
    for (const int answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer);
        PersonalHeader = TPersonalHeader::Empty();
        PersonalDefaultFile = true;
        // Queued for the save question that OK raises after the typed change.
        f.presenter.Answer(answer);
        WhenModal<TCustomReportForm>([](TCustomReportForm* form) {
            QTest::keyClicks(form->Edit(2), QStringLiteral("Lee"));
            form->OkButton->click();
        });
        PersonalizeReport();
        EXPECT_EQ(f.presenter.Boxes().last().message, QStringLiteral("Would you like to save changes to a file?"));
        EXPECT_EQ(f.presenter.Boxes().last().type, TMsgDlgType::mtConfirmation);
        EXPECT_EQ(PersonalHeader[pfLastName], QStringLiteral("Lee"));
        // Either answer keeps the change in the record and clears the default flag.
        EXPECT_FALSE(PersonalDefaultFile);
        EXPECT_EQ(QFileInfo::exists(chosen), answer == mrYes);
        EXPECT_EQ(saveAsked, answer == mrYes ? 1 : 0);
    }
    // Only the Yes pass wrote the file, and it holds the typed last name.
    EXPECT_EQ(PersonalHeaderFromBytes(TestFolder::ReadFile(chosen))->fields[pfLastName], QStringLiteral("Lee"));
}

TEST_F(Personalize, OkWithoutAChangeAsksNothing)
{
    WhenModal<TCustomReportForm>([](TCustomReportForm* form) { form->OkButton->click(); });
    PersonalizeReport();
    // With no change there is no save question, and the default flag stays as the fixture set it.
    EXPECT_TRUE(f.presenter.Boxes().isEmpty());
    EXPECT_TRUE(PersonalDefaultFile);
    EXPECT_EQ(PersonalHeader[pfPhone], PhoneMaskText) << "phone and fax are normalized on opening";
}

// A phone read from a file holds no blanks after its digits; the edit shows
// them. Neither Load nor Save is a change of the user's.
TEST_F(Personalize, LoadOrSaveThenOkWithoutAnEditAsksNothing)
{
    // Two passes, one clicking Load and the other Save, each followed by OK. Each pass first
    // reloads the file so the phone again has no trailing blanks.
    chosen = HeaderFile(QStringLiteral("ann.prf"), QStringLiteral("Ann"));
    const struct {
        const char* what;
        // A pointer to the form's button member, applied to the live form with ->*.
        QPushButton* TCustomReportForm::*button;
    } cases[] = {
        {"load", &TCustomReportForm::LoadButton},
        {"save", &TCustomReportForm::SaveButton},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(LoadPersonalFile(chosen));
        ASSERT_EQ(PersonalHeader[pfPhone], QStringLiteral("(555) 123-4567"));
        // Clears the presenter so the check below sees only the boxes of this pass.
        f.presenter.Clear();
        WhenModal<TCustomReportForm>([&c](TCustomReportForm* form) {
            (form->*c.button)->click();
            form->OkButton->click();
        });
        PersonalizeReport();
        EXPECT_TRUE(f.presenter.Boxes().isEmpty()) << f.presenter.Messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(PersonalHeader[pfFirstName], QStringLiteral("Ann"));
    }
}

// The header file holds 8-bit text: OK names what it cannot hold instead of
// keeping "?" in its place.
TEST_F(Personalize, OkRefusesCharactersTheFileCannotHold)
{
    PersonalHeader[pfLastName] = QStringLiteral("Smith");
    // The first OK is refused and the dialog stays open. The second OK, whose ü fits the file's
    // 8-bit text, goes on to the save question.
    WhenModal<TCustomReportForm>([](TCustomReportForm* form) {
        form->Edit(6)->setText(QStringLiteral("Müller Łódź 東京"));
        form->OkButton->click();
        EXPECT_TRUE(form->isVisible()) << "the dialog stays open";
        EXPECT_EQ(form->focusWidget(), form->Edit(6));
        form->Edit(6)->setText(QStringLiteral("Müller Lodz"));
        form->OkButton->click();
    });
    // Answers are given in the order the boxes appear: OK for the warning, then No for the save
    // question.
    f.presenter.Answer(mrOk);
    f.presenter.Answer(mrNo);
    PersonalizeReport();
    ASSERT_EQ(f.presenter.Boxes().size(), 2);
    // The message lists only the characters that do not fit, separated by blanks; ü is not among
    // them.
    EXPECT_EQ(f.presenter.Boxes()[0].message,
              QStringLiteral("The field \"City\" holds characters that personal report files cannot hold: Ł ź 東 京"
                             "\r\rPlease replace them."));
    EXPECT_EQ(f.presenter.Boxes()[0].type, TMsgDlgType::mtWarning);
    EXPECT_EQ(f.presenter.Boxes()[1].message, QStringLiteral("Would you like to save changes to a file?"));
    EXPECT_EQ(PersonalHeader[pfCity], QStringLiteral("Müller Lodz"));

    // Save refuses them too, before a file is chosen.
    chosen = f.folder.PathOf(QStringLiteral("never.prf"));
    // A form built outside PersonalizeReport checks Save. The character check runs before the
    // chooser, so saveAsked stays 0 and no file is made.
    TCustomReportForm form;
    form.StoreDataInInputFields();
    form.Edit(1)->setText(QStringLiteral("Łukasz"));
    form.SaveButton->click();
    EXPECT_EQ(saveAsked, 0);
    EXPECT_FALSE(QFileInfo::exists(chosen));
    EXPECT_TRUE(f.presenter.Messages().last().startsWith(QStringLiteral("The field \"First Name\" holds")));
}

// Load, Default and Clear act on the record and the file in use at once;
// Cancel puts back the header, the default flag and the file in use as they
// were when the dialog opened, so the next print shows the header from
// before and the setting names its file.
TEST_F(Personalize, CancelRestoresTheHeaderAndTheFileInUse)
{
    // Three files: the one in use when the dialog opens, one to load, and the program's own file
    // for Default.
    const QString before = HeaderFile(QStringLiteral("ann.prf"), QStringLiteral("Ann"));
    const QString loaded = HeaderFile(QStringLiteral("bob.prf"), QStringLiteral("Bob"));
    HeaderFile(QStringLiteral("program/QEL.PRF"), QStringLiteral("Default"));
    const struct {
        const char* what;
        QPushButton* TCustomReportForm::*button;
        QString chosen;
    } cases[] = {
        {"load", &TCustomReportForm::LoadButton, loaded},
        {"default", &TCustomReportForm::DefaultButton, {}},
        {"clear", &TCustomReportForm::ClearButton, {}},
        {"save", &TCustomReportForm::SaveButton, f.folder.PathOf(QStringLiteral("saved.prf"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(LoadPersonalFile(before));
        // Normalized as the dialog does on opening, so opened matches the record the dialog starts
        // from.
        NormalizePhoneFields(PersonalHeader);
        const TPersonalHeader opened = PersonalHeader;
        ASSERT_FALSE(PersonalDefaultFile);
        // Default and Clear need no chooser; Load and Save get a real file name.
        chosen = c.chosen;
        f.presenter.Clear();
        WhenModal<TCustomReportForm>(
            [&](TCustomReportForm* form) {
                QTest::keyClicks(form->Edit(2), QStringLiteral("Lee"));
                QTest::mouseClick(form->*c.button, Qt::LeftButton);
                // Each button changes the record or the file in use before Cancel is clicked, so
                // the checks after the dialog show a restore rather than an untouched state.
                EXPECT_TRUE(PersonalHeader != opened || PersonalFileName != before) << "the button acts at once";
                QTest::mouseClick(form->CancelButton, Qt::LeftButton);
            },
            TModalEnd::MustClose);
        PersonalizeReport();
        EXPECT_EQ(PersonalHeader.fields, opened.fields);
        EXPECT_FALSE(PersonalDefaultFile);
        EXPECT_EQ(PersonalFileName, before);
        // Cancel raises no box, not even the save question.
        EXPECT_TRUE(f.presenter.Boxes().isEmpty()) << f.presenter.Messages().join(QLatin1Char('|')).toStdString();
    }
    // What the next print shows.
    EXPECT_EQ(PersonalHeaderVariable(201, QString()).text, QStringLiteral("Ann"));
}

// A change saved to a file is saved: OK asks no more whether to save it,
// and opens no second Save dialog; a change after the save is asked about.
TEST_F(Personalize, SaveThenOkAsksNothingMore)
{
    const struct {
        const char* what;
        bool clear;
        bool typedAfterSaving;
    } cases[] = {
        {"typed, saved", false, false},
        {"cleared, saved", true, false},
        {"typed, saved, typed", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty record on the program's file, with saveAsked reset, so
        // counts and flags come from this case alone.
        PersonalHeader = TPersonalHeader::Empty();
        PersonalDefaultFile = true;
        PersonalFileName = DefaultPersonalFileName;
        saveAsked = 0;
        chosen = f.folder.PathOf(QStringLiteral("mine.prf"));
        f.presenter.Clear();
        // The No answer is used only if the save question appears, which happens only in the case
        // that types after saving.
        f.presenter.Answer(mrNo);
        WhenModal<TCustomReportForm>(
            [&c](TCustomReportForm* form) {
                if (c.clear)
                    QTest::mouseClick(form->ClearButton, Qt::LeftButton);
                QTest::keyClicks(form->Edit(2), QStringLiteral("Lee"));
                QTest::mouseClick(form->SaveButton, Qt::LeftButton);
                if (c.typedAfterSaving)
                    QTest::keyClicks(form->Edit(3), QStringLiteral("Analyst"));
                QTest::mouseClick(form->OkButton, Qt::LeftButton);
            },
            TModalEnd::MustClose);
        PersonalizeReport();
        EXPECT_EQ(f.presenter.Messages(), c.typedAfterSaving
                                              ? QStringList{QStringLiteral("Would you like to save changes to a file?")}
                                              : QStringList());
        // Exactly one Save dialog is opened, by the Save button; OK opens no second one.
        EXPECT_EQ(saveAsked, 1);
        EXPECT_EQ(PersonalHeader[pfLastName], QStringLiteral("Lee"));
        EXPECT_EQ(PersonalFileName, chosen);
        EXPECT_FALSE(PersonalDefaultFile);
    }
}

// A tab, line end or other control character pasted into a field is
// stored as the blank print shows in its place.
TEST_F(Personalize, PastedControlCharactersAreStoredAsBlanks)
{
    WhenModal<TCustomReportForm>([](TCustomReportForm* form) {
        // \x01 and \x7F end their literals so the hex escapes do not swallow the letters that
        // follow.
        QGuiApplication::clipboard()->setText(QStringLiteral("Acme\tPay\x01" "Co\x7F"));
        form->Edit(4)->setFocus();
        QTest::keyClick(form->Edit(4), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(form->Edit(4)->text(), QStringLiteral("Acme\tPay\x01" "Co\x7F")) << "the edit takes the paste";
        form->OkButton->click();
    });
    f.presenter.Answer(mrNo);
    PersonalizeReport();
    // The tab, \x01 and \x7F each become one blank, so 12 characters go in and 12 come out, the
    // last of them a blank.
    EXPECT_EQ(PersonalHeader[pfCompany], QStringLiteral("Acme Pay Co "));
}

} // namespace
