#pragma once

#include "engine/Exception.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// JSON reading and writing for the engine's typed records.
//
// A record names its members once, in declaration order, for both directions:
//
//   struct ValidateData {
//       std::optional<std::string> userSn;
//       std::optional<std::string> uuid;
//       template <class Self, class Visitor>
//       static void Members(Self& self, Visitor& visit) {
//           visit("userSn", self.userSn);
//           visit("uuid", self.uuid);
//       }
//   };
//
// Reading fills members by name: a missing member leaves the field at its default, other
// members are ignored, and a member of the wrong kind fails with a clear `Json::Error`.
// Writing is compact, with members in declaration order and absent values as null.
namespace Engine::Json {

using Value = nlohmann::ordered_json;

class Error : public Exception {
public:
    using Exception::Exception;
};

// Text past a `ParseLimits` limit.
class LimitError : public Error {
public:
    using Error::Error;
};

// What a parse accepts beyond the grammar; text past a limit fails like a syntax error.
struct ParseLimits {
    std::size_t maxDepth = 0;  // arrays and objects nested in each other, the outermost counting 1; 0: no limit
};

// Parses the whole text, by its length (a NUL byte is an error like any other stray byte); a
// syntax error becomes a `Json::Error` saying where.
Value Parse(std::string_view text, ParseLimits limits = {});
// Parses text that must hold one JSON object.
Value ParseObject(std::string_view text, ParseLimits limits = {});
// Compact text. Never throws: bytes that are not UTF-8 are written as U+FFFD.
std::string Dump(const Value& value);
std::string DumpIndented(const Value& value, int indent = 4);
// The first `maxBytes` of DumpIndented's text at most, cut at a character boundary, without
// writing the rest: an indented text can be far larger than its value. `fullSize` gets the size
// of the whole indented text.
std::string DumpIndentedPrefix(const Value& value, std::size_t maxBytes, std::size_t& fullSize, int indent = 4);
// The kind of a value as a reader would say it ("string", "number", "object").
std::string KindName(const Value& value);

namespace detail {

struct ProbeVisitor {
    template <class F>
    void operator()(const char*, F&) {}
};

}  // namespace detail

template <class T>
concept Record = requires(T& record, detail::ProbeVisitor& visitor) {
    T::Members(record, visitor);
};

template <class T>
void Fill(T& record, const Value& object, std::string_view context = {});

namespace detail {

[[noreturn]] void ThrowWrongKind(std::string_view member, std::string_view expected, const Value& value);

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class Int>
Int ReadInteger(std::string_view member, const Value& value) {
    if (value.is_number_integer() || value.is_number_unsigned()) {
        if (value.is_number_unsigned()) {
            const auto v = value.get<std::uint64_t>();
            if (v <= static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
                return static_cast<Int>(v);
            }
        } else {
            const auto v = value.get<std::int64_t>();
            if (v >= static_cast<std::int64_t>(std::numeric_limits<Int>::min()) &&
                v <= static_cast<std::int64_t>(std::numeric_limits<Int>::max())) {
                return static_cast<Int>(v);
            }
        }
        throw Error("JSON member \"" + std::string(member) + "\" is out of range: " + value.dump());
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        if (std::trunc(v) == v && v >= static_cast<double>(std::numeric_limits<Int>::min()) &&
            v <= static_cast<double>(std::numeric_limits<Int>::max())) {
            return static_cast<Int>(v);
        }
        throw Error("JSON member \"" + std::string(member) + "\" is not a whole number in range: " + value.dump());
    }
    ThrowWrongKind(member, "a whole number", value);
}

template <class T>
void ReadField(std::string_view member, const Value& value, T& field) {
    if constexpr (IsOptional<T>::value) {
        if (value.is_null()) {
            field.reset();
        } else {
            typename T::value_type inner{};
            ReadField(member, value, inner);
            field = std::move(inner);
        }
    } else if constexpr (IsSharedPtr<T>::value) {
        if (value.is_null()) {
            field.reset();
        } else {
            auto inner = std::make_shared<typename T::element_type>();
            ReadField(member, value, *inner);
            field = std::move(inner);
        }
    } else if (value.is_null()) {
        // A null member counts as absent: the field keeps its default.
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.is_string()) {
            ThrowWrongKind(member, "a string", value);
        }
        field = value.get<std::string>();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) {
            ThrowWrongKind(member, "true or false", value);
        }
        field = value.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        field = static_cast<T>(ReadInteger<std::underlying_type_t<T>>(member, value));
    } else if constexpr (std::is_integral_v<T>) {
        field = ReadInteger<T>(member, value);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!value.is_number()) {
            ThrowWrongKind(member, "a number", value);
        }
        field = value.get<T>();
    } else if constexpr (IsVector<T>::value) {
        if (!value.is_array()) {
            ThrowWrongKind(member, "an array", value);
        }
        T items;
        items.reserve(value.size());
        for (const auto& element : value) {
            typename T::value_type item{};
            ReadField(member, element, item);
            items.push_back(std::move(item));
        }
        field = std::move(items);
    } else if constexpr (Record<T>) {
        if (!value.is_object()) {
            ThrowWrongKind(member, "an object", value);
        }
        Fill(field, value, member);
    } else {
        static_assert(sizeof(T) == 0, "unsupported JSON field type");
    }
}

template <class T>
Value WriteField(const T& field);

class ObjectReader {
public:
    ObjectReader(const Value& object, std::string_view context) : m_object(object), m_context(context) {}
    template <class T>
    void operator()(const char* name, T& field) {
        auto it = m_object.find(name);
        if (it == m_object.end()) {
            return;
        }
        if (m_context.empty()) {
            ReadField(name, *it, field);
        } else {
            ReadField(std::string(m_context) + "." + name, *it, field);
        }
    }

private:
    const Value& m_object;
    std::string_view m_context;
};

class ObjectWriter {
public:
    template <class T>
    void operator()(const char* name, const T& field) {
        object[name] = WriteField(field);
    }
    Value object = Value::object();
};

template <class T>
Value WriteField(const T& field) {
    if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
        return field ? WriteField(*field) : Value(nullptr);
    } else if constexpr (std::is_enum_v<T>) {
        return Value(static_cast<std::underlying_type_t<T>>(field));
    } else if constexpr (IsVector<T>::value) {
        Value array = Value::array();
        for (const auto& item : field) {
            array.push_back(WriteField(item));
        }
        return array;
    } else if constexpr (Record<T>) {
        ObjectWriter writer;
        T::Members(field, writer);
        return std::move(writer.object);
    } else {
        return Value(field);
    }
}

}  // namespace detail

// Fills `record` from a JSON object by member name.
template <class T>
void Fill(T& record, const Value& object, std::string_view context) {
    if (!object.is_object()) {
        throw Error("Expected a JSON object, got " + KindName(object));
    }
    detail::ObjectReader reader(object, context);
    T::Members(record, reader);
}

// Reads a record from JSON text holding one object.
template <class T>
T Read(std::string_view text) {
    T record{};
    Fill(record, ParseObject(text));
    return record;
}

template <class T>
Value ToValue(const T& record) {
    return detail::WriteField(record);
}

// Writes a record compactly, members in declaration order.
template <class T>
std::string Write(const T& record) {
    return Dump(ToValue(record));
}

}  // namespace Engine::Json
