#pragma once
// Libraries of the system that the program needs only for some commands
// (connections, zip archives) are loaded when first needed, not when the
// program starts: mapping them and the libraries they bring costs every
// start several milliseconds.

#include <dlfcn.h>

// The library by its run-time name (its soname, as the linker would record
// it), loaded once and kept for the rest of the run; null when it is not
// installed.
void* LoadSystemLibrary(const char* soname);

// Function set to the entry point Name of the loaded library Handle; false
// (and Function null) when the library lacks it.
template <typename F>
bool LookUpSymbol(void* handle, const char* name, F& function)
{
    function = reinterpret_cast<F>(::dlsym(handle, name));
    return function != nullptr;
}
