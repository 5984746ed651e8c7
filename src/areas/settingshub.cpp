/*
 * Keeps the registered settings load procedures and save functions, the activity recorder and the
 * shared base and destination city records, and drives the area database's start and close.
 * InitializeMardoDataUnit must run before any Register call, since it creates the lists.
 * LoadSettings and SaveSettings open the program key through OpenSettingsKey, which publishes it
 * in SettingsRegistry only while the procedures run. TAreaDatabasePreload builds a TMardoData on a
 * worker thread, and StartAreaDatabase takes it (or builds one), finishes its setup and installs
 * it as MardoData.
 */
#include "settingshub.h"

#include "cities.h"
#include "mardodata.h"
#include "useraves.h"

#include "foundation/activityrecorder.h"
#include "foundation/messagedialog.h"
#include "platform/settingskeys.h"

#include <memory>
#include <optional>
#include <utility>

TCityDataRec BaseCityRec{};
TCityDataRec DestCityRec{};
Registry* SettingsRegistry = nullptr;
const QString MethodologyFileName = QStringLiteral("ZDMethodUS.pdf");

namespace {

// Held by pointer so that the Count functions return 0 before initialization or after
// finalization.
std::unique_ptr<std::vector<TSettingsLoadProc>> loadProcs;
std::unique_ptr<std::vector<TSettingsSaveFunc>> saveFuncs;
std::unique_ptr<TActivityRecorder> recorder;

const QString kErrorReadingRegistry = QStringLiteral("Error reading system registry.");

// Opens the program's key for the time the procedures run. For reading, a
// key that does not exist yet is not made: the procedures read nothing.
enum class TKeyUse { Read, Write };

class OpenSettingsKey {
public:
    OpenSettingsKey(const QString& key, TKeyUse use) : registry_(std::make_unique<Registry>())
    {
        // When reading and the key is missing, this counts as opened without opening anything.
        const bool opened = use == TKeyUse::Write ? registry_->OpenKey(key, true)
                                                  : !registry_->KeyExists(key) || registry_->OpenKey(key, false);
        if (!opened)
            throw Exception(kErrorReadingRegistry);
        // Set only after a successful open; the destructor clears it even when a procedure raises.
        SettingsRegistry = registry_.get();
    }
    ~OpenSettingsKey() { SettingsRegistry = nullptr; }

private:
    std::unique_ptr<Registry> registry_;
};

TCityDataRec WithFullName(const TCityDataRec& city)
{
    TCityDataRec named = city;
    // The full name is cut to its first 60 characters before it is stored.
    named.city.Assign(MardoData->cities->FullAreaNamePtr(&city, false).left(60));
    return named;
}

// "The settings of this session were not saved in <file>.  <reason>."
QString SettingsNotSavedText(const ERegistryException& failure)
{
    QString text = QStringLiteral("The settings of this session were not saved");
    // With file "s.ini" and reason "disk full", the text is "The settings of this session were not
    // saved in s.ini.  disk full."
    if (!failure.FileName().isEmpty())
        text += QStringLiteral(" in ") + failure.FileName();
    text += QStringLiteral(".");
    if (!failure.Reason().isEmpty())
        text += QStringLiteral("  ") + failure.Reason() + QStringLiteral(".");
    return text;
}

} // namespace

void InitializeMardoDataUnit()
{
    loadProcs = std::make_unique<std::vector<TSettingsLoadProc>>();
    saveFuncs = std::make_unique<std::vector<TSettingsSaveFunc>>();
    recorder = MakeActivityRecorder();
    ActivityRecorder = recorder.get();
}

void FinalizeMardoDataUnit()
{
    ActivityRecorder = nullptr;
    recorder.reset();
    loadProcs.reset();
    saveFuncs.reset();
}

void RegisterSettingsLoadProc(TSettingsLoadProc proc)
{
    loadProcs->push_back(std::move(proc));
}

