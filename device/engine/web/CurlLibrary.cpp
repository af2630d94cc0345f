#include "engine/web/CurlLibrary.h"

#include "engine/Exception.h"

#include <dlfcn.h>

#include <mutex>

#ifndef QAVO_CURL_SONAME
#define QAVO_CURL_SONAME "libcurl.so.4"
#endif

namespace Engine {
namespace {

template <typename Function>
bool Bind(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

bool Load(CurlLibrary& curl) {
    void* library = dlopen(QAVO_CURL_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return false;
    }
    // Kept loaded for the process: libcurl's global state lives as long as it.
    return Bind(library, "curl_global_init", curl.global_init) && Bind(library, "curl_easy_init", curl.easy_init) &&
           Bind(library, "curl_easy_cleanup", curl.easy_cleanup) &&
           Bind(library, "curl_easy_setopt", curl.easy_setopt) &&
           Bind(library, "curl_easy_getinfo", curl.easy_getinfo) &&
           Bind(library, "curl_easy_perform", curl.easy_perform) &&
           Bind(library, "curl_easy_strerror", curl.easy_strerror) &&
           Bind(library, "curl_multi_init", curl.multi_init) &&
           Bind(library, "curl_multi_cleanup", curl.multi_cleanup) &&
           Bind(library, "curl_multi_add_handle", curl.multi_add_handle) &&
           Bind(library, "curl_multi_remove_handle", curl.multi_remove_handle) &&
           Bind(library, "curl_multi_setopt", curl.multi_setopt) &&
           Bind(library, "curl_multi_socket_action", curl.multi_socket_action) &&
           Bind(library, "curl_multi_info_read", curl.multi_info_read) &&
           Bind(library, "curl_multi_strerror", curl.multi_strerror) &&
           Bind(library, "curl_slist_append", curl.slist_append) &&
           Bind(library, "curl_slist_free_all", curl.slist_free_all) && Bind(library, "curl_url", curl.url) &&
           Bind(library, "curl_url_cleanup", curl.url_cleanup) && Bind(library, "curl_url_set", curl.url_set) &&
           Bind(library, "curl_url_strerror", curl.url_strerror) && curl.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

}  // namespace

const CurlLibrary& CurlLibrary::Get() {
    static CurlLibrary curl{};
    static bool ready = false;
    static std::once_flag once;
    std::call_once(once, [] { ready = Load(curl); });
    if (!ready) {
        throw InvalidOperationException("libcurl could not be initialised.");
    }
    return curl;
}

}  // namespace Engine
