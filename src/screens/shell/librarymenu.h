#pragma once
// The main menu's Library commands: the data library's own program, and
// where the data library is.

// "&Load Qel's Duvizazo Raveriv": starts the program "qel" of the data
// library (the user is asked where the library is when it is not found);
// "Unable to load Qel's Duvizazo Raveriv" when the library or its program
// is missing or may not run.
void LoadLibraryProgram();

// "&Platform Location": names the data library's folder and offers to
// change it; a new folder frees the wage data read so far (true: the
// screen that shows them must go). A library that cannot be found is
// looked for with the user.
bool ChangePlatformLocation();
