#pragma once

// The platform's HTTP classes the web request backend uses, with the JNI signature of each
// member; java.net and java.io, as Android and the JDK both have them.

#include "platform/java/ClassTable.h"

namespace Platform::Http {

#define QAVO_HTTP_URL_METHODS(X)                              \
    X(Construct, "<init>", "(Ljava/lang/String;)V", Instance) \
    X(OpenConnection, "openConnection", "()Ljava/net/URLConnection;", Instance)
QAVO_JAVA_CLASS(UrlClass, "java/net/URL", QAVO_HTTP_URL_METHODS, QAVO_JAVA_NO_MEMBERS);

#define QAVO_HTTP_CONNECTION_METHODS(X)                                                              \
    X(SetRequestMethod, "setRequestMethod", "(Ljava/lang/String;)V", Instance)                       \
    X(SetRequestProperty, "setRequestProperty", "(Ljava/lang/String;Ljava/lang/String;)V", Instance) \
    X(SetConnectTimeout, "setConnectTimeout", "(I)V", Instance)                                      \
    X(SetReadTimeout, "setReadTimeout", "(I)V", Instance)                                            \
    X(SetInstanceFollowRedirects, "setInstanceFollowRedirects", "(Z)V", Instance)                    \
    X(SetUseCaches, "setUseCaches", "(Z)V", Instance)                                                \
    X(SetDoOutput, "setDoOutput", "(Z)V", Instance)                                                  \
    X(SetFixedLengthStreamingMode, "setFixedLengthStreamingMode", "(J)V", Instance)                  \
    X(GetOutputStream, "getOutputStream", "()Ljava/io/OutputStream;", Instance)                      \
    X(GetResponseCode, "getResponseCode", "()I", Instance)                                           \
    X(GetInputStream, "getInputStream", "()Ljava/io/InputStream;", Instance)                         \
    X(GetErrorStream, "getErrorStream", "()Ljava/io/InputStream;", Instance)                         \
    X(GetHeaderFieldKey, "getHeaderFieldKey", "(I)Ljava/lang/String;", Instance)                     \
    X(GetHeaderField, "getHeaderField", "(I)Ljava/lang/String;", Instance)                           \
    X(Disconnect, "disconnect", "()V", Instance)
QAVO_JAVA_CLASS(HttpUrlConnectionClass, "java/net/HttpURLConnection", QAVO_HTTP_CONNECTION_METHODS,
                QAVO_JAVA_NO_MEMBERS);

#define QAVO_HTTP_OUTPUT_METHODS(X)      \
    X(Write, "write", "([B)V", Instance) \
    X(Close, "close", "()V", Instance)
QAVO_JAVA_CLASS(OutputStreamClass, "java/io/OutputStream", QAVO_HTTP_OUTPUT_METHODS, QAVO_JAVA_NO_MEMBERS);

#define QAVO_HTTP_INPUT_METHODS(X)     \
    X(Read, "read", "([B)I", Instance) \
    X(Close, "close", "()V", Instance)
QAVO_JAVA_CLASS(InputStreamClass, "java/io/InputStream", QAVO_HTTP_INPUT_METHODS, QAVO_JAVA_NO_MEMBERS);

}  // namespace Platform::Http
