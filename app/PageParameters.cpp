#include "app/PageParameters.h"

#include "engine/Exception.h"
#include "engine/TextEncoding.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace AppShell {
namespace {

std::string WholeOrDecimal(double value) {
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e18) {
        return std::to_string(static_cast<long long>(value));
    }
    // The shortest text that reads back as the same double.
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return error == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

}  // namespace

std::string PageParameters::PercentDecode(std::string_view text) {
    std::string decoded = Engine::TextEncoding::DecodePercentEscapes(text);
    if (!Engine::TextEncoding::IsValidUtf8(decoded)) {
        throw Engine::ArgumentException("The decoded parameters are not valid UTF-8");
    }
    return decoded;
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

double PageParameters::ParseDouble(std::string_view text, std::string_view member) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        throw Engine::ArgumentException("\"" + std::string(member) + "\" is not a number: \"" + std::string(text) +
                                        "\"");
    }
    return value;
}

std::int32_t PageParameters::ParseInt32(std::string_view text, std::string_view member) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw Engine::ArgumentException("\"" + std::string(member) + "\" is not a whole number in the int32 range: \"" +
                                        std::string(text) + "\"");
    }
    return value;
}

}  // namespace AppShell
