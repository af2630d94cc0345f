/*
 * Parses JSON text under limits and writes values back as compact or indented text. Parsing runs
 * cheap checks over the raw text first, then hands it to nlohmann::json and turns the library's
 * exceptions into this namespace's Error. Compact and indented output go through the library's own
 * dump, while the bounded prefix comes from a writer that walks the value itself, stores what fits
 * and counts the rest. Error messages take their wording for a value's type from one shared
 * function.
 */
#include "engine/Json.h"

#include <algorithm>
#include <string>

namespace Engine::Json {

namespace {

// The nesting depth is checked on the text, before the parser builds anything of it.
void CheckDepth(std::string_view text, std::size_t maxDepth) {
    // With a limit of 1, "[[1]]" fails on its second bracket: depth becomes 2 at index 1, reported
    // as byte 2. Brackets inside strings do not count.
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so that \" does not end the string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                throw LimitError("Invalid JSON: nested deeper than " + std::to_string(maxDepth) + " levels at byte " +
                                 std::to_string(i + 1));
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closing bracket must not wrap the unsigned depth; it is left for the parser
            // to reject.
            --depth;
        }
    }
}

// Writes DumpIndented's text into at most `max` bytes and counts all of it.
class IndentedWriter {
public:
    IndentedWriter(std::size_t max, int indent) : m_max(max), m_indent(indent < 0 ? 0 : indent) {}

    // Recurses once per nesting level and visits the whole value even after the buffer is full,
    // because the total needs every byte. What the limit saves is memory, not the walk.
    void Write(const Value& value, std::size_t level) {
        if (value.is_object() && !value.empty()) {
            Put("{\n");
            bool first = true;
            for (const auto& [key, member] : value.items()) {
                if (!first) {
                    Put(",\n");
                }
                first = false;
                Indent(level + 1);
                // Dumping the key as a string value gives it quotes, escapes and the same
                // replacement of invalid bytes as other text.
                Put(Dump(Value(key)));
                Put(": ");
                Write(member, level + 1);
            }
            Put("\n");
            Indent(level);
            Put("}");
        } else if (value.is_array() && !value.empty()) {
            Put("[\n");
            bool first = true;
            for (const auto& element : value) {
                if (!first) {
                    Put(",\n");
                }
                first = false;
                Indent(level + 1);
                Write(element, level + 1);
            }
            Put("\n");
            Indent(level);
            Put("]");
        } else {
            // Scalars and empty containers land here, so an empty object stays "{}" on one line.
            Put(Dump(value));
        }
    }

    // Call once, after writing: it moves the buffer out.
    std::string Text() {
        // Not into the middle of a character: a sequence the cut left short goes.
        if (m_total > m_out.size()) {
            std::size_t lead = m_out.size();
            // Steps back over continuation bytes to just after the lead byte. If the cut left E2
            // 82 of the three-byte E2 82 AC, the lead E2 needs 3 bytes but only 2 are there, so
            // both are dropped.
            while (lead > 0 && (static_cast<unsigned char>(m_out[lead - 1]) & 0xC0) == 0x80) {
                --lead;
            }
            if (lead > 0) {
                const auto first = static_cast<unsigned char>(m_out[lead - 1]);
                const std::size_t needed = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
                if (needed > m_out.size() - (lead - 1)) {
                    m_out.resize(lead - 1);
                }
            }
        }
        return std::move(m_out);
    }
    std::size_t Total() const { return m_total; }

private:
    // Counts the full length but keeps only what fits: with a limit of 10 and 8 bytes stored, a
    // text of 5 adds 2 to the buffer and 5 to the total.
    void Put(std::string_view text) {
        m_total += text.size();
        if (m_out.size() < m_max) {
            m_out.append(text.substr(0, m_max - m_out.size()));
        }
    }
    void Indent(std::size_t level) {
        const std::size_t count = level * static_cast<std::size_t>(m_indent);
        m_total += count;
        if (m_out.size() < m_max) {
            m_out.append(std::min(count, m_max - m_out.size()), ' ');
        }
    }

    std::size_t m_max;
    int m_indent;
    std::string m_out;
    // Exceeds the size of m_out exactly when something was cut off, which Text relies on.
    std::size_t m_total = 0;
};

}  // namespace

Value Parse(std::string_view text, ParseLimits limits) {
    // The parser takes a NUL byte for the end of the input; what follows would go unread.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        throw Error("Invalid JSON: a NUL byte at byte " + std::to_string(nul + 1));
    }
    // Zero turns the check off. The LimitError it raises is also an Error, so callers may catch
    // either.
    if (limits.maxDepth > 0) {
        CheckDepth(text, limits.maxDepth);
    }
    try {
        return Value::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        throw Error(std::string("Invalid JSON: ") + e.what());
    }
}

Value ParseObject(std::string_view text, ParseLimits limits) {
    Value value = Parse(text, limits);
    // Reached only with valid JSON: "[1]" gives "Expected a JSON object, got an array".
    if (!value.is_object()) {
        throw Error("Expected a JSON object, got " + KindName(value));
    }
    return value;
}

std::string Dump(const Value& value) {
    // An indent of -1 selects the compact form, and false leaves non-ASCII characters unescaped.
    // The replace handler matters because the library's default one throws on invalid UTF-8.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string DumpIndented(const Value& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string DumpIndentedPrefix(const Value& value, std::size_t maxBytes, std::size_t& fullSize, int indent) {
    IndentedWriter writer(maxBytes, indent);
    writer.Write(value, 0);
    fullSize = writer.Total();
    return writer.Text();
}

// The phrases carry their article so that they fit straight after "got" in a message.
std::string KindName(const Value& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::object:
        return "an object";
    case nlohmann::json::value_t::array:
        return "an array";
    case nlohmann::json::value_t::string:
        return "a string";
    case nlohmann::json::value_t::boolean:
        return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
        return "a number";
    case nlohmann::json::value_t::binary:
        return "binary data";
    case nlohmann::json::value_t::discarded:
        break;
    }
    return "nothing";
}

namespace detail {

void ThrowWrongKind(std::string_view member, std::string_view expected, const Value& value) {
    // For a number where "userSn" expects text, this reads: JSON member "userSn" must be a string,
    // got a number. Members of nested records arrive with their dotted path.
    throw Error("JSON member \"" + std::string(member) + "\" must be " + std::string(expected) + ", got " +
                KindName(value));
}

}  // namespace detail

}  // namespace Engine::Json
