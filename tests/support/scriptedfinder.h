#pragma once
// A folder finder for tests: it records every request and answers as a user
// would, with the folder the test picked or with Cancel.

#include "foundation/folderfinder.h"
#include "foundation/messagedialog.h"

#include <QList>

class ScriptedFinder : public FolderFinder {
public:
    ScriptedFinder() { SetFolderFinder(this); }
    ~ScriptedFinder() override { SetFolderFinder(nullptr); }
    int Find(const FindDirectoryRequest& request, QString& folder) override
    {
        requests << request;
        if (pick.isEmpty())
            return mrCancel;
        folder = pick;
        return mrOk;
    }
    // Empty: Cancel.
    QString pick;
    QList<FindDirectoryRequest> requests;
};
