/*
 * Locates and loads the prevailing-wage data into the one session that PrevWageSession() returns.
 * It finds two folders: a library folder whose sub/ or pl/ subfolder holds the wage, area, SOC and
 * ZIP files, and a sibling folder that holds the position library and position file. The position
 * library then yields the current position, and the area index gives the destination's and the
 * national wage records. The calls must come in order: SiblingDataAvailable sets both folders,
 * LoadPositionLibrary needs SiblingFolder, and LoadPrevWageData needs LibraryFolder through
 * SiblingDataFile. PrevWageTabChecks runs the steps in that order, and the public entry points
 * turn raised Exceptions into message boxes.
 */
#include "prevwagedata.h"

#include "screens/shell/model/settingskeys.h"

#include "areas/cities.h"
#include "areas/counties.h"
#include "areas/countries.h"
#include "areas/librarylocator.h"
#include "areas/mardodata.h"
#include "areas/settingshub.h"
#include "areas/states.h"
#include "foundation/busyguard.h"
#include "foundation/coderun.h"
#include "foundation/datafiles.h"
#include "foundation/drivesearch.h"
#include "foundation/folderfinder.h"
#include "foundation/messagedialog.h"
#include "foundation/myexceptions.h"
#include "foundation/systemservices.h"
#include "foundation/textformat.h"
#include "foundation/waitprogress.h"
#include "platform/cp1252.h"
#include "platform/pathcase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

// Passed to FindPlatformLibrary as the oldest acceptable date, and shown by ShortDateText in the
// install prompt as 10/1/2017.
const QDate SiblingMinimumDate(2017, 10, 1);

// SiblingDataFile looks for the first four files and the ZIP file under the library's sub/ or pl/.
// The position library, position file and position list are looked for in SiblingFolder.
const QString kOesAreasFileName = QStringLiteral("ZPOesAreas.dat");
const QString kOesDataFileName = QStringLiteral("ZpOesData.dat");
const QString kSocIndexFileName = QStringLiteral("ZPSocDes.idx");
const QString kSocTextFileName = QStringLiteral("ZpSocDes.Dat");
const QString kZipCodeFileName = QStringLiteral("zipdata.dat");
const QString kPositionLibraryFileName = QStringLiteral("librovuro.so");
const QString kPositionFileName = QStringLiteral("ZudodIda.pdt");
const QString kPositionListFileName = QStringLiteral("ZudodIda.pos");

