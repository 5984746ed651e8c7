// Every data file read at start, damaged or put in place of a file: the
// start ends with a message that names the file (or, for the averages,
// says so and goes on), and never waits for ever behind the splash. A
// named pipe in a data file's place held the start up until something
// wrote to it; each case is its own test, bounded by the time-out of the
// test run, so that one that waits is seen to fail by itself.

#include "screensfixture.h"

#include "foundation/widgets/exceptform.h"
#include "support/modaldriver.h"
#include "support/qtprinters.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>

namespace {

struct DamagedStart {
    const char* what;
    const char* file;
    // Spoils the file at Path; gives the damage the message must name.
    std::function<QString(const TestFolder& folder, const QString& path)> spoil;
    // The averages' failure is told in a box and the start goes on.
    bool starts = false;
};

void PrintTo(const DamagedStart& c, std::ostream* os)
{
    *os << c.what;
}

const QString kNoRegularFile = QStringLiteral("it is no regular file");

QString NamedPipe(const TestFolder& folder, const QString& path)
{
    folder.MakeNamedPipe(path.mid(folder.Path().size() + 1));
    return kNoRegularFile;
}

const DamagedStart kCases[] = {
    {"PipeForTheCountries", "Veriduri.cry", NamedPipe},
    {"PipeForTheStates", "VeridUri.sts", NamedPipe},
    {"PipeForTheCounties", "MARDO.CTY", NamedPipe},
    {"PipeForTheCities", "MARDO.DAT", NamedPipe},
    {"PipeForTheMinimumWages", "CityMinimumWage.txt", NamedPipe},
    {"PipeForTheNameChanges", "AreaNameUpdates.txt", NamedPipe},
    {"PipeForTheAverages", "VERIDURI.USR", NamedPipe, true},
    // The header is read first, for the data date: random bytes there were
    // taken for the data of another quarterly update.
    {"CountriesOfRandomBytes", "Veriduri.cry",
     [](const TestFolder& folder, const QString& path) {
         QRandomGenerator generator(51);
         QByteArray bytes(QFile(path).size(), '\0');
         for (char& byte : bytes)
             byte = char(generator.bounded(256));
         folder.WriteFile(path.mid(folder.Path().size() + 1), bytes);
         return QStringLiteral("its header holds no date");
     }},
    {"CountiesZeroed", "MARDO.CTY",
     [](const TestFolder& folder, const QString& path) {
         folder.WriteFile(path.mid(folder.Path().size() + 1), QByteArray(QFile(path).size(), '\0'));
         return QStringLiteral("county record 1 has no name");
     }},
    {"AMinimumWageThatIsText", "CityMinimumWage.txt",
     [](const TestFolder& folder, const QString& path) {
         QByteArray lines = TestFolder::ReadFile(path);
         const qsizetype count = lines.count('\n');
         folder.WriteFile(path.mid(folder.Path().size() + 1), lines + "101\televen\r\n");
         return QStringLiteral("line %1 holds no wage").arg(count + 1);
     }},
};

class DamagedDataFile : public ScreensFixture, public ::testing::WithParamInterface<DamagedStart> {};

TEST_P(DamagedDataFile, IsNamedAndTheStartDoesNotWait)
{
    const DamagedStart& c = GetParam();
    const QString path = folder.ProgramFolder() + QLatin1Char('/') + QString::fromLatin1(c.file);
    const QString damaged =
        QStringLiteral("The file ") + path + QStringLiteral(" is damaged: ") + c.spoil(folder, path) + QLatin1Char('.');

    QString shown;
    const QPointer<QTimer> waiting = WhenModal([&shown](QWidget* modal) {
        auto* errorForm = qobject_cast<TExceptForm*>(modal);
        if (!errorForm) {
            // Another window (the date mismatch's) is the wrong message.
            shown = QStringLiteral("the window \"%1\"").arg(modal->windowTitle());
            modal->close();
            return;
        }
        shown = errorForm->mes1->text();
        errorForm->BitBtn1->click();
    });
    EXPECT_EQ(Start(), c.starts);
    delete waiting.data();
    if (c.starts) {
        EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
        EXPECT_EQ(presenter.Messages(),
                  QStringList{QStringLiteral("Error loading User-Defined Averages.\r\n\r\n") + damaged});
    } else {
        EXPECT_EQ(shown, damaged);
        EXPECT_TRUE(presenter.Boxes().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(StartUp, DamagedDataFile, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DamagedStart>& tested) {
                             return std::string(tested.param.what);
                         });

} // namespace
