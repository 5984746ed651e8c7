// Every file the program writes is whole or untouched: on a disk with no
// room left, or in a folder that takes no new file, a save is refused, the
// file that was there stays byte for byte (a new one is not made), and the
// box says why in the system's words. With room again, the next save goes
// through and nothing of the refused one comes back.

#include "screensfixture.h"

#include "areas/cities.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "areas/useraves.h"
#include "comms/widgets/emailform.h"
#include "comms/widgets/reportemailform.h"
#include "foundation/datafiles.h"
#include "platform/pathcase.h"
#include "platform/registry.h"
#include "platform/userfolders.h"
#include "report/personalheader.h"
#include "support/environmentvalue.h"
#include "support/modaldriver.h"
#include "support/qtprinters.h"
#include "support/smalldisk.h"
#include "support/unwritablefolder.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <iostream>
#include <optional>

namespace {

// The folder of a test's small disk, made empty before the disk is put there.
QString EmptyFolder(const QString& path)
{
    QDir().mkpath(path);
    return path;
}

// What stands in a row's way while the user acts.
enum class TObstacle {
    None,
    // The disk with 8 KB free: room for a copy of the averages store, not
    // for the copy and a new record.
    EightKilobytesFree,
    FullDisk,
    UnwritableFolder,
};

class WrittenFiles : public ScreensFixture {
protected:
    WrittenFiles() : disk(EmptyFolder(folder.PathOf(QStringLiteral("small"))))
    {
        // The program folder and the settings folder on the small disk.
        for (const QString& name : QDir(folder.ProgramFolder()).entryList(QDir::Files))
            QFile::copy(folder.ProgramFolder() + QLatin1Char('/') + name, Small(name));
        SetDataPathFolder(disk.Folder());
        QDir().mkpath(Small(QStringLiteral("config")));
        Registry::SetFolder(Small(QStringLiteral("config")));
        ClearPathCaseCache();
        QDir().mkpath(folder.PathOf(QStringLiteral("locked")));
        // The header is saved at exit, as the program's units do.
        RegisterSettingsSaveFunc(SavePersonalFileSetting);
    }
    ~WrittenFiles() override { ResetPersonalHeader(); }

    QString Small(const QString& name) const { return disk.Folder() + QLatin1Char('/') + name; }
    QString Locked(const QString& name) const { return folder.PathOf(QStringLiteral("locked/")) + name; }

    // Runs Act with Obstacle in the way, then gives the room back.
    void With(TObstacle obstacle, const std::function<void()>& act)
    {
        std::optional<UnwritableFolder> locked;
        switch (obstacle) {
        case TObstacle::None: break;
        case TObstacle::EightKilobytesFree: disk.LeaveRoom(8 * 1024); break;
        case TObstacle::FullDisk: disk.LeaveRoom(0); break;
        case TObstacle::UnwritableFolder: locked.emplace(folder.PathOf(QStringLiteral("locked"))); break;
        }
        act();
        locked.reset();
        disk.Free();
    }

    // An average of one city of the sample data, as the editor saves it.
    void AddAverage(const QString& name, int city)
    {
        TAveAreaLists areas;
        areas[agCities] << TAveArea{MardoData->cities->FullAreaName(city, false), city};
        int idx = -1;
        try {
            MardoData->userAves->AddNewAverage(name, areas, idx);
        } catch (const Exception&) {
            // Shown already; the editor goes on.
        }
    }
    QStringList Averages() const
    {
        QStringList names;
        for (int i = 0; i < MardoData->userAves->Count(); ++i)
            names << MardoData->userAves->Rec(i)->city.Text();
        return names;
    }

    // File, Export to PDF of one report, saved as Target in the dialog
    // (replacing a file that is there when the dialog asks).
    void ExportAs(const QString& target)
    {
        const QString report = UserTempFolder() + QStringLiteral("ZDComparisonList.pdf");
        QFile::remove(report);
        QFile::copy(QStringLiteral(ZENTRIMO_SAMPLE_DIR "/ZDMethodUS.pdf"), report);
        QList<bool> ticks{true};
        const TReportEmailSetup setup{QStringLiteral("E-Mail Comparison List"),
                                      {{QStringLiteral("cbAttachment1"), QStringLiteral("Salary Comparison Table")}},
                                      &ticks};
        WhenModal<TfrmBaseEmail>([target](TfrmBaseEmail* exportForm) {
            WhenModal<QFileDialog>([target](QFileDialog* dialog) {
                WhenModal<QMessageBox>([](QMessageBox* replace) { replace->button(QMessageBox::Yes)->click(); });
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(target);
                static_cast<QDialog*>(dialog)->accept();
            });
            exportForm->btnSendEmail->click();
            exportForm->btnClose->click();
        });
        SendOrExportReports({report}, ReportEmailFormClass(setup), true, true);
    }

