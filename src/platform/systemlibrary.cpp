#include "systemlibrary.h"

void* LoadSystemLibrary(const char* soname)
{
    // RTLD_LOCAL: its names stay its own. Never closed: handles and
    // callbacks it gave out may be in use until the program ends.
    return ::dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
}
