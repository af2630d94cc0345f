#include "platform/java/JavaString.h"

#include "platform/java/JavaException.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace Platform::Java {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Writers into buffers sized for the worst case up front: a byte-at-a-time push_back costs
// more than the conversion itself.
char16_t* PutUtf16(char16_t* out, char32_t cp) {
    if (cp < 0x10000) {
        *out++ = static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
    return out;
}

char* PutUtf8(char* out, char32_t cp) {
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

struct LeadByte {
    int length;         // bytes in the sequence, 0 when the byte cannot start one
    std::uint8_t low;   // allowed range of the second byte (excludes overlongs, surrogates,
    std::uint8_t high;  // and code points above U+10FFFF)
};

LeadByte Classify(std::uint8_t b) {
    if (b >= 0xC2 && b <= 0xDF)
        return {2, 0x80, 0xBF};
    if (b == 0xE0)
        return {3, 0xA0, 0xBF};
    if (b == 0xED)
        return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF)
        return {3, 0x80, 0xBF};
    if (b == 0xF0)
        return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3)
        return {4, 0x80, 0xBF};
    if (b == 0xF4)
        return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
    // Never more UTF-16 units than UTF-8 bytes: a 4-byte sequence makes two units.
    std::u16string result(utf8.size(), u'\0');
    char16_t* out = result.data();
    const auto* in = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t b0 = in[i];
        if (b0 < 0x80) {
            *out++ = static_cast<char16_t>(b0);
            ++i;
            continue;
        }
        const LeadByte lead = Classify(b0);
        if (lead.length == 0) {
            *out++ = static_cast<char16_t>(REPLACEMENT);
            ++i;
            continue;
        }
        char32_t cp = b0 & (0xFF >> (lead.length + 1));
        std::size_t j = i + 1;
        bool complete = true;
        for (int k = 1; k < lead.length; ++k, ++j) {
            const std::uint8_t low = k == 1 ? lead.low : 0x80;
            const std::uint8_t high = k == 1 ? lead.high : 0xBF;
            if (j >= n || in[j] < low || in[j] > high) {
                complete = false;
                break;
            }
            cp = (cp << 6) | (in[j] & 0x3F);
        }
        // A broken sequence is one replacement for the bytes that were valid so far; the byte
        // that broke it starts the next sequence.
        out = PutUtf16(out, complete ? cp : REPLACEMENT);
        i = j;
    }
    result.resize(static_cast<std::size_t>(out - result.data()));
    return result;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    // At most three bytes per unit: a surrogate pair (two units) makes four.
    std::string result(utf16.size() * 3, '\0');
    char* out = result.data();
    const std::size_t n = utf16.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t unit = utf16[i];
        if (unit < 0x80) {
            *out++ = static_cast<char>(unit);
        } else if (unit < 0xD800 || unit > 0xDFFF) {
            out = PutUtf8(out, unit);
        } else if (unit <= 0xDBFF && i + 1 < n && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            out = PutUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else {
            out = PutUtf8(out, REPLACEMENT);  // a lone surrogate has no UTF-8 form
        }
    }
    result.resize(static_cast<std::size_t>(out - result.data()));
    return result;
}

// jchar and char16_t are both 16-bit unsigned code units; the VM only copies them.
LocalRef<jstring> ToJavaString(JNIEnv* env, std::string_view utf8) {
    const std::u16string units = Utf8ToUtf16(utf8);
    if (units.size() > static_cast<std::size_t>(std::numeric_limits<jsize>::max())) {
        throw std::length_error("text too long for a Java string");
    }
    jstring text = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    JavaException::ThrowIfPending(env);
    return LocalRef<jstring>(env, text);
}

std::optional<std::string> FromJavaString(JNIEnv* env, jstring text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    const jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    return Utf16ToUtf8(units);
}

}  // namespace Platform::Java
