#include "app/PageParameters.h"

#include "engine/Exception.h"
#include "engine/TextEncoding.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale>
#include <sstream>

namespace AppShell {
namespace {

std::string WholeOrDecimal(double value) {
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e18) {
        return std::to_string(static_cast<long long>(value));
    }
    // The shortest digits that read back as the same double, written out in plain decimal: a
    // number parse on the other side need not know exponent form.
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
    if (error != std::errc() || !std::isfinite(value)) {
        return std::to_string(value);
    }
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = text.find('e');
    std::string digits;
    bool negative = false;
    for (const char c : text.substr(0, e)) {
        if (c == '-') {
            negative = true;
        } else if (c != '.') {
            digits += c;
        }
    }
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    std::string out = negative ? "-" : "";
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
        out += digits;
        out.append(whole - digits.size(), '0');
        return out;
    }
    out.append(digits, 0, whole);
    out += '.';
    out.append(digits, whole, std::string::npos);
    return out;
}

}  // namespace

PageParameters::Decoded PageParameters::PercentDecode(std::string_view text) {
    using Engine::TextEncoding;
    Decoded result;
    result.text.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (!TextEncoding::StartsPercentEscape(text, i)) {
            result.text += text[i++];
            continue;
        }
        // A run of escapes decodes character by character: an escape that does not start a
        // whole UTF-8 character of escapes stays as it is, and the run goes on after it.
        std::string bytes;
        std::size_t end = i;
        while (TextEncoding::StartsPercentEscape(text, end)) {
            bytes +=
                static_cast<char>(TextEncoding::HexValue(text[end + 1]) * 16 + TextEncoding::HexValue(text[end + 2]));
            end += 3;
        }
        std::size_t k = 0;
        while (k < bytes.size()) {
            const auto lead = static_cast<unsigned char>(bytes[k]);
            const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            if (k + length <= bytes.size() && TextEncoding::IsValidUtf8(std::string_view(bytes).substr(k, length))) {
                result.text.append(bytes, k, length);
                k += length;
            } else {
                const std::size_t at = i + 3 * k;
                if (result.failure.empty()) {
                    result.failure = "\"" + std::string(text.substr(at, 3)) + "\" at byte " + std::to_string(at + 1) +
                                     " is not part of a UTF-8 character; it stays as it is";
                }
                result.text.append(text.substr(at, 3));
                ++k;
            }
        }
        i = end;
    }
    return result;
}

std::string PageParameters::Excerpt(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return std::string(text);
    }
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;  // not into the middle of a character
    }
    return std::string(text.substr(0, end)) + "…";
}

std::optional<std::string> PageParameters::MemberText(const Engine::Json::Value& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end()) {
        return std::nullopt;
    }
    const auto& value = *it;
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_null()) {
        return std::string();
    }
    if (value.is_number_integer()) {
        return std::to_string(value.get<std::int64_t>());
    }
    if (value.is_number_unsigned()) {
        return std::to_string(value.get<std::uint64_t>());
    }
    if (value.is_number_float()) {
        return WholeOrDecimal(value.get<double>());
    }
    return Engine::Json::Dump(value);
}

std::string PageParameters::MemberTextOr(const Engine::Json::Value& object, const char* name, std::string fallback) {
    auto text = MemberText(object, name);
    return text ? std::move(*text) : std::move(fallback);
}

namespace {

// A number's text as a standard number parse takes it: blanks around it and a leading sign.
std::string_view NumberText(std::string_view text) {
    constexpr std::string_view BLANKS = " \t\n\v\f\r";
    const auto first = text.find_first_not_of(BLANKS);
    if (first == std::string_view::npos) {
        return {};
    }
    text = text.substr(first, text.find_last_not_of(BLANKS) - first + 1);
    // from_chars takes "-" but not "+"; a sign followed by another sign stays an error.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    return text;
}

// The decimal form the page may use: an optional "-", digits with at most one ".", at least
// one digit, and an optional exponent. Checked here so that every C++ library takes the same
// texts (some stream parsers also take hexadecimal or "inf").
bool IsDecimalNumber(std::string_view text) {
    std::size_t at = 0;
    const auto digits = [&] {
        const std::size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            ++at;
        }
        return at - start;
    };
    if (at < text.size() && text[at] == '-') {
        ++at;
    }
    std::size_t mantissa = digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        mantissa += digits();
    }
    if (mantissa == 0) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        if (digits() == 0) {
            return false;
        }
    }
    return at == text.size();
}

// The classic locale's stream parse: a "." whatever locale the process or the app has set.
bool ParseCheckedDecimal(std::string_view text, double& value) {
    std::istringstream stream{std::string(text)};
    stream.imbue(std::locale::classic());
    stream >> value;
    return !stream.fail() && stream.peek() == std::char_traits<char>::eof();
}

}  // namespace

double PageParameters::ParseDouble(std::string_view original, std::string_view member) {
    const std::string_view text = NumberText(original);
    double value = 0;
    if (!IsDecimalNumber(text) || !ParseCheckedDecimal(text, value) || !std::isfinite(value)) {
        throw Engine::ArgumentException("\"" + std::string(member) + "\" is not a number: \"" + Excerpt(original) +
                                        "\"");
    }
    return value;
}

std::int32_t PageParameters::ParseInt32(std::string_view original, std::string_view member) {
    const std::string_view text = NumberText(original);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw Engine::ArgumentException("\"" + std::string(member) + "\" is not a whole number in the int32 range: \"" +
                                        Excerpt(original) + "\"");
    }
    return value;
}

}  // namespace AppShell
