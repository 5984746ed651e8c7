/*
 * Loads libcurl on first use and reaches it through one table of function pointers that is filled
 * completely or not at all. Functions() builds the table once in a static, so the library is
 * opened and searched only on the first call of any wrapper, and the outcome never changes
 * afterwards. When libcurl is absent, each wrapper falls back to a failure code, its unchanged
 * input or a fixed text. EasyPerformPolling drives one easy handle through a private multi handle.
 * EnsureCurlGlobalInit runs the global set-up once, and only when the library was found.
 */
#include "curlapi.h"

#include "platform/systemlibrary.h"

#include <mutex>

namespace {

// libcurl's functions, as loaded; all null when the library is missing.
struct TCurlFunctions {
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*easyInit)() = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    const char* (*easyStrError)(CURLcode) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;
    CurlApi::Detail::SetOptFn easySetOpt = nullptr;
    CurlApi::Detail::GetInfoFn easyGetInfo = nullptr;
    CURLM* (*multiInit)() = nullptr;
    CURLMcode (*multiAddHandle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiPerform)(CURLM*, int*) = nullptr;
    CURLMcode (*multiPoll)(CURLM*, curl_waitfd*, unsigned int, int, int*) = nullptr;
    CURLMsg* (*multiInfoRead)(CURLM*, int*) = nullptr;
    CURLMcode (*multiRemoveHandle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiCleanup)(CURLM*) = nullptr;
};

TCurlFunctions Load()
{
    void* library = LoadSystemLibrary("libcurl.so.4");
    if (!library)
        return {};
    TCurlFunctions f;
    // The && chain stops at the first symbol that is not found, and the later pointers of F then
    // stay null.
    const bool complete = LookUpSymbol(library, "curl_global_init", f.globalInit) &&
                          LookUpSymbol(library, "curl_easy_init", f.easyInit) &&
                          LookUpSymbol(library, "curl_easy_cleanup", f.easyCleanup) &&
                          LookUpSymbol(library, "curl_easy_perform", f.easyPerform) &&
                          LookUpSymbol(library, "curl_easy_strerror", f.easyStrError) &&
                          LookUpSymbol(library, "curl_slist_append", f.slistAppend) &&
                          LookUpSymbol(library, "curl_slist_free_all", f.slistFreeAll) &&
                          LookUpSymbol(library, "curl_easy_setopt", f.easySetOpt) &&
                          LookUpSymbol(library, "curl_easy_getinfo", f.easyGetInfo) &&
                          LookUpSymbol(library, "curl_multi_init", f.multiInit) &&
                          LookUpSymbol(library, "curl_multi_add_handle", f.multiAddHandle) &&
                          LookUpSymbol(library, "curl_multi_perform", f.multiPerform) &&
                          LookUpSymbol(library, "curl_multi_poll", f.multiPoll) &&
                          LookUpSymbol(library, "curl_multi_info_read", f.multiInfoRead) &&
                          LookUpSymbol(library, "curl_multi_remove_handle", f.multiRemoveHandle) &&
                          LookUpSymbol(library, "curl_multi_cleanup", f.multiCleanup);
    // A library lacking any one function counts as absent, so Available can test a single pointer
    // and the other wrappers may call theirs once it is true.
    return complete ? f : TCurlFunctions{};
}

const TCurlFunctions& Functions()
{
    // A function-local static is initialised once, even when threads race to the first call; a
    // failed load is not tried again later.
    static const TCurlFunctions functions = Load();
    return functions;
}

} // namespace

namespace CurlApi {

namespace Detail {
SetOptFn SetOpt()
{
    return Functions().easySetOpt;
}

GetInfoFn GetInfo()
{
    return Functions().easyGetInfo;
}
} // namespace Detail

bool Available()
{
    // easyInit speaks for the whole table, because Load fills the table completely or leaves it
    // empty.
    return Functions().easyInit != nullptr;
}

CURL* EasyInit()
{
    return Available() ? Functions().easyInit() : nullptr;
}

void EasyCleanup(CURL* handle)
{
    if (handle && Functions().easyCleanup)
        Functions().easyCleanup(handle);
}

CURLcode EasyPerform(CURL* handle)
{
    // Without libcurl the handle is not touched, and the call reports CURLE_FAILED_INIT.
    return Functions().easyPerform ? Functions().easyPerform(handle) : CURLE_FAILED_INIT;
}

CURLcode EasyPerformPolling(CURL* handle, std::chrono::milliseconds interval)
{
    const TCurlFunctions& f = Functions();
    if (!Available())
        return CURLE_FAILED_INIT;
    CURLM* multi = f.multiInit();
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    // A transfer stopped while its host name is still being looked up
    // (the system's resolver may take many seconds) ends at once: libcurl
    // leaves its lookup thread to finish alone instead of waiting for it.
    // The stop would otherwise wait for the lookup, and a closing program
    // with it.
    EasySetOpt(handle, CURLOPT_QUICK_EXIT, 1L);
    // Stays CURLE_OK only when the loop ends normally and no done message for Handle replaces it.
    CURLcode result = CURLE_OK;
    if (f.multiAddHandle(multi, handle) != CURLM_OK) {
        result = CURLE_FAILED_INIT;
    } else {
        // Each round lets libcurl run the transfer as far as it can, which
        // calls the progress callback, then sleeps until the connection has
        // something to do or the interval is over.
        int running = 1;
        // Running starts at 1 so that the first multiPerform runs; after that it holds the number
        // of transfers still going, here 0 or 1.
        while (running > 0) {
            if (f.multiPerform(multi, &running) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            // There is no poll once the transfer has finished. Otherwise the call waits on
            // libcurl's own sockets, with no extra descriptors, for at most Interval (e.g. 200
            // ms).
            if (running > 0 && f.multiPoll(multi, nullptr, 0, int(interval.count()), nullptr) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
        }
        int left = 0;
        // Drains every queued message. Only the done message for this handle sets the result, e.g.
        // CURLE_COULDNT_RESOLVE_HOST, and the transfer's own result wins over a loop failure set
        // above.
        while (CURLMsg* message = f.multiInfoRead(multi, &left))
            if (message->msg == CURLMSG_DONE && message->easy_handle == handle)
                result = message->data.result;
        // The easy handle leaves the multi handle before the multi handle is freed, so the caller
        // still owns it and frees it with EasyCleanup.
        f.multiRemoveHandle(multi, handle);
    }
    f.multiCleanup(multi);
    return result;
}

const char* EasyStrError(CURLcode code)
{
    // Without libcurl every code gives this same text.
    return Functions().easyStrError ? Functions().easyStrError(code) : "libcurl is not installed";
}

curl_slist* SlistAppend(curl_slist* list, const char* text)
{
    // Without libcurl, List comes back as given, so a caller appending in a loop keeps its earlier
    // list and nothing is added.
    return Functions().slistAppend ? Functions().slistAppend(list, text) : list;
}

void SlistFreeAll(curl_slist* list)
{
    if (list && Functions().slistFreeAll)
        Functions().slistFreeAll(list);
}

} // namespace CurlApi

void EnsureCurlGlobalInit()
{
    static std::once_flag once;
    // The flag is spent on the first call even when libcurl is missing; Functions never reloads,
    // so availability cannot change later.
    std::call_once(once, [] {
        if (CurlApi::Available())
            Functions().globalInit(CURL_GLOBAL_DEFAULT);
    });
}
