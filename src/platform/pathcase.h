#pragma once
// The program's data files are named in several letter cases ("Veriduri.cry"
// and "VeridUri.bak" are one file to the program), and names written for a
// file system that ignores case use "\" between folders. These helpers give
// such a name its real spelling on a case-sensitive file system.

#include <QString>

// "\" inside a relative name means "/".
QString ToSlashes(const QString& path);

// Resolves every element of `relative` below the existing folder `base`
// without regard to letter case: an exact match wins, else the first match in
// sorted order. From the first element that matches nothing, the caller's
// spelling is kept, so that files and folders can be created under it.
// `base` itself is taken as it stands; the result is base + "/" + resolved.
QString ResolveBelow(const QString& base, const QString& relative);

// The same for a whole absolute path: "/" is taken as it stands and every
// element after it is resolved.
QString ResolvePathCase(const QString& absolutePath);

// Forgets cached folder listings (after a test rebuilds its folders).
void ClearPathCaseCache();