namespace {

// Set through SetPrevWageHost. Its currentTabCaption callback may be empty, so each use tests it
// first.
TPrevWageHost host;

// Thrown on a first load when the destination is not served, and shown as information by
// FindOesArea.
const QString kNotServedMessage =
    QStringLiteral("Data available only for U.S. (except Northern Mariana and American Samoa), U.K. and Canadian "
                   "cities.  Please change destination city to a city in one of these countries.");
// The position looked up when no PeltoPos title is stored.
const QString kDefaultPositionTitle = QStringLiteral("ACCOUNTANT");
// The sibling's folders on a drive, below its root.
const QStringList kSiblingDriveFolders = {QStringLiteral("ZUDODIDA"), QStringLiteral("QEL/ZUDODIDA"),
                                          QStringLiteral("PROGRAM FILES/ZUDODIDA"),
                                          QStringLiteral("PROGRAM FILES/QEL/ZUDODIDA")};
// States the wage data do not serve: Northern Mariana, American Samoa.
constexpr uint16_t kNorthernMarianaCode = 74;
constexpr uint16_t kAmericanSamoaCode = 75;

// A box with only an OK button and no caption.
void ShowBox(const QString& text, TMsgDlgType type)
{
    MessageDialog(QString(), text, type, {TMsgDlgBtn::mbOK}, mrOk, 0);
}

// Appends '/' after ToSlashes unless the text already ends in one, so "a/" stays "a/". An empty
// folder becomes "/".
QString WithSlash(QString folder)
{
    folder = ToSlashes(folder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// Strips trailing slashes but never below one character: "a//" gives "a", while "/" stays "/".
QString WithoutSlash(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

bool ServesCountry(int countryId)
{
    return countryId == kOesCanadaId || countryId == kOesUnitedKingdomId || countryId == kOesUnitedStatesId;
}

// m/d/yyyy without leading zeros: 10/1/2017.
QString ShortDateText(const QDate& date)
{
    return QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year());
}

// An empty caption gives an empty purpose. A caption of "Wages" gives: use the "Wages" page.
QString PurposeFromCurrentTab()
{
    const QString caption = host.currentTabCaption ? host.currentTabCaption() : QString();
    if (caption.isEmpty())
        return {};
    if (caption == QLatin1String("Graphs"))
        return QStringLiteral("view the Salary Dots on the \"Graphs\" page.");
    return QStringLiteral("use the \"") + caption + QStringLiteral("\" page.");
}

// A wage file of the library, opened; a missing one names where it was
// looked for.
std::unique_ptr<TRecordSource> OpenSiblingDataFile(const QString& name)
{
    // The path is empty when LibraryFolder is empty or neither sub/ nor pl/ holds the file. The
    // message names the pl/ path only.
    const QString path = SiblingDataFile(name);
    if (path.isEmpty())
        throw EFOpenError(QStringLiteral("Error opening file: ") + PrevWageSession().LibraryFolder +
                          QStringLiteral("PL/") + name);
    return std::make_unique<TFileSource>(path);
}

// The number of a position's record in the position file, as the library
// gives it: no number at all is the damage of the library's own list; one
// beyond the position file's end may be either file's (a bad number, or
// positions cut short).
void CheckPositionRecordNumber(const TRecordSource& positions, int positionNumber, int recordNumber)
{
    // Record numbers come from the library's position list, so that list is the file named as
    // damaged.
    const QString list = ResolveBelow(WithSlash(PrevWageSession().SiblingFolder), kPositionListFileName);
    // Valid numbers run from 1 to PdtRecordCount. With 500 records, 0 fails here and 501 fails
    // below, naming both files.
    if (recordNumber < 1)
        throw EDamagedFile(list, QStringLiteral("position %1 has no record number").arg(positionNumber));
    if (recordNumber > PdtRecordCount(positions))
        throw EDamagedFile(list, positions.Name(),
                           QStringLiteral("position %1 has the record number %2, beyond the %3 records of the positions")
                               .arg(positionNumber)
                               .arg(recordNumber)
                               .arg(PdtRecordCount(positions)));
}

// Stops a read when the user pressed Cancel in the progress window.
void CheckCancel()
{
    // Passed as the cancel check to ReadOesRecords and called on every progress step of
    // ReadIndexFile. The EUserAbort it raises leaves the read.
    if (WaitCancelRequested())
        throw EUserAbort();
}

// Reads a whole index file under the progress window.
template <typename List, typename Reader>
void ReadIndexFile(const QString& name, const QString& message, List& list, Reader reader)
{
    // The file is opened before the progress window exists, so a missing file raises before any
    // window appears.
    const std::unique_ptr<TRecordSource> file = OpenSiblingDataFile(name);
    TWaitProgress wait(message, true);
    // On each step the check for Cancel runs before the window moves. An abort unwinds through
    // reader, and the window closes with wait.
    reader(*file, list, [&wait](int64_t done, int64_t total) {
        CheckCancel();
        wait.Step(done, total);
    });
}

std::optional<QString> SavedSiblingFolder()
{
    // PeltoDir is read before ZudodIdaDir. The first non-empty value wins, and one that fails the
    // check is not followed by the other.
    for (const TSetting<QString>* setting : {&Setting::PeltoDir, &Setting::ZudodIdaDir}) {
        const QString value = setting->Read();
        if (!value.isEmpty())
            return value;
    }
    return std::nullopt;
}

QStringList SiblingDriveCandidates()
{
    QStringList candidates;
    // Every ready fixed or remote drive root is crossed with the four folders, drive by drive: two
    // roots give eight candidates.
    for (const QString& root : ReadyDriveRoots(u'C', {TDriveType::dtFixed, TDriveType::dtRemote}))
        for (const QString& folder : kSiblingDriveFolders)
            candidates << root + folder;
    return candidates;
}

// The county code of a city's record: 0 when it names no county (a
// national or statewide record, a city outside the United States).
int CountyCodeOf(const TCityDataRec& city)
{
    // A negative index or one past kHighestCountyIndex means no county. Zero becomes 999 in
    // OesAreaKey.
    if (city.countyIdx < 0 || city.countyIdx > kHighestCountyIndex)
        return 0;
    return MardoData->counties->GetDataRec(city.countyIdx).code;
}

// What the search for a city's wage area came to.
enum class TOesAreaSearch { Found, NotServed, NotInIndex };

// Finds City's wage area in AreaIndex and reads its wages into Records;
// Records and FoundAreaIndex change only when the area is found and read.
// Wages that cannot be read raise, naming the file at fault.
TOesAreaSearch ReadOesArea(const TCityDataRec& city, TOesDataList& records, const TOesAreaList& areaIndex)
{
    TPrevWageSession& session = PrevWageSession();
    const uint16_t stateCode = MardoData->states->GetDataRec(city.stateIdx).code;
    const int countryId = MardoData->countries->GetDataRec(city.cntryIdx).id;
    // LastAreaStateCode is recorded even when the state is not served.
    session.LastAreaStateCode = stateCode;
    // From here FoundAreaIndex stays -1 unless the area is both found and read.
    session.FoundAreaIndex = -1;
    if (!ServesCountry(countryId) || stateCode == kNorthernMarianaCode || stateCode == kAmericanSamoaCode)
        return TOesAreaSearch::NotServed;
    // The key joins the state code and the county code, as OesAreaKey shows.
    const int64_t key = OesAreaKey(stateCode, CountyCodeOf(city));
    // The comparator expects areaIndex sorted by countryId, then by areaKey within a country.
    const int found = BinarySearchByIndex(
        0, areaIndex.Count() - 1,
        [&](int i) {
            const TOesAreaRec* area = areaIndex.Rec(i);
            if (area->countryId != countryId)
                return area->countryId < countryId ? -1 : 1;
            return area->areaKey < key ? -1 : area->areaKey > key ? 1 : 0;
        },
        false);
    if (found < 0)
        return TOesAreaSearch::NotInIndex;
    // Read first, replace after: a failed read leaves the list as it was.
    std::vector<TOesDataRec> read;
    // When ZpOesData.dat is in neither folder, nothing is read and the search still returns Found
    // with an empty list.
    if (const QString wages = SiblingDataFile(kOesDataFileName); !wages.isEmpty()) {
        TFileSource file(wages);
        read.reserve(1024);
        ReadOesRecords(file, *areaIndex.Rec(found), SiblingDataFile(kOesAreasFileName), read, CheckCancel);
    }
    ReplaceOesRecords(records, read);
    session.FoundAreaIndex = found;
    return TOesAreaSearch::Found;
}

} // namespace

// The whole host, callbacks included, is replaced.
void SetPrevWageHost(TPrevWageHost newHost)
{
    host = std::move(newHost);
}

// Relative paths, written with backslashes, that FindPlatformLibrary checks below the library
// folder.
QStringList PrevWageLibraryFiles()
{
    return {QStringLiteral("qel.exe"), QStringLiteral("pl\\zpoesdata.dat"), QStringLiteral("pl\\zpoesareas.dat"),
            QStringLiteral("pl\\zpsocdes.idx"), QStringLiteral("pl\\zpsocdes.dat")};
}

QString ShippedSiblingFolder()
{
    // Tried by FindSiblingInstallation only when no folder is saved in the settings.
    return ProgramParentFolder() + QStringLiteral("zudodida/");
}

// ------------------------------------------------------- finding the data

bool SiblingDataAvailable(const QString& purpose, bool ask, bool includeSibling)
{
    // The library check comes first. The sibling is looked at only when that check passes.
    TPrevWageSession& session = PrevWageSession();
    const QString why = purpose.isEmpty() ? PurposeFromCurrentTab() : purpose;
    if (!FindPlatformLibrary(why, PrevWageLibraryFiles(), ask, session.PrevWageDataLoaded, session.LibraryFolder,
                             SiblingMinimumDate))
        return false;
    // A position library already loaded, or a caller that does not want the sibling, ends the
    // check here.
    if (session.PositionLibraryLoaded || !includeSibling)
        return true;
    FindSiblingInstallation();
    if (!session.SiblingFolder.isEmpty())
        return true;
    // Reached only after the automatic search has failed; the result is the user's search.
    return AskForSiblingFolder(QStringLiteral("The Tarvel, dated ") + ShortDateText(SiblingMinimumDate) +
                               QStringLiteral(" or later, must be installed to continue.") + QStringLiteral("\r\r") +
                               QStringLiteral("Would you like to download or perform a more thorough search?"));
}

void FindSiblingInstallation()
{
    TPrevWageSession& session = PrevWageSession();
    // Cleared first, so a search that finds nothing leaves SiblingFolder empty.
    session.SiblingFolder.clear();
    QStringList candidates;
    if (const std::optional<QString> saved = SavedSiblingFolder())
        candidates << *saved;
    else
        candidates << ShippedSiblingFolder();
    // For a library at C:/L, the candidates are C:/L/Sub and C:/L/zp.
    if (!session.LibraryFolder.isEmpty()) {
        const QString library = WithoutSlash(ToSlashes(session.LibraryFolder));
        candidates << library + QStringLiteral("/Sub") << library + QStringLiteral("/zp");
    }
    // The current folder is never a candidate: a library planted there
    // would run inside the program.
    candidates << SiblingDriveCandidates();
    // Candidates run in the order added: saved or shipped, then the library's, then the drives.
    // CheckSiblingFolder sets SiblingFolder on the first that passes.
    for (const QString& candidate : candidates)
        if (CheckSiblingFolder(candidate, false))
            return;
}

bool CheckSiblingFolder(const QString& folder, bool showErrors)
{
    TPrevWageSession& session = PrevWageSession();
    try {
        // A blank folder or a drive that is not ready fails silently, even when showErrors is set.
        if (folder.trimmed().isEmpty() || !PathDriveReady(ToSlashes(folder)))
            return false;
        const QString named = WithSlash(folder);
        // The folder's case as it stands on disk is what gets stored, while messages quote the
        // name as given.
        const QString real = WithSlash(ResolvePathCase(named));
        if (!QFileInfo(real).isDir())
            throw ELoadPeltoError(QStringLiteral("Directory ") + named + QStringLiteral(" does not exist."));
        // Only the library file and the position file are required; the position list is not
        // checked here.
        for (const QString& name : {kPositionLibraryFileName, kPositionFileName})
            if (!QFileInfo(ResolveBelow(real, name)).isFile())
                throw ELoadPeltoError(QStringLiteral("Pelto file ") + name + QStringLiteral(" was not found in the folder ") +
                                      named);
        session.SiblingFolder = real;
        return true;
    } catch (const Exception& e) {
        if (showErrors)
            ShowBox(e.Message() + QStringLiteral("\r\r") + QStringLiteral("Unable to load Immigration Analysis position data."),
                    TMsgDlgType::mtError);
        return false;
    }
}

bool AskForSiblingFolder(const QString& message)
{
    // Answering No ends the process without a search.
    if (MessageDialog(QString(), message, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, mrYes,
                      0) != mrYes)
        return false;
    QString picked;
    const auto holdsSibling = [](const QString& candidate, const QStringList&) {
        return CheckSiblingFolder(candidate, false);
    };
    // The finder runs holdsSibling on each candidate and offers the DownloadAddress. Any result
    // but mrOk counts as a refusal.
    if (FindDirectory(QStringLiteral("Enter folder containing the Tarvel for Windows"), QString(), picked,
                      {QStringLiteral("zudodida.exe"), kPositionLibraryFileName}, QStringLiteral("*.*"), true,
                      holdsSibling, faReadOnly | faHidden | faArchive, DownloadAddress()) != mrOk)
        return false;
    // The finder accepted only a folder that passed the test; the test runs
    // once more on the pick so that SiblingFolder is the folder returned.
    return CheckSiblingFolder(picked, true);
}

QString SiblingDataFile(const QString& name)
{
    TPrevWageSession& session = PrevWageSession();
    if (session.LibraryFolder.isEmpty())
        return {};
    const QString library = WithSlash(session.LibraryFolder);
    // sub/ is tried before pl/, so a file present in both is taken from sub/.
    for (const QString& folder : {QStringLiteral("sub/"), QStringLiteral("pl/")}) {
        const QString path = ResolveBelow(library, folder + name);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

// --------------------------------------------------------- the positions

bool LoadPositionLibrary(bool* declined)
{
    TPrevWageSession& session = PrevWageSession();
    // Reset first, so a false return with declined still false means a load error, not a refusal.
    if (declined)
        *declined = false;
    if (session.PositionLibraryLoaded)
        return true;
    try {
        // Unloading clears anything left by an earlier, partial load before the new one starts.
        UnloadPositionLibrary();
        if (session.SiblingFolder.isEmpty())
            throw ELoadPeltoError(QStringLiteral("Error loading Tarvel DLL files."));
        // TCodeStart::Asked lets the user refuse to run the library. That refusal is reported
        // through Declined.
        const TCheckedCode library =
            CheckCodeToRun(ResolveBelow(session.SiblingFolder, kPositionLibraryFileName), TCodeStart::Asked);
        // The user chose not to load it: nothing more to say.
        if (library.Declined()) {
            if (declined)
                *declined = true;
            return false;
        }
        QString error;
        if (!session.PositionLibrary.Load(library, error))
            throw ELoadPeltoError(QStringLiteral("Error loading Tarvel DLL files.") +
                                  (error.isEmpty() ? QString() : QStringLiteral("\r\r") + error));
        {
            // The main window takes no input while the position library
            // prepares.
            const TBusyGuard preparing(TBusyGuard::DisableMainWindow);
            // The folder is passed as bytes with a trailing slash. Failure is reported as a folder
            // name that is too long.
            if (!session.PositionLibrary.LoadPeltoData(QFile::encodeName(WithSlash(session.SiblingFolder))))
                throw ELoadPeltoError(QStringLiteral("Error loading Tarvel DLL files.\r\rThe folder name ") +
                                      session.SiblingFolder + QStringLiteral(" is too long."));
        }
        // The stored title is looked up in CP1252. A title the library does not know falls back to
        // position 1.
        const QString title = Setting::PeltoPos.Stored().value_or(kDefaultPositionTitle);
        const int number = session.PositionLibrary.FindPosition(ToCp1252(title)).value_or(1);
        LoadPositionRecord(number, session.CurrentPosition, true);
        // Set only after the position record is read. A raised error leaves the flag false,
        // through the catch below.
        session.PositionLibraryLoaded = true;
        return true;
    } catch (const Exception& e) {
        ShowBox(e.Message(), TMsgDlgType::mtError);
        UnloadPositionLibrary();
        return false;
    }
}

void UnloadPositionLibrary()
{
    TPrevWageSession& session = PrevWageSession();
    session.PositionLibrary.Unload();
    session.PositionLibraryLoaded = false;
}

bool LoadPositionRecord(int positionNumber, TPosition& position, bool byRecordNumber)
{
    TPrevWageSession& session = PrevWageSession();
    try {
        if (!session.PositionLibrary.Loaded())
            throw ELoadPeltoError(QStringLiteral("Error loading Tarvel DLL files."));
        // The library gives the position's raw record by its position number; ParsePositionRec
        // splits out its fields.
        const TPositionRec rec = ParsePositionRec(session.PositionLibrary.PosRecFromPosId(positionNumber));
        TFileSource file(ResolveBelow(WithSlash(session.SiblingFolder), kPositionFileName));
        // With byRecordNumber the library's record number picks the position-file record;
        // otherwise the position number itself does.
        const int recordNumber = byRecordNumber ? rec.recordNumber : positionNumber;
        CheckPositionRecordNumber(file, positionNumber, recordNumber);
        const TPdtRec pdt = ReadPdtRecord(file, recordNumber);
        // A code in the position file that differs from the library's means the two files do not
        // match.
        if (pdt.dotCode != rec.dotCode)
            throw Exception(QStringLiteral("Error reading salary data.  Please update your Tarvel."));
        session.SvpDigit = rec.svpDigit;
        // Cleared before filling, so fields not set below take their defaults. This runs only
        // after every check has passed.
        position = TPosition{};
        position.title = rec.title;
        position.dotCode = pdt.dotCode;
        position.nocCode = pdt.nocCode;
        position.altNumber = rec.altNumber;
        position.recordNumber = rec.recordNumber;
        position.dotFlag = pdt.dotFlag;
        position.nationalSalary = pdt.nationalSalary;
        position.socNumber = rec.socNumber;
        return true;
    } catch (const EAbort&) {
        return false;
    }
}

std::optional<TPositionRec> ChooseNewPosition()
{
    TPrevWageSession& session = PrevWageSession();
    if (!session.PositionLibrary.Loaded())
        return std::nullopt;
    // Builds a zero-filled record whose first byte is the title's length, followed by the title's
    // bytes. "ACCOUNTANT" gives 10, then ten bytes.
    QByteArray record(kPositionRecordSize, '\0');
    // The title is cut to kPositionTitleLength characters before it is encoded.
    const QByteArray title = ToCp1252(QStringView(session.CurrentPosition.title).left(kPositionTitleLength));
    record[0] = char(uint8_t(title.size()));
    std::copy(title.begin(), title.end(), record.begin() + 1);
    // The library rewrites the record in place, and the parse reads the chosen position from it.
    if (!session.PositionLibrary.GetNewPosition(record, kOesUnitedStatesId))
        return std::nullopt;
    return ParsePositionRec(record);
}

// ------------------------------------------------------------- the wages

bool LoadPrevWageData(bool indexOnly, bool showMessages)
{
    TPrevWageSession& session = PrevWageSession();
    try {
        // The destination is the global DestCityRec. An unserved country returns before anything
        // is loaded or freed.
        const int destinationCountry = MardoData->countries->GetDataRec(DestCityRec.cntryIdx).id;
        if (!ServesCountry(destinationCountry)) {
            if (showMessages)
                ShowBox(QStringLiteral("Please select a destination within the U.S., U.K., or Canada first."),
                        TMsgDlgType::mtCustom);
            return false;
        }
        // A first load raises on any failure, and the catch below frees everything.
        if (!session.PrevWageDataLoaded) {
            const bool loaded = LoadOesAreaIndex();
            // LoadOesAreaIndex either returns true or raises, so indexOnly returns true once the
            // index is in.
            if (indexOnly)
                return loaded;
            // The first load fails as a whole, with one message that says
            // what failed (wages that cannot be read raise their own).
            switch (ReadOesArea(DestCityRec, *session.DestOesRecords, *session.OesAreaIndex)) {
            case TOesAreaSearch::Found: break;
            case TOesAreaSearch::NotServed: throw Exception(kNotServedMessage);
            case TOesAreaSearch::NotInIndex:
                throw Exception(QStringLiteral("The wage data hold no area for ") + DestCityRec.city.Text() +
                                QLatin1Char('.'));
            }
        } else {
            // A later load keeps the data it has; one box says what failed.
            QString failure;
            // Failures on a later load are caught here, so the loaded index and lists are not
            // freed.
            try {
                if (ReadOesArea(DestCityRec, *session.DestOesRecords, *session.OesAreaIndex) != TOesAreaSearch::Found)
                    failure = QStringLiteral("Error loading data for the selected area.");
            } catch (const Exception& e) {
                failure = e.Message();
            }
            if (showMessages && !failure.isEmpty())
                ShowBox(failure, TMsgDlgType::mtError);
        }
        // Set even when a later area failed to load. The return value tells whether the
        // destination's area is in hand.
        session.PrevWageDataLoaded = true;
        return session.FoundAreaIndex >= 0;
    } catch (const Exception& e) {
        if (showMessages) {
            // A Cancel in the progress window gets its own notice instead of the error box.
            if (dynamic_cast<const EUserAbort*>(&e))
                ShowBox(QStringLiteral("Data initialization aborted."), TMsgDlgType::mtInformation);
            else
                ShowBox(QStringLiteral("Error loading data.\r\r") + e.Message(), TMsgDlgType::mtError);
        }
        FreePrevWageData();
        return false;
    }
}

bool LoadOesAreaIndex()
{
    TPrevWageSession& session = PrevWageSession();
    // The index is built once. FreePrevWageData resets it, and that makes the next call build it
    // again.
    if (session.OesAreaIndex)
        return true;
    // All four lists exist before any read, so a read that raises leaves them partly filled until
    // the caller frees them.
    session.OesAreaIndex = std::make_unique<TOesAreaList>();
    session.DestOesRecords = std::make_unique<TOesDataList>();
    session.NationalOesRecords = std::make_unique<TOesDataList>();
    session.SocDescIndex = std::make_unique<TSocDesList>();
    LoadSocDescriptionIndex();
    ReadIndexFile(kOesAreasFileName, QStringLiteral("Loading area data index.\rPlease wait."), *session.OesAreaIndex,
                  ReadOesAreaIndex);
    // The national average record for the destination must be found, or the whole index load
    // fails.
    if (ReadOesArea(MardoData->cities->NatAveRec(DestCityRec), *session.NationalOesRecords, *session.OesAreaIndex) !=
        TOesAreaSearch::Found)
        throw Exception(QStringLiteral("Error loading national area data."));
    return true;
}

void LoadSocDescriptionIndex()
{
    ReadIndexFile(kSocIndexFileName, QStringLiteral("Loading SOC description data.\rPlease wait."),
                  *PrevWageSession().SocDescIndex, ReadSocDescriptionIndex);
}

int64_t OesAreaKey(int stateCode, int countyCode)
{
    // The county is padded to four digits after the state code. State 6 with county 37 gives
    // "60037", and with county 0 it gives "60999".
    const int county = countyCode == 0 ? 999 : countyCode;
    return LenientStrToInt64(QString::number(stateCode) + QStringLiteral("%1").arg(county, 4, 10, QLatin1Char('0')));
}

bool FindOesArea(const TCityDataRec& city, TOesDataList& records, const TOesAreaList& areaIndex, bool showMessage)
{
    try {
        const TOesAreaSearch search = ReadOesArea(city, records, areaIndex);
        // Only an unserved city gets a box, as information. An area missing from the index returns
        // false silently.
        if (search == TOesAreaSearch::NotServed && showMessage)
            ShowBox(kNotServedMessage, TMsgDlgType::mtInformation);
        return search == TOesAreaSearch::Found;
    } catch (const Exception& e) {
        // An exception with an empty message shows no box.
        if (showMessage && !e.Message().isEmpty())
            ShowBox(e.Message(), TMsgDlgType::mtError);
        return false;
    }
}

int FindSocRecord(int32_t& socNumber, bool roundToTen)
{
    TPrevWageSession& session = PrevWageSession();
    // The caller's number is changed even when no record matches: 151131 becomes 151130.
    if (roundToTen)
        socNumber = socNumber / 10 * 10;
    if (!session.DestOesRecords)
        return -1;
    const TOesDataList& records = *session.DestOesRecords;
    int lo = 0;
    int hi = records.Count();
    // Lower bound over records sorted by socNumber, which finds the first match. For 151130 in
    // [151100, 151130, 151130], lo ends at 1.
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (records.Rec(mid)->socNumber < socNumber)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < records.Count() && records.Rec(lo)->socNumber == socNumber ? lo : -1;
}

int FindSocDescription(int32_t socNumber)
{
    const TSocDesList* index = PrevWageSession().SocDescIndex.get();
    // With no index loaded, no description can be found.
    if (!index)
        return -1;
    // Only the occupation itself: the next one's description would be
    // shown and printed as if it were this one's.
    return BinarySearchByIndex(
        0, index->Count() - 1,
        [index, socNumber](int i) {
            const int32_t stored = index->Rec(i)->socNumber;
            return stored < socNumber ? -1 : stored > socNumber ? 1 : 0;
        },
        false);
}

QByteArray SocDescriptionText(int index)
{
    TPrevWageSession& session = PrevWageSession();
    // An index out of range, or no index at all, gives empty text. The text file is opened anew on
    // each call, and a missing file raises.
    if (!session.SocDescIndex || index < 0 || index >= session.SocDescIndex->Count())
        return {};
    return ReadSocDescription(*OpenSiblingDataFile(kSocTextFileName), *session.SocDescIndex->Rec(index));
}

QString OesAreaDisplayName()
{
    TPrevWageSession& session = PrevWageSession();
    // No area found, or an index past the list's end, gives an empty name.
    if (session.FoundAreaIndex < 0 || !session.OesAreaIndex || session.FoundAreaIndex >= session.OesAreaIndex->Count())
        return {};
    QString name = CapitalizeAreaName(session.OesAreaIndex->Rec(session.FoundAreaIndex)->name.Text(), true);
    // PMSA is removed before MSA so that no stray "P" is left behind. Only the first occurrence of
    // each word is removed.
    for (const QString& word : {QStringLiteral("PMSA"), QStringLiteral("MSA")}) {
        const qsizetype at = name.indexOf(word, 0, Qt::CaseInsensitive);
        if (at >= 0)
            name.remove(at, word.size());
    }
    return name.trimmed();
}

QString CapitalizeAreaName(const QString& text, bool lowerLastWord)
{
    // Positions as in the rule: 1-based, s(i) is text[i - 1].
    QString s = text;
    const int n = int(s.size());
    const auto at = [&s](int i) -> QChar& { return s[i - 1]; };
    const auto below = [](QChar c, char bound) { return c < QLatin1Char(bound); };

    // blank is the 1-based position of the last space, or 0 when there is none.
    int blank = n;
    while (blank > 0 && at(blank) != QLatin1Char(' '))
        --blank;
    // A last word made only of the letters ()CILMVX, such as II, is left out of the case changes.
    // A trailing space makes that word empty, and an empty word also counts.
    bool roman = true;
    for (int i = blank + 1; i <= n; ++i)
        if (!QStringLiteral("()CILMVX").contains(at(i).toUpper()))
            roman = false;
    const int limit = roman ? blank : n;

    int first = 1;
    while (first <= n && at(first) == QLatin1Char(' '))
        ++first;
    bool capital = true;
    // A letter is made capital at the start, or after any character below 'A' except an
    // apostrophe. Inside a word a letter stays capital only with lowerLastWord, when the letter
    // before it was capital and the next character is below 'A'. "SALEM, OR" becomes "Salem, OR".
    for (int i = first; i <= limit; ++i) {
        if (i < limit) {
            const QChar previous = i > 1 ? at(i - 1) : QChar();
            if (i == 1 || (below(previous, 'A') && previous != QLatin1Char('\'')))
                capital = true;
            else
                capital = lowerLastWord && capital && below(at(i + 1), 'A');
        }
        QChar& c = at(i);
        if (capital && c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = c.toUpper();
        else if (!capital && c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = c.toLower();
    }
    // With lowerLastWord, the last letter is lowered only when it lies more than three places past
    // the first comma. In "SALEM, OR" the comma is at 6 and limit is 9, so "OR" stays.
    if (lowerLastWord && limit > 2) {
        const int comma = int(s.indexOf(QLatin1Char(','))) + 1;
        if (comma < limit - 3 && at(limit) >= QLatin1Char('A') && at(limit) <= QLatin1Char('Z'))
            at(limit) = at(limit).toLower();
    }
    return s;
}

std::unique_ptr<TZipCodeFile> OpenZipCodeFile()
{
    const QString path = SiblingDataFile(kZipCodeFileName);
    // Without the file the search cannot run; say which file is missing
    // (in a plain box) rather than failing to open a nameless one.
    if (path.isEmpty())
        throw EMyException(QStringLiteral("The ZIP code file ") + kZipCodeFileName +
                           QStringLiteral(" was not found in the folder ") + PrevWageSession().LibraryFolder +
                           QStringLiteral("PL/"));
    // The ZIP-code file is handed the source and keeps it.
    return std::make_unique<TZipCodeFile>(std::make_unique<TFileSource>(path));
}

void FreePrevWageData()
{
    TPrevWageSession& session = PrevWageSession();
    // With the flag cleared, the next LoadPrevWageData takes the first-load path and builds the
    // index again.
    session.PrevWageDataLoaded = false;
    session.OesAreaIndex.reset();
    session.DestOesRecords.reset();
    session.NationalOesRecords.reset();
    session.SocDescIndex.reset();
    session.FoundAreaIndex = -1;
}

bool SavePrevWageSettings()
{
    TPrevWageSession& session = PrevWageSession();
    // PeltoDir is the setting SavedSiblingFolder reads first. Values are written only when the
    // session has them, and the result is always true.
    if (!session.SiblingFolder.isEmpty())
        Setting::PeltoDir.WriteTo(*SettingsRegistry, session.SiblingFolder);
    if (session.PositionLibraryLoaded)
        Setting::PeltoPos.WriteTo(*SettingsRegistry, session.CurrentPosition.title);
    return true;
}

// -------------------------------------------------- the tab's checks

bool PrevWageTabChecks()
{
    if (!SiblingDataAvailable(QString(), true, true))
        return false;
    bool declined = false;
    // A user who refused to run the library ends the checks without another question.
    bool sibling = LoadPositionLibrary(&declined);
    if (declined)
        return false;
    // Any other load failure is treated as an out-of-date Tarvel, and the user is offered a search
    // for another folder.
    if (!sibling) {
        sibling = AskForSiblingFolder(
            QStringLiteral("An out of date Tarvel was found.\r\rWould you like to search for a newer one?"));
        if (sibling)
            LoadPositionLibrary();
    }
    // Wages are loaded only when a sibling is in hand, with messages shown.
    return sibling && LoadPrevWageData(false, true);
}

bool PrevWageStartChecks()
{
    // A quiet check at start-up: the user is not asked, and the sibling is included.
    return SiblingDataAvailable(QString(), false, true);
}
