/*
 * Runs libcurl's process-wide set-up at most once, however many threads call it.
 */
#include "curlglobal.h"

#include <curl/curl.h>
#include <mutex>

void EnsureCurlGlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
