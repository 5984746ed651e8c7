#pragma once
// libcurl, loaded when it is first needed rather than when the program
// starts: the library and the thirty-odd libraries it brings (TLS, LDAP,
// Kerberos, SSH...) take about as long to map as the rest of the program's
// start, and most runs never open a connection. The functions below stand
// for libcurl's functions of the same names; without libcurl on the
// computer a handle cannot be made, and what needs one says so.

#include <curl/curl.h>

#include <chrono>

namespace CurlApi {

namespace Detail {
using SetOptFn = CURLcode (*)(CURL*, CURLoption, ...);
using GetInfoFn = CURLcode (*)(CURL*, CURLINFO, ...);
SetOptFn SetOpt();
GetInfoFn GetInfo();
} // namespace Detail

// Whether libcurl could be loaded (loading it on the first call).
bool Available();

CURL* EasyInit();
void EasyCleanup(CURL* handle);
CURLcode EasyPerform(CURL* handle);
// The transfer as EasyPerform runs it, but woken at least every Interval,
// so that the progress callback (and a cancel test in it) runs that often
// even while the server sends nothing: EasyPerform lets it wait about a
// second then. A transfer ended during its host name's lookup does not
// wait for the lookup to end.
CURLcode EasyPerformPolling(CURL* handle, std::chrono::milliseconds interval);
const char* EasyStrError(CURLcode code);
curl_slist* SlistAppend(curl_slist* list, const char* text);
void SlistFreeAll(curl_slist* list);

// The value goes on as it was given, as to curl_easy_setopt itself: a long,
// a pointer, a curl_off_t or a callback, as the option wants.
template <typename T>
CURLcode EasySetOpt(CURL* handle, CURLoption option, T value)
{
    const Detail::SetOptFn setopt = Detail::SetOpt();
    return setopt ? setopt(handle, option, value) : CURLE_FAILED_INIT;
}

template <typename T>
CURLcode EasyGetInfo(CURL* handle, CURLINFO info, T* value)
{
    const Detail::GetInfoFn getinfo = Detail::GetInfo();
    return getinfo ? getinfo(handle, info, value) : CURLE_FAILED_INIT;
}

} // namespace CurlApi

// libcurl's process-wide set-up. It is not safe to run while another thread
// uses libcurl, so every unit that makes libcurl handles calls this first,
// on the thread that creates the unit's objects (the GUI thread), before any
// worker thread may touch libcurl. The set-up is never undone: freeing it at
// exit would race with a worker thread that is still ending.
void EnsureCurlGlobalInit();
