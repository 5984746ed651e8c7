#pragma once
// A folder finder for tests: it records every request and answers as a user
// would, with the folder the test picked or with Cancel. Like the real
// finder, it accepts only a folder that passes the caller's folder test; a
// refused pick leaves the user nothing but Cancel.

#include "foundation/folderfinder.h"
#include "foundation/messagedialog.h"

#include <QList>
#include <QStringList>

class ScriptedFinder : public FolderFinder {
public:
    ScriptedFinder() { SetFolderFinder(this); }
    ~ScriptedFinder() override { SetFolderFinder(nullptr); }
    int Find(const FindDirectoryRequest& request, QString& folder) override
    {
        requests << request;
        if (pick.isEmpty())
            return mrCancel;
        // The finder hands over its folders without a trailing "/".
        QString chosen = pick;
        if (chosen.size() > 1 && chosen.endsWith(QLatin1Char('/')))
            chosen.chop(1);
        if (request.dirOk && !request.dirOk(chosen, request.names)) {
            refused << chosen;
            return mrCancel;
        }
        folder = chosen;
        return mrOk;
    }
    // Empty: Cancel.
    QString pick;
    QList<FindDirectoryRequest> requests;
    QStringList refused;
};
