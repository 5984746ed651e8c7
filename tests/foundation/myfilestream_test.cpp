/*
 * Checks TMyFileStream in two ways. The first test pins which exception class and message each
 * failing open, create, read or write raises. The second checks that a working stream reads,
 * writes, seeks, truncates and keeps its file name. Raised turns any exception into a class name
 * and message, so a table of cases can compare both.
 */
#include "foundation/myfilestream.h"
#include "support/qtprinters.h"
#include "support/testfolder.h"

#include <QDir>
#include <gtest/gtest.h>
#include <functional>

namespace {

// The table expects this remark after the message for opens that could write and for every failed
// create. Opens that only read get no remark.
const QString kRemark = QStringLiteral(".  The drive is read-only (such as a CD-ROM) or it is full.");

// Runs the action and gives the class and message of what it raised.
std::pair<std::string, QString> Raised(const std::function<void()>& action)
{
    // The specific classes are tried before Exception, which catches the rest. An action that
    // raises nothing yields the class "nothing" with an empty message.
    try {
        action();
    } catch (const EMyFileStreamError& e) {
        return {"EMyFileStreamError", e.Message()};
    } catch (const EFOpenError& e) {
        return {"EFOpenError", e.Message()};
    } catch (const EReadError& e) {
        return {"EReadError", e.Message()};
    } catch (const EWriteError& e) {
        return {"EWriteError", e.Message()};
    } catch (const Exception& e) {
        return {"Exception", e.Message()};
    }
    return {"nothing", QString()};
}

TEST(TMyFileStream, FailureMessagesNameTheFile)
{
    TestFolder folder;
    // Characters that a formatting routine would interpret stay as they are.
    const QString missing = folder.PathOf(QStringLiteral("no such %1 file ünï.dat"));
    const QString inMissingFolder = folder.PathOf(QStringLiteral("no folder/x.dat"));
    const QString existing = folder.WriteFile(QStringLiteral("ten.dat"), QByteArray(10, 'x'));
    const QString aFolder = folder.PathOf(QStringLiteral("program"));
    const QString pipe = folder.MakeNamedPipe(QStringLiteral("pipe.dat"));
    // This is the message for a path that exists but is no regular file: a folder, a named pipe or
    // a device.
    const auto damaged = [](const QString& file) {
        return QStringLiteral("The file ") + file + QStringLiteral(" is damaged: it is no regular file.");
    };

    struct Case {
        const char* what;
        std::function<void()> action;
        const char* cls;
        QString message;
    };
    // The raw modes are taken as the case names describe them. Write failures end with the
    // system's error text after two spaces.
    const Case cases[] = {
        {"open missing for reading", [&] { TMyFileStream s(missing, fmOpenRead); }, "EFOpenError",
         QStringLiteral("Error opening file: ") + missing},
        {"open missing shared", [&] { TMyFileStream s(missing, fmOpenRead | fmShareDenyNone); }, "EFOpenError",
         QStringLiteral("Error opening file: ") + missing},
        {"open missing read-write exclusive", [&] { TMyFileStream s(missing, 0x0012); }, "EFOpenError",
         QStringLiteral("Error opening file: ") + missing + kRemark},
        {"open missing for writing", [&] { TMyFileStream s(missing, fmOpenWrite); }, "EFOpenError",
         QStringLiteral("Error opening file: ") + missing + kRemark},
        // What is no regular file is no file to read, and a named pipe must
        // not hold the reader up until something writes to it.
        {"open a folder", [&] { TMyFileStream s(aFolder, fmOpenRead); }, "EFOpenError", damaged(aFolder)},
        {"open a folder to change it", [&] { TMyFileStream s(aFolder, fmOpenReadWrite); }, "EFOpenError",
         damaged(aFolder)},
        {"open a named pipe", [&] { TMyFileStream s(pipe, fmOpenRead | fmShareDenyNone); }, "EFOpenError",
         damaged(pipe)},
        {"open a named pipe to change it", [&] { TMyFileStream s(pipe, fmOpenReadWrite | fmShareExclusive); },
         "EFOpenError", damaged(pipe)},
        {"open a device", [&] { TMyFileStream s(QStringLiteral("/dev/zero"), fmOpenRead); }, "EFOpenError",
         damaged(QStringLiteral("/dev/zero"))},
        {"create in a missing folder", [&] { TMyFileStream s(inMissingFolder, fmCreate); }, "EMyFileStreamError",
         QStringLiteral("Error creating file: ") + inMissingFolder + kRemark},
        {"create exclusive in a missing folder", [&] { TMyFileStream s(inMissingFolder, 0xFF10); }, "EMyFileStreamError",
         QStringLiteral("Error creating file: ") + inMissingFolder + kRemark},
        {"create over a folder", [&] { TMyFileStream s(aFolder, 0xFF01); }, "EMyFileStreamError",
         QStringLiteral("Error creating file: ") + aFolder + kRemark},
        {"short read", [&] { TMyFileStream s(existing, fmOpenRead); char b[11]; s.ReadBuffer(b, 11); }, "EReadError",
         QStringLiteral("Error reading from the file: ") + existing},
        {"write to a read-only stream", [&] { TMyFileStream s(existing, fmOpenRead); s.WriteBuffer("ab", 2); },
         "EWriteError", QStringLiteral("Error writing to the file: ") + existing + QStringLiteral(".  Bad file descriptor")},
        {"write to a full device", [&] { TMyFileStream s(QStringLiteral("/dev/full"), fmOpenWrite); s.WriteBuffer("ab", 2); },
         "EWriteError", QStringLiteral("Error writing to the file: /dev/full.  No space left on device")},
    };
    // SCOPED_TRACE names the case in any failure. Class and message are checked separately, so
    // either mismatch shows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [cls, message] = Raised(c.action);
        EXPECT_EQ(cls, c.cls);
        EXPECT_EQ(message, c.message);
    }
}

TEST(TMyFileStream, ReadsWritesSeeksAndKeepsItsName)
{
    TestFolder folder;
    const QString name = folder.PathOf(QStringLiteral("s.dat"));
    {
        TMyFileStream s(name, fmCreate);
        EXPECT_EQ(s.FFileName, name);
        // Writing 11 bytes leaves both the size and the position at 11. Seeking to 6 and reading 5
        // bytes then gives world.
        s.WriteBuffer("hello world", 11);
        EXPECT_EQ(s.Size(), 11);
        EXPECT_EQ(s.Position(), 11);
        s.Seek(6, TSeekOrigin::soBeginning);
        char word[5];
        s.ReadBuffer(word, 5);
        EXPECT_EQ(QByteArray(word, 5), QByteArray("world"));
        // Five bytes before the end, WORLD overwrites world. SetSize(8) then cuts the file to
        // hello WO and moves the position back to 8, the new end.
        s.Seek(-5, TSeekOrigin::soEnd);
        s.WriteBuffer("WORLD", 5);
        s.SetSize(8);
        EXPECT_EQ(s.Size(), 8);
        EXPECT_EQ(s.Position(), 8);
    }
    // The file is read back only after the block ends and the stream is destroyed.
    EXPECT_EQ(TestFolder::ReadFile(name), QByteArray("hello WO"));
    {
        // Opening for writing keeps the contents; creating empties the file.
        TMyFileStream s(name, fmOpenWrite);
        EXPECT_EQ(s.Size(), 8);
    }
    {
        TMyFileStream s(name, fmCreate);
        EXPECT_EQ(s.Size(), 0);
    }
}

} // namespace
