/*
 * Checks that MessageDialog and MessageDialogCaptions hand the box they build to the installed
 * presenter. A ScriptedPresenter answers each box and keeps every request, so the tests read back
 * the caption, text, buttons, captions, default and help context. The last test pins the modal
 * result number of each button.
 */
#include "foundation/messagedialog.h"
#include "support/qtprinters.h"
#include "support/scriptedpresenter.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageDialog, PassesCaptionButtonsDefaultAndHelp)
{
    ScriptedPresenter boxes;
    // The scripted answer is what MessageDialog must return.
    boxes.Answer(mrNo);
    EXPECT_EQ(MessageDialog(QStringLiteral("Zentrimo"), QStringLiteral("Save?"), TMsgDlgType::mtConfirmation,
                            {TMsgDlgBtn::mbNo, TMsgDlgBtn::mbYes}, mrNo, 42),
              mrNo);
    const MessageBoxRequest& box = boxes.Boxes().at(0);
    EXPECT_EQ(box.caption, QStringLiteral("Zentrimo"));
    EXPECT_EQ(box.message, QStringLiteral("Save?"));
    // Buttons form a set, so the order they were passed in does not count, and the captions come
    // out Yes before No whatever that order was.
    EXPECT_EQ(box.buttons, TMsgDlgButtons({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}));
    EXPECT_EQ(box.buttonCaptions, QStringList({QStringLiteral("&Yes"), QStringLiteral("&No")}));
    EXPECT_EQ(box.defaultResult, mrNo);
    EXPECT_EQ(box.helpContext, 42);
    EXPECT_FALSE(box.centredOnScreen);

    // A default that matches no button makes no button the default.
    MessageDialog(QString(), QStringLiteral("x"), TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, mrCancel, 0);
    // mrCancel names no button of {mbOK}, so the request carries mrNone. An empty caption takes
    // the type's name, here Warning.
    EXPECT_EQ(boxes.Boxes().at(1).defaultResult, mrNone);
    EXPECT_EQ(boxes.Boxes().at(1).caption, QStringLiteral("Warning"));
}

TEST(MessageDialogCaptions, RenamesButtonsByTheirFirstEntry)
{
    ScriptedPresenter boxes;
    // The two given captions replace those of the first two buttons in order, Yes then No, while
    // Cancel keeps its own. Unlike MessageDialog, this variant asks for a box centred on the
    // screen.
    MessageDialogCaptions(QStringLiteral("File exists"), QStringLiteral("Overwrite or append?"),
                          TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}, 0,
                          mrYes, {QStringLiteral("Overwrite"), QStringLiteral("Append")});
    const MessageBoxRequest& box = boxes.Boxes().at(0);
    EXPECT_EQ(box.buttonCaptions, QStringList({QStringLiteral("Overwrite"), QStringLiteral("Append"), QStringLiteral("Cancel")}));
    EXPECT_TRUE(box.centredOnScreen);
    EXPECT_EQ(box.defaultResult, mrYes);
}

TEST(ModalResults, HaveTheirFixedValues)
{
    const std::pair<TMsgDlgBtn, int> results[] = {
        {TMsgDlgBtn::mbOK, 1},  {TMsgDlgBtn::mbCancel, 2}, {TMsgDlgBtn::mbAbort, 3},    {TMsgDlgBtn::mbRetry, 4},
        {TMsgDlgBtn::mbIgnore, 5}, {TMsgDlgBtn::mbYes, 6}, {TMsgDlgBtn::mbNo, 7},       {TMsgDlgBtn::mbAll, 8},
        {TMsgDlgBtn::mbNoToAll, 9}, {TMsgDlgBtn::mbYesToAll, 10}, {TMsgDlgBtn::mbClose, 11},
    };
    for (const auto& [button, result] : results)
        EXPECT_EQ(ModalResultOf(button), result);
}

} // namespace
