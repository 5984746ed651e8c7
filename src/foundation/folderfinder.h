#pragma once
// The folder finder lets the user point to the folder of another installed
// product. Non-visual code asks for it through this seam; the widgets
// library installs the dialog, tests install a scripted finder.

#include <QString>
#include <QStringList>
#include <functional>

// The caller's own test of a candidate folder, given the finder's names.
using TFDdirOkFunc = std::function<bool(const QString& folder, const QStringList& names)>;

struct FindDirectoryRequest {
    QString caption;
    QString startDir;
    QStringList names;  // the required files; the finder keeps the first 11
    QString mask;       // the files the file list and the drive search show
    bool allFiles = false;
    TFDdirOkFunc dirOk; // may be empty
    int fileAttr = 0;   // the attributes the drive search considers
    QString downloadUrl;
};

class FolderFinder {
public:
    virtual ~FolderFinder() = default;
    // Runs the finder modally; returns its modal result and, on OK, the
    // chosen folder (no trailing "/").
    virtual int Find(const FindDirectoryRequest& request, QString& folder) = 0;
};

// Installs the finder (not owned); nullptr leaves none, and every search
// then ends as if the user had cancelled.
void SetFolderFinder(FolderFinder* finder);
FolderFinder* CurrentFolderFinder();

int FindDirectory(const QString& caption, const QString& startDir, QString& folder, const QStringList& names,
                  const QString& mask, bool allFiles, const TFDdirOkFunc& dirOk, int fileAttr,
                  const QString& downloadUrl);
