#include "activityrecorder.h"

TActivityRecorder* ActivityRecorder = nullptr;

namespace {
TActivityRecorderFactory recorderFactory;
}

void SetActivityRecorderFactory(TActivityRecorderFactory factory)
{
    recorderFactory = std::move(factory);
}

std::unique_ptr<TActivityRecorder> MakeActivityRecorder()
{
    if (recorderFactory)
        return recorderFactory();
    return std::make_unique<TSilentActivityRecorder>();
}
