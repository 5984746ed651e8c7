#pragma once
// Opens the area database once per benchmark program, over a copy of the
// build's sample data (so that nothing is written into the build's folder).

void OpenSampleDatabase();
