/*
 * Forwards each progress window's lifetime to the presenter installed by SetProgressPresenter,
 * counting open windows so WaitCancelRequested can answer only while one shows.
 */
#include "waitprogress.h"

#include <cmath>

namespace {

ProgressPresenter* installedPresenter = nullptr;
int windowsShown = 0;

} // namespace

void SetProgressPresenter(ProgressPresenter* presenter)
{
    installedPresenter = presenter;
}

TWaitProgress::TWaitProgress(const QString& message, bool showCancel)
{
    ++windowsShown;
    if (installedPresenter)
        installedPresenter->Show(message, showCancel);
}

TWaitProgress::~TWaitProgress()
{
    --windowsShown;
    if (installedPresenter)
        installedPresenter->Hide();
}

// Done 1 of total 3 gives 33; a total of 0 or less leaves the bar as it is.
void TWaitProgress::Step(int64_t done, int64_t total)
{
    if (installedPresenter && total > 0)
        installedPresenter->SetProgress(int(std::lround(double(done) / double(total) * 100)));
}

bool WaitCancelRequested()
{
    return windowsShown > 0 && installedPresenter && installedPresenter->CancelPressed();
}
