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
};

TCurlFunctions Load()
{
    void* library = LoadSystemLibrary("libcurl.so.4");
    if (!library)
        return {};
    TCurlFunctions f;
    const bool complete = LookUpSymbol(library, "curl_global_init", f.globalInit) &&
                          LookUpSymbol(library, "curl_easy_init", f.easyInit) &&
                          LookUpSymbol(library, "curl_easy_cleanup", f.easyCleanup) &&
                          LookUpSymbol(library, "curl_easy_perform", f.easyPerform) &&
                          LookUpSymbol(library, "curl_easy_strerror", f.easyStrError) &&
                          LookUpSymbol(library, "curl_slist_append", f.slistAppend) &&
                          LookUpSymbol(library, "curl_slist_free_all", f.slistFreeAll) &&
                          LookUpSymbol(library, "curl_easy_setopt", f.easySetOpt) &&
                          LookUpSymbol(library, "curl_easy_getinfo", f.easyGetInfo);
    return complete ? f : TCurlFunctions{};
}

const TCurlFunctions& Functions()
{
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
    return Functions().easyPerform ? Functions().easyPerform(handle) : CURLE_FAILED_INIT;
}

const char* EasyStrError(CURLcode code)
{
    return Functions().easyStrError ? Functions().easyStrError(code) : "libcurl is not installed";
}

curl_slist* SlistAppend(curl_slist* list, const char* text)
{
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
    std::call_once(once, [] {
        if (CurlApi::Available())
            Functions().globalInit(CURL_GLOBAL_DEFAULT);
    });
}
