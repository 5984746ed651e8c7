/*
 * Checks that WriteInstallInfoPdf either writes a complete PDF or leaves the target as it was. It
 * first writes a report into a fresh test folder and reads it back with the pdfinfo and pdftotext
 * tools to check its title, page size and text. Then, for each target that cannot take a new file,
 * it expects EFCreateError with a message naming the target, and checks that whatever stood there
 * is unchanged.
 */
#include "comms/installinforeport.h"

#include "platform/exceptions.h"
#include "support/testfolder.h"
#include "support/tooloutput.h"
#include "support/unwritablefolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Bytes of the earlier file; after a failed write the target must still hold exactly these.
const QByteArray kOlderReport = "an older report";

} // namespace

// The support report's PDF is written whole or not at all: a place that
// cannot take it leaves what was there and says why, so that no e-mail or
// zip archive carries a report that is not one.
TEST(InstallInfoPdf, IsWrittenWholeOrNotAtAll)
{
    TestFolder folder;
    const QTextDocument document(QStringLiteral("QEL Account Number: 4711"));
    const QString written = folder.PathOf(QStringLiteral("report.pdf"));
    WriteInstallInfoPdf(document, written);
    // pdfinfo and pdftotext read the file from outside the program, so these checks pass only if a
    // readable PDF was written, not merely some bytes.
    const QString info = ToolOutput(QStringLiteral("pdfinfo"), {written});
    EXPECT_TRUE(info.contains(QStringLiteral("Ombrant Installation Information"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("612 x 792 pts"))) << info.toStdString();
    EXPECT_TRUE(ToolOutput(QStringLiteral("pdftotext"), {written, QStringLiteral("-")}).contains(QStringLiteral("4711")));

    const struct {
        const char* what;
        QString target;
        bool older; // an older file stands there
        bool unwritableFolder;
    } cases[] = {
        {"a folder stands where the file should be", folder.PathOf(QStringLiteral("a folder")), false, false},
        {"an older report in a folder that takes no new file", folder.PathOf(QStringLiteral("locked/report.pdf")), true,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The older case writes kOlderReport at "locked/report.pdf", which is the target itself.
        // The other case makes a folder at the target path, so the file cannot replace it.
        if (c.older)
            folder.WriteFile(QFileInfo(c.target).dir().dirName() + QStringLiteral("/report.pdf"), kOlderReport);
        else
            QDir().mkpath(c.target);
        // Held only while the write is tried; reset before the checks, so the next case starts
        // with a writable test folder.
        std::optional<UnwritableFolder> locked;
        if (c.unwritableFolder)
            locked.emplace(QFileInfo(c.target).absolutePath());
        try {
            WriteInstallInfoPdf(document, c.target);
            // Reached only if the write threw nothing for a target that cannot take it.
            ADD_FAILURE() << "written without a word";
        } catch (const EFCreateError& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Error creating file: ") + c.target))
                << e.Message().toStdString();
        }
        locked.reset();
        if (c.older)
            EXPECT_EQ(TestFolder::ReadFile(c.target), kOlderReport);
        else
            EXPECT_TRUE(QFileInfo(c.target).isDir());
    }
}
