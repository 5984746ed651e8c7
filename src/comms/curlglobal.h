#pragma once
// libcurl's process-wide set-up, which must run once before any transfer
// and never while another thread uses libcurl. Every libcurl user of the
// program calls this first; it is cheap after the first call.

void EnsureCurlGlobalInit();
