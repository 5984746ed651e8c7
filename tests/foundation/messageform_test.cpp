/*
 * Drives the real message form through the widget presenter. Each test installs a
 * WidgetMessagePresenter, acts on the modal form from WhenModal with keys or clicks, then checks
 * what MessageDialog returned and what the form showed. The last test builds a form directly and
 * measures its message label to check how it sizes one sentence.
 */
#include "foundation/shellexec.h"
#include "foundation/widgets/messageform.h"
#include "support/modaldriver.h"
#include "support/qtprinters.h"
#include "support/testfolder.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

class MessageForm : public ::testing::Test {
protected:
    // SetUp and TearDown pair up so the presenter, a fixture member, is never left installed once
    // the fixture is gone.
    void SetUp() override { SetMessagePresenter(&presenter); }
    void TearDown() override { SetMessagePresenter(nullptr); }
    WidgetMessagePresenter presenter;
};

// Gives the button captions in the order the form's Buttons list holds them.
QStringList CaptionsOf(const TMessageForm* form)
{
    QStringList captions;
    for (const QPushButton* button : form->Buttons())
        captions << button->text();
    return captions;
}

TEST_F(MessageForm, EnterPressesTheDefaultButton)
{
    QString defaultCaption;
    QString title;
    // Runs once the form is modal: it reads the title and the default button before Return closes
    // the form.
    WhenModal([&](QWidget* modal) {
        auto* form = qobject_cast<TMessageForm*>(modal);
        ASSERT_TRUE(form);
        title = form->windowTitle();
        defaultCaption = form->DefaultButton() ? form->DefaultButton()->text() : QString();
        QTest::keyClick(form, Qt::Key_Return);
    });
    EXPECT_EQ(MessageDialog(QStringLiteral("Confirm"), QStringLiteral("Replace it?"), TMsgDlgType::mtConfirmation,
                            {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, mrNo, 0),
              mrNo);
    // The default result mrNo makes No the default button, so Return answers mrNo.
    EXPECT_EQ(defaultCaption, QStringLiteral("&No"));
    EXPECT_EQ(title, QStringLiteral("Confirm"));
}

TEST_F(MessageForm, RenamedButtonsAndEscape)
{
    const struct {
        TMsgDlgButtons buttons;
        QStringList captions;
        QStringList shown;
        int escapeResult;
    } cases[] = {
        {{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel},
         {QStringLiteral("Overwrite"), QStringLiteral("Append")},
         {QStringLiteral("Overwrite"), QStringLiteral("Append"), QStringLiteral("Cancel")},
         mrCancel},
        {{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, {}, {QStringLiteral("&Yes"), QStringLiteral("&No")}, mrNo},
        {{TMsgDlgBtn::mbOK}, {}, {QStringLiteral("OK")}, mrOk},
        {{TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbRetry}, {}, {QStringLiteral("&Abort"), QStringLiteral("&Retry")}, mrCancel},
    };
    // The table expects Escape to give mrCancel where Cancel is a button, mrNo for Yes and No, and
    // mrOk for OK alone. Abort with Retry still gives mrCancel.
    for (const auto& c : cases) {
        QStringList shown;
        WhenModal([&](QWidget* modal) {
            shown = CaptionsOf(qobject_cast<TMessageForm*>(modal));
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        EXPECT_EQ(MessageDialogCaptions(QString(), QStringLiteral("File exists."), TMsgDlgType::mtWarning, c.buttons, 0,
                                        mrNone, c.captions),
                  c.escapeResult);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(MessageForm, HelpShowsTheTopicAndKeepsTheBoxOpen)
{
    TestFolder folder;
    // This is the page for help context 5015, and the test expects the form to open exactly this
    // file.
    const QString page = folder.WriteFile(QStringLiteral("program/help/5015.html"), "<html></html>");
    QList<QUrl> opened;
    // The opener records each URL instead of opening it and reports success. It is reset once the
    // dialog has returned.
    SetUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    bool stillOpen = false;
    WhenModal([&](QWidget* modal) {
        auto* form = qobject_cast<TMessageForm*>(modal);
        // Help is the last button, after OK. Its click must not close the form, and the visibility
        // is read before OK closes it.
        form->Buttons().last()->click(); // Help
        stillOpen = form->isVisible();
        form->Buttons().first()->click(); // OK
    });
    EXPECT_EQ(MessageDialog(QString(), QStringLiteral("Read the help."), TMsgDlgType::mtInformation,
                            {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbHelp}, mrOk, 5015),
              mrOk);
    SetUrlOpener({});
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(page)});
}

TEST_F(MessageForm, OneSentenceKeepsToOneOrTwoLines)
{
    const struct {
        QString message;
        int minWidth;
        int maxLines;
    } cases[] = {
        // About 450 pixels of text before the first wrap.
        {QStringLiteral("Immigration Analysis data is only available for U.S. cities. Please change the destination "
                        "city to a U.S. city."),
         400, 2},
        // A short message stays as narrow as its text.
        {QStringLiteral("Disk full"), 0, 1},
    };
    // The label named Message is measured after show(). Its width must stay at most 460 pixels,
    // and its height for that width at most maxLines line spacings plus half a line of slack.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        TMessageForm form({QString(), c.message, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, {}, mrOk, 0});
        form.show();
        auto* text = form.findChild<QLabel*>(QStringLiteral("Message"));
        ASSERT_NE(text, nullptr);
        EXPECT_GE(text->width(), c.minWidth);
        EXPECT_LE(text->width(), 460);
        const int lineHeight = text->fontMetrics().lineSpacing();
        EXPECT_LE(text->heightForWidth(text->width()), c.maxLines * lineHeight + lineHeight / 2) << text->width();
    }
}

} // namespace
