#pragma once

#include <curl/curl.h>

namespace Engine {

// libcurl, loaded the first time a web request needs it rather than linked: linked, it and the
// libraries it brings (TLS, LDAP, SSH, RTMP and their own) load and initialise with the
// process, some 3 MiB resident in a host that may never make a request. The members are
// libcurl's functions of the same names without the "curl_" prefix.
struct CurlLibrary {
    CURLcode (*global_init)(long flags);
    CURL* (*easy_init)();
    void (*easy_cleanup)(CURL* easy);
    CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...);
    CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...);
    CURLcode (*easy_perform)(CURL* easy);
    const char* (*easy_strerror)(CURLcode code);
    CURLM* (*multi_init)();
    CURLMcode (*multi_cleanup)(CURLM* multi);
    CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_setopt)(CURLM* multi, CURLMoption option, ...);
    CURLMcode (*multi_socket_action)(CURLM* multi, curl_socket_t socket, int mask, int* running);
    CURLMsg* (*multi_info_read)(CURLM* multi, int* left);
    const char* (*multi_strerror)(CURLMcode code);
    curl_slist* (*slist_append)(curl_slist* list, const char* text);
    void (*slist_free_all)(curl_slist* list);
    CURLU* (*url)();
    void (*url_cleanup)(CURLU* url);
    CURLUcode (*url_set)(CURLU* url, CURLUPart part, const char* content, unsigned int flags);
    const char* (*url_strerror)(CURLUcode code);

    // Loads libcurl and runs curl_global_init once, from any thread; throws
    // InvalidOperationException("libcurl could not be initialised.") when either fails.
    static const CurlLibrary& Get();
};

}  // namespace Engine
