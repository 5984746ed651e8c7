#pragma once
// libcurl's process-wide set-up. It is not safe to run while another thread
// uses libcurl, so every unit that makes libcurl handles calls this first,
// on the thread that creates the unit's objects (the GUI thread), before any
// worker thread may touch libcurl. The set-up is never undone: freeing it at
// exit would race with a worker thread that is still ending.

void EnsureCurlGlobalInit();
