/*
 * Checks how the application exception handler presents each kind of failure. Each test installs
 * the handler in SetUp, sets the application name that the error caption is built from, and
 * removes the handler in TearDown. Handle passes one exception to HandleAppException. Meanwhile a
 * ScriptedPresenter records plain message boxes, and WhenModal catches the modal error form,
 * copies what it shows into a FormSeen, presses More and then closes the form. CallGuarded is
 * checked as the entry point that hands escaping exceptions to the installed handler.
 */
#include "foundation/myexceptions.h"
#include "foundation/widgets/apphandler.h"
#include "foundation/widgets/exceptform.h"
#include "support/modaldriver.h"
#include "support/qtprinters.h"
#include "support/scriptedpresenter.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cerrno>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace {

// What the error form showed.
struct FormSeen {
    bool shown = false;
    QString caption;
    QString message;
    QStringList details;
    // True when the details memo was hidden before More was pressed; it is read before the click
    // changes it.
    bool detailsHiddenAtFirst = false;
    // Form height read right after More, while the details are shown.
    int heightAfterDetails = 0;
};

// The outcome a case expects: no output at all, exactly one plain message box, or the modal error
// form.
enum class Route { Nothing, PlainBox, ErrorForm };

class AppHandler : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The error form caption is built from this name, as the expected "Error in ..." caption
        // shows.
        QCoreApplication::setApplicationName(QStringLiteral("Zentrimo"));
        InstallExceptHandler();
    }
    void TearDown() override { RemoveExceptHandler(); }

    FormSeen Handle(const std::exception& e)
    {
        FormSeen seen;
        // The callback runs once the form goes modal inside HandleAppException. It reads the
        // memo's visibility before clicking More, because More reveals the memo. Clicking BitBtn1
        // closes the form, which lets HandleAppException return.
        QPointer<QTimer> waiting = WhenModal([&](QWidget* modal) {
            auto* form = qobject_cast<TExceptForm*>(modal);
            ASSERT_TRUE(form);
            seen.shown = true;
            seen.caption = form->windowTitle();
            seen.message = form->mes1->text();
            seen.details = form->Memo1->toPlainText().split(QLatin1Char('\n'));
            seen.detailsHiddenAtFirst = !form->Memo1->isVisible();
            form->MoreBtn->click();
            seen.heightAfterDetails = form->height();
            form->BitBtn1->click();
        });
        // errno is zeroed so that the last detail line is always "Error: 0 - " followed by the
        // system text for code 0.
        errno = 0;
        HandleAppException(nullptr, e);
        // No form came: stop waiting for one.
        delete waiting;
        return seen;
    }
};

// Each case gets a fresh ScriptedPresenter, so the box count starts at zero. The route decides
// which of the two outputs must appear, and the other must stay empty.
TEST_F(AppHandler, RoutesEachFailureToItsPresentation)
{
    const struct {
        const char* what;
        std::shared_ptr<std::exception> error;
        Route route;
        QString shownText;
    } cases[] = {
        {"the silent abort", std::make_shared<EAbort>(), Route::Nothing, {}},
        {"a file stream failure",
         std::make_shared<EMyFileStreamError>(QStringLiteral("Error creating file: /data/x.dat")), Route::PlainBox,
         QStringLiteral("Error creating file: /data/x.dat")},
        {"a marked message", std::make_shared<Exception>(QStringLiteral("#>Disk full")), Route::PlainBox,
         QStringLiteral("Disk full")},
        {"a conversion error",
         std::make_shared<EConvertError>(QStringLiteral("'abc' is not a valid floating point value")),
         Route::ErrorForm, QStringLiteral("'abc' is not a valid floating point value")},
        {"a run-time error", std::make_shared<std::runtime_error>("vector too long"), Route::ErrorForm,
         QStringLiteral("vector too long")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPresenter boxes;
        const FormSeen form = Handle(*c.error);
        EXPECT_EQ(form.shown, c.route == Route::ErrorForm);
        // A plain-box route must give exactly one box; the error form and the silent abort give
        // none.
        EXPECT_EQ(boxes.Boxes().size(), c.route == Route::PlainBox ? 1 : 0);
        if (c.route == Route::PlainBox) {
            EXPECT_EQ(boxes.Boxes()[0].message, c.shownText);
            EXPECT_EQ(boxes.Boxes()[0].type, TMsgDlgType::mtError);
            EXPECT_EQ(boxes.Boxes()[0].buttons, TMsgDlgButtons{TMsgDlgBtn::mbOK});
        }
        if (c.route == Route::ErrorForm) {
            EXPECT_EQ(form.caption, QStringLiteral("Error in Zentrimo"));
            EXPECT_EQ(form.message, c.shownText);
            EXPECT_TRUE(form.detailsHiddenAtFirst);
            EXPECT_EQ(form.heightAfterDetails, 218);
            // The three detail lines are the exception summary, an empty line, and the errno line.
            ASSERT_EQ(form.details.size(), 3);
            EXPECT_TRUE(form.details[0].startsWith(QStringLiteral("Exception "))) << form.details[0].toStdString();
            // The summary names the test binary as the module and prints the address as eight
            // zeros.
            EXPECT_TRUE(form.details[0].contains(QStringLiteral(" in module foundation_widgets_test at 00000000. ")));
            EXPECT_TRUE(form.details[0].contains(c.shownText + QStringLiteral(". ")));
            EXPECT_EQ(form.details[1], QString());
            EXPECT_EQ(form.details[2],
                      QStringLiteral("Error: 0 - ") + QString::fromStdString(std::system_category().message(0)));
        }
    }
}

// A line break stays in the form's message but becomes a space in the details summary. A
// 400-character message gives a description cut to 254 characters.
TEST_F(AppHandler, DetailsLineHasNoLineBreaksAndAtMost254Characters)
{
    const EConvertError twoLines(QStringLiteral("first line\nsecond line"));
    const FormSeen form = Handle(twoLines);
    EXPECT_EQ(form.message, QStringLiteral("first line\nsecond line"));
    EXPECT_EQ(form.details[0], QStringLiteral("Exception EConvertError in module foundation_widgets_test at 00000000. "
                                              "first line second line. "));

    const QString longText(400, QLatin1Char('x'));
    EXPECT_EQ(ExceptionDescription(Exception(longText)).size(), 254);
}

// A call that returns normally gives true. A throwing call gives false, whether it throws a
// message exception or aborts, and only the message exception reaches a box. Once the handler is
// removed, the exception is still caught and false is returned, but no box appears, so the count
// stays at one.
TEST_F(AppHandler, GuardedCallsHandOnWhatEscapesThem)
{
    ScriptedPresenter boxes;
    EXPECT_TRUE(CallGuarded(nullptr, [] {}));
    EXPECT_FALSE(CallGuarded(nullptr, [] { throw EMyException(QStringLiteral("Cannot save the list.")); }));
    EXPECT_FALSE(CallGuarded(nullptr, [] { Abort(); }));
    EXPECT_EQ(boxes.Messages(), QStringList{QStringLiteral("Cannot save the list.")});

    // Without an installed handler nothing is shown.
    RemoveExceptHandler();
    EXPECT_FALSE(CallGuarded(nullptr, [] { throw EMyException(QStringLiteral("unseen")); }));
    EXPECT_EQ(boxes.Boxes().size(), 1);
}

} // namespace
