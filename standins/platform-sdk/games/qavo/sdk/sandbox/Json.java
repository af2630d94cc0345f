package games.qavo.sdk.sandbox;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * The little JSON the stand-in needs: writing request bodies from maps and reading answers
 * into maps, lists, strings, doubles, booleans and null.
 */
final class Json {
    // Read as an array: in an interpreted VM each charAt is a call, each array read is not.
    private final char[] text;
    private int pos;
    // Arrays and objects nested in each other: each level is a frame of this reader's
    // recursion, so a deep answer would end the game's thread with a StackOverflowError.
    static final int MAX_DEPTH = 64;
    private int depth;

    private Json(String text) {
        this.text = text.toCharArray();
    }

    static String write(Object value) {
        StringBuilder out = new StringBuilder();
        write(value, out);
        return out.toString();
    }

    /** Parses a JSON object; throws IllegalArgumentException for anything else. */
    static Map<String, Object> parseObject(String text) {
        if (text == null) {
            throw new IllegalArgumentException("no body");
        }
        Json parser = new Json(text);
        parser.skipSpace();
        Object value = parser.value();
        parser.skipSpace();
        if (parser.pos != parser.text.length) {
            throw parser.error("trailing text");
        }
        if (!(value instanceof Map)) {
            throw new IllegalArgumentException("not a JSON object");
        }
        @SuppressWarnings("unchecked")
        Map<String, Object> object = (Map<String, Object>) value;
        return object;
    }

    private static void write(Object value, StringBuilder out) {
        if (value == null) {
            out.append("null");
        } else if (value instanceof String) {
            quote((String) value, out);
        } else if (value instanceof Boolean || value instanceof Integer || value instanceof Long) {
            out.append(value);
        } else if (value instanceof Double) {
            double number = (Double) value;
            // JSON has no NaN or infinity: send null and let the platform refuse it.
            out.append(Double.isFinite(number) ? Double.toString(number) : "null");
        } else if (value instanceof Map) {
            out.append('{');
            boolean first = true;
            for (Map.Entry<?, ?> entry : ((Map<?, ?>) value).entrySet()) {
                if (!first) {
                    out.append(',');
                }
                first = false;
                quote(String.valueOf(entry.getKey()), out);
                out.append(':');
                write(entry.getValue(), out);
            }
            out.append('}');
        } else {
            throw new IllegalArgumentException("cannot write " + value.getClass().getName());
        }
    }

    private static void quote(String s, StringBuilder out) {
        out.append('"');
        // Most texts need no escape: looked at as an array, appended whole.
        char[] chars = s.toCharArray();
        boolean plain = true;
        for (char c : chars) {
            if (c < 0x20 || c == '"' || c == '\\' || c == '\u2028' || c == '\u2029') {
                plain = false;
                break;
            }
        }
        if (plain) {
            out.append(s).append('"');
            return;
        }
        for (int i = 0; i < chars.length; i++) {
            char c = chars[i];
            switch (c) {
                case '"': out.append("\\\""); break;
                case '\\': out.append("\\\\"); break;
                case '\n': out.append("\\n"); break;
                case '\r': out.append("\\r"); break;
                case '\t': out.append("\\t"); break;
                case '\b': out.append("\\b"); break;
                case '\f': out.append("\\f"); break;
                default:
                    if (c < 0x20 || c == '\u2028' || c == '\u2029') {
                        out.append(String.format("\\u%04x", (int) c));
                    } else {
                        out.append(c);
                    }
            }
        }
        out.append('"');
    }

    private Object value() {
        if (pos >= text.length) {
            throw error("unexpected end");
        }
        char c = text[pos];
        switch (c) {
            case '{':
            case '[':
                if (++depth > MAX_DEPTH) {
                    throw error("nested deeper than " + MAX_DEPTH + " levels");
                }
                Object nested = c == '{' ? object() : array();
                depth--;
                return nested;
            case '"': return string();
            case 't': return literal("true", Boolean.TRUE);
            case 'f': return literal("false", Boolean.FALSE);
            case 'n': return literal("null", null);
            default:
                if (c == '-' || (c >= '0' && c <= '9')) {
                    return number();
                }
                throw error("unexpected '" + c + "'");
        }
    }

    private Map<String, Object> object() {
        Map<String, Object> object = new LinkedHashMap<>();
        pos++;
        skipSpace();
        if (peek('}')) {
            pos++;
            return object;
        }
        while (true) {
            skipSpace();
            if (!peek('"')) {
                throw error("expected a member name");
            }
            String name = string();
            skipSpace();
            expect(':');
            skipSpace();
            object.put(name, value());
            skipSpace();
            if (peek(',')) {
                pos++;
            } else {
                expect('}');
                return object;
            }
        }
    }

    private List<Object> array() {
        List<Object> array = new ArrayList<>();
        pos++;
        skipSpace();
        if (peek(']')) {
            pos++;
            return array;
        }
        while (true) {
            skipSpace();
            array.add(value());
            skipSpace();
            if (peek(',')) {
                pos++;
            } else {
                expect(']');
                return array;
            }
        }
    }

    private String string() {
        pos++;
        int start = pos;
        while (pos < text.length && text[pos] != '"' && text[pos] != '\\') {
            pos++;
        }
        if (pos < text.length && text[pos] == '"') {
            return new String(text, start, pos++ - start);  // no escapes: the usual case
        }
        StringBuilder out = new StringBuilder().append(text, start, pos - start);
        while (true) {
            if (pos >= text.length) {
                throw error("unterminated string");
            }
            char c = text[pos++];
            if (c == '"') {
                return out.toString();
            }
            if (c != '\\') {
                out.append(c);
                continue;
            }
            if (pos >= text.length) {
                throw error("unterminated escape");
            }
            char e = text[pos++];
            switch (e) {
                case '"': case '\\': case '/': out.append(e); break;
                case 'n': out.append('\n'); break;
                case 'r': out.append('\r'); break;
                case 't': out.append('\t'); break;
                case 'b': out.append('\b'); break;
                case 'f': out.append('\f'); break;
                case 'u':
                    if (pos + 4 > text.length) {
                        throw error("short \\u escape");
                    }
                    try {
                        out.append((char) Integer.parseInt(new String(text, pos, 4), 16));
                    } catch (NumberFormatException bad) {
                        throw error("bad \\u escape");
                    }
                    pos += 4;
                    break;
                default:
                    throw error("bad escape");
            }
        }
    }

    private Double number() {
        int start = pos;
        while (pos < text.length && isNumberChar(text[pos])) {
            pos++;
        }
        try {
            return Double.valueOf(new String(text, start, pos - start));
        } catch (NumberFormatException bad) {
            throw error("bad number");
        }
    }

    private static boolean isNumberChar(char c) {
        return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
    }

    private Object literal(String word, Object value) {
        if (pos + word.length() > text.length) {
            throw error("unexpected text");
        }
        for (int i = 0; i < word.length(); i++) {
            if (text[pos + i] != word.charAt(i)) {
                throw error("unexpected text");
            }
        }
        pos += word.length();
        return value;
    }

    private boolean peek(char c) {
        return pos < text.length && text[pos] == c;
    }

    private void expect(char c) {
        if (!peek(c)) {
            throw error("expected '" + c + "'");
        }
        pos++;
    }

    private void skipSpace() {
        while (pos < text.length) {
            char c = text[pos];
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
                return;
            }
            pos++;
        }
    }

    private IllegalArgumentException error(String what) {
        return new IllegalArgumentException(what + " at offset " + pos);
    }
}
