#pragma once
// The sibling program's position picker: a list of the position titles with
// a field above it; typing the beginning of a title selects the first title
// that begins with it.

class QString;

namespace rovuro {

// Shows the picker over the active window, the position titled
// CurrentTitle selected; the number of the position chosen, 0 on Cancel or
// when no application with windows runs.
int PickPosition(const QString& currentTitle);

} // namespace rovuro