    EnvironmentValue dataHome{"XDG_DATA_HOME", QFile::encodeName(folder.PathOf(QStringLiteral("data")))};
    SmallDisk disk;
};

TEST_F(WrittenFiles, AreWholeOrUntouchedAndARefusalSaysWhy)
{
    StartAndShow();
    const QString usr = Small(QStringLiteral("VERIDURI.USR"));
    const QString newHeader = Small(QStringLiteral("new.prf"));
    const QString oldHeader = Small(QStringLiteral("old.prf"));
    const QString lockedHeader = Locked(QStringLiteral("old.prf"));
    const QString exported = Small(QStringLiteral("export.pdf"));
    const QString settings = Small(QStringLiteral("config/current-user.ini"));
    TPersonalHeader older;
    older.Set(pfFirstName, QStringLiteral("Older"));
    folder.WriteFile(QStringLiteral("small/old.prf"), PersonalHeaderBytes(older));
    folder.WriteFile(QStringLiteral("locked/old.prf"), PersonalHeaderBytes(older));
    folder.WriteFile(QStringLiteral("small/export.pdf"), "an older export");
    PersonalHeader.Set(pfFirstName, QStringLiteral("Newer"));
    const QString reason = disk.Reason();

    const struct {
        const char* what;
        TObstacle obstacle;
        QString file;
        std::function<void()> act;
        QStringList messages;
        bool written;           // else the file stays as it was, byte for byte
        bool needsOwnFileSystem; // the disk must be a file system of its own
    } rows[] = {
        {"the first average, with room", TObstacle::None, usr, [this] { AddAverage(QStringLiteral("First"), 0); },
         {}, true, true},
        {"a second average, with 8 KB free", TObstacle::EightKilobytesFree, usr,
         [this] { AddAverage(QStringLiteral("Second"), 1); },
         {QStringLiteral("Error writing to the file: ") + usr + QStringLiteral(".  ") + reason +
          QStringLiteral("\r\n\r\nError saving Average to disk.")},
         false, true},
        {"a third average, with room again", TObstacle::None, usr, [this] { AddAverage(QStringLiteral("Third"), 2); },
         {}, true, true},
        {"the program started again", TObstacle::None, usr,
         [this] {
             ASSERT_TRUE(form->close());
             form.reset();
             StartAndShow();
             EXPECT_EQ(Averages(), QStringList({QStringLiteral("First"), QStringLiteral("Third")}));
         },
         {}, false, true},
        {"a new header file on a full disk", TObstacle::FullDisk, newHeader,
         [newHeader] { SavePersonalFileAs(newHeader); },
         {QStringLiteral("Error creating file: ") + newHeader + QStringLiteral(".  ") + reason}, false, false},
        {"a header file over an older one on a full disk", TObstacle::FullDisk, oldHeader,
         [oldHeader] { SavePersonalFileAs(oldHeader); },
         {QStringLiteral("Error creating file: ") + oldHeader + QStringLiteral(".  ") + reason}, false, false},
        {"a header file over an older one in a folder that takes no file", TObstacle::UnwritableFolder, lockedHeader,
         [lockedHeader] { SavePersonalFileAs(lockedHeader); },
         {QStringLiteral("Error creating file: ") + lockedHeader + QStringLiteral(".  Permission denied")}, false,
         false},
        {"a new header file with room", TObstacle::None, newHeader, [newHeader] { SavePersonalFileAs(newHeader); }, {},
         true, false},
        {"an export over an older file on a full disk", TObstacle::FullDisk, exported,
         [this, exported] { ExportAs(exported); },
         {QStringLiteral("An error occurred exporting ") + exported + QStringLiteral("\r\rError creating file: ") +
          exported + QStringLiteral(".  ") + reason},
         false, false},
        {"the settings at exit on a full disk", TObstacle::FullDisk, settings,
         [this] {
             // A failure shown in any window of its own is no box that says
             // what happened to the settings.
             const QPointer<QTimer> other = WhenModal<QDialog>([](QDialog* shown) {
                 ADD_FAILURE() << "a window: " << shown->windowTitle().toStdString();
                 shown->reject();
             });
             EXPECT_TRUE(form->close()) << "the program closes all the same";
             delete other.data();
         },
         {QStringLiteral("The settings of this session were not saved in ") + settings + QStringLiteral(".  ") +
          reason + QStringLiteral(".")},
         false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.needsOwnFileSystem && !disk.Mounted()) {
            // Under a file-size limit instead of a small file system the
            // copy of the store always fits, and the row shows nothing.
            std::cout << "skipped without a file system of its own: " << row.what << std::endl;
            continue;
        }
        const bool existed = QFileInfo::exists(row.file);
        const QByteArray before = TestFolder::ReadFile(row.file);
        const QStringList filesBefore = QDir(QFileInfo(row.file).absolutePath()).entryList(QDir::Files | QDir::Hidden);
        presenter.Clear();
        With(row.obstacle, row.act);
        Settle();
        EXPECT_EQ(presenter.Messages(), row.messages);
        if (row.written) {
            EXPECT_NE(TestFolder::ReadFile(row.file), before);
            continue;
        }
        EXPECT_EQ(QFileInfo::exists(row.file), existed);
        EXPECT_TRUE(TestFolder::ReadFile(row.file) == before) << "the file changed";
        QStringList filesAfter = QDir(QFileInfo(row.file).absolutePath()).entryList(QDir::Files | QDir::Hidden);
        // The copy of the store is kept where there is room for it.
        if (row.file == usr && !filesBefore.contains(QStringLiteral("VERIDURIUSR.BAK")))
            filesAfter.removeAll(QStringLiteral("VERIDURIUSR.BAK"));
        EXPECT_EQ(filesAfter, filesBefore) << "nothing is left beside it";
    }
    EXPECT_EQ(PersonalFileName, newHeader);
}

} // namespace
