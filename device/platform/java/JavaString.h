#pragma once

#include "platform/java/LocalRef.h"

#include <jni.h>

#include <optional>
#include <string>
#include <string_view>

namespace Platform::Java {

// JNI's own string functions speak "modified UTF-8", which differs from UTF-8 for NUL and for
// every character outside the Basic Multilingual Plane (emoji). These go through UTF-16, so
// every Unicode text crosses unchanged. Malformed input (bad UTF-8, lone surrogates) becomes
// U+FFFD, one per maximal bad subsequence, as the Unicode standard recommends.

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// A new Java string; throws JavaException if the VM cannot allocate it.
LocalRef<jstring> ToJavaString(JNIEnv* env, std::string_view utf8);

// A Java string's text; a null reference is std::nullopt, distinct from an empty text.
std::optional<std::string> FromJavaString(JNIEnv* env, jstring text);

}  // namespace Platform::Java