void RegisterSettingsSaveFunc(TSettingsSaveFunc func)
{
    saveFuncs->push_back(std::move(func));
}

int SettingsLoadProcCount()
{
    return loadProcs ? int(loadProcs->size()) : 0;
}

int SettingsSaveFuncCount()
{
    return saveFuncs ? int(saveFuncs->size()) : 0;
}

void LoadSettings()
{
    // The defaults are set before the key opens, so they remain whenever the procedures find
    // nothing stored.
    BaseCityRec = WithFullName(MardoData->cities->UsNatCity);
    DestCityRec = WithFullName(MardoData->cities->CanNatCity);
    OpenSettingsKey key(ProgramKey.Path(), TKeyUse::Read);
    if (loadProcs)
        for (const TSettingsLoadProc& proc : *loadProcs)
            proc();
}

void CreateProgramKey()
{
    Registry registry;
    if (!registry.OpenKey(ProgramKey.Path(), true))
        throw Exception(kErrorReadingRegistry);
}

bool SaveSettings()
{
    OpenSettingsKey key(ProgramKey.Path(), TKeyUse::Write);
    // A settings file that cannot be written (a full disk) stops no unit
    // from saving what is its own: the comparison list still asks about
    // rows not saved. Its failure is said once, when they have all run.
    std::optional<ERegistryException> notSaved;
    // Shows the kept failure at most once per call.
    const auto sayNotSaved = [&notSaved] {
        if (notSaved)
            MessageDialog(QString(), SettingsNotSavedText(*notSaved), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, mrOk,
                          0);
    };
    if (saveFuncs) {
        for (const TSettingsSaveFunc& func : *saveFuncs) {
            try {
                // A false result returns false at once, and the remaining functions do not run.
                if (!func())
                    return false;
            } catch (const ERegistryException& e) {
                // Only the first registry failure is kept, and the loop goes on with the next
                // function.
                if (!notSaved)
                    notSaved = e;
            } catch (...) {
                // Any other exception first shows a kept registry failure, then passes on.
                sayNotSaved();
                throw;
            }
        }
    }
    sayNotSaved();
    return true;
}

TAreaDatabasePreload::TAreaDatabasePreload()
{
    // The thread writes only read_ or failure_. Take reads them only after Join.
    reading_.Start([this](std::stop_token) {
        try {
            read_ = std::make_unique<TMardoData>();
        } catch (...) {
            // Kept so that the failure raises on the thread that calls Take.
            failure_ = std::current_exception();
        }
    });
}

// Nobody asked for the reading: it ends, and its failure goes with it.
TAreaDatabasePreload::~TAreaDatabasePreload() = default;

std::unique_ptr<TMardoData> TAreaDatabasePreload::Take()
{
    // Without a started thread, the files are read now on the caller's thread.
    if (!reading_.Started())
        return std::make_unique<TMardoData>();
    reading_.Join();
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
    return std::move(read_);
}

void StartAreaDatabase(TAreaDatabasePreload* preload)
{
    // A previous database is freed first, which writes its countries file.
    CloseAreaDatabase();
    std::unique_ptr<TMardoData> data = preload ? preload->Take() : std::make_unique<TMardoData>();
    // Published before setup because WithFullName in LoadSettings reads the global MardoData.
    MardoData = data.get();
    try {
        // SetVData runs both before and after the user averages load.
        data->SetVData();
        data->userAves->LoadData();
        data->SetVData();
        data->cities->SetNatIdxs();
        LoadSettings();
    } catch (...) {
        // The unique_ptr then frees the database; since its creation completed, the countries file
        // is written.
        MardoData = nullptr;
        throw;
    }
    // Ownership passes to the MardoData global, which CloseAreaDatabase deletes.
    data.release();
}

void CloseAreaDatabase()
{
    // Deleting a null pointer does nothing, so this may run when no database exists.
    delete MardoData;
    MardoData = nullptr;
}
