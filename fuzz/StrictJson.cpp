/*
 * Parses one JSON text by recursive descent into a TJson tree and refuses whatever the grammar
 * doesn't allow. ParseStrictJson hands the text to a TParser, whose methods all advance the one
 * position FAt and return false on a fault. Value picks the method by the next character, and
 * Object and Array call Value again for what they hold. The first fault recorded by Fail is the
 * one reported, and Document finally demands that nothing but white space follows the value.
 */
#include "StrictJson.h"

#include "FuzzSupport.h"

namespace fuzz {

// With duplicate keys the first one wins. A value that is no object has no keys, so the result is
// null. The pointer goes into Values and is valid only while that vector is unchanged.
const TJson* TJson::Member(std::string_view key) const
{
    for (size_t i = 0; i < Keys.size(); ++i)
        if (Keys[i] == key)
            return &Values[i];
    return nullptr;
}

namespace {

// Writes one to four bytes by size of the code: U+00E9 becomes C3 A9, U+20AC becomes E2 82 AC.
// Surrogates must not get here; Escape rejects or combines them first.
void AppendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

class TParser {
public:
    explicit TParser(std::string_view text) : FText(text) {}

    std::optional<TJson> Document(std::string& error)
    {
        TJson value;
        // The comma skips trailing space before the end is tested. For "1 2" the value ends at
        // byte 1, the space is skipped and byte 2 is reported as unexpected.
        const bool ok = Value(value, 0) && (SkipSpace(), FAt == FText.size());
        if (!ok) {
            error = FError.empty() ? "unexpected text at byte " + std::to_string(FAt) : FError;
            return std::nullopt;
        }
        return value;
    }

private:
    std::string_view FText;
    size_t FAt = 0;
    std::string FError;

    bool Fail(const std::string& why)
    {
        // Keeps the first reason, so an outer method's general message, such as "expected a key",
        // cannot replace the precise one from String.
        if (FError.empty())
            FError = why + " at byte " + std::to_string(FAt);
        return false;
    }
    // At the end it gives NUL, which no caller accepts as a token, so a cut-off text ends in an
    // ordinary failure without separate end tests.
    char Peek() const { return FAt < FText.size() ? FText[FAt] : '\0'; }
    void SkipSpace()
    {
        while (FAt < FText.size() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r'))
            ++FAt;
    }
    bool Literal(std::string_view word)
    {
        if (FText.substr(FAt, word.size()) != word)
            return Fail("bad literal");
        FAt += word.size();
        return true;
    }

    bool Value(TJson& value, int depth)
    {
        // Bounds the recursion. The outermost value has depth 0, so 65 nested arrays parse if the
        // innermost is empty, but anything inside that one has depth 65 and fails.
        if (depth > 64)
            return Fail("nested too deep");
        SkipSpace();
        switch (Peek()) {
        case '{':
            value.Kind = TJson::TKind::Object;
            return Object(value, depth);
        case '[':
            value.Kind = TJson::TKind::Array;
            return Array(value, depth);
        case '"':
            value.Kind = TJson::TKind::String;
            return String(value.Text);
        case 't':
            value.Kind = TJson::TKind::Bool;
            value.Bool = true;
            return Literal("true");
        case 'f':
            value.Kind = TJson::TKind::Bool;
            return Literal("false");
        case 'n':
            return Literal("null");
        // Everything else lands here, including the end of the text and stray punctuation, and is
        // refused by Number as "bad number".
        default:
            value.Kind = TJson::TKind::Number;
            return Number(value.Text);
        }
    }

    bool Object(TJson& value, int depth)
    {
        ++FAt;
        SkipSpace();
        // An empty object is accepted only here. After a comma the loop insists on a key, so
        // {"a":1,} fails.
        if (Peek() == '}')
            return ++FAt, true;
        for (;;) {
            SkipSpace();
            std::string key;
            if (Peek() != '"' || !String(key))
                return Fail("expected a key");
            SkipSpace();
            if (Peek() != ':')
                return Fail("expected ':'");
            ++FAt;
            TJson member;
            if (!Value(member, depth + 1))
                return false;
            // Key and value are added together, and only once the value has parsed, so equal
            // indexes in Keys and Values belong together, as Member requires.
            value.Keys.push_back(std::move(key));
            value.Values.push_back(std::move(member));
            SkipSpace();
            if (Peek() == '}')
                return ++FAt, true;
            if (Peek() != ',')
                return Fail("expected ',' or '}'");
            ++FAt;
        }
    }

    bool Array(TJson& value, int depth)
    {
        ++FAt;
        SkipSpace();
        if (Peek() == ']')
            return ++FAt, true;
        for (;;) {
            TJson item;
            // After a comma a value must follow: in [1,] the bracket reaches Value and fails as a
            // bad number.
            if (!Value(item, depth + 1))
                return false;
            value.Items.push_back(std::move(item));
            SkipSpace();
            if (Peek() == ']')
                return ++FAt, true;
            if (Peek() != ',')
                return Fail("expected ',' or ']'");
            ++FAt;
        }
    }

    bool Number(std::string& text)
    {
        const size_t start = FAt;
        const auto digits = [&] {
            const size_t from = FAt;
            while (Peek() >= '0' && Peek() <= '9')
                ++FAt;
            return FAt > from;
        };
        if (Peek() == '-')
            ++FAt;
        // A leading zero stands alone. For "012" only the "0" is taken, and the caller then
        // rejects the "1" as unexpected text.
        if (Peek() == '0')
            ++FAt;
        else if (!digits())
            return Fail("bad number");
        // The comma steps over the point first; at least one digit must follow, so "1." fails.
        if (Peek() == '.' && (++FAt, !digits()))
            return Fail("bad fraction");
        if (Peek() == 'e' || Peek() == 'E') {
            ++FAt;
            if (Peek() == '+' || Peek() == '-')
                ++FAt;
            if (!digits())
                return Fail("bad exponent");
        }
        text = FText.substr(start, FAt - start);
        return true;
    }

    bool Hex4(uint32_t& code)
    {
        // Checked once for all four digits, so the loop can read FText directly.
        if (FAt + 4 > FText.size())
            return Fail("short \\u escape");
        code = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = FText[FAt++];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0)
                return Fail("bad \\u escape");
            code = code << 4 | static_cast<uint32_t>(digit);
        }
        return true;
    }

    bool Escape(std::string& out)
    {
        // FAt is just past the backslash. If the text ends there, Peek gives NUL and the default
        // case reports a bad escape.
        const char c = Peek();
        ++FAt;
        switch (c) {
        case '"': case '\\': case '/': out += c; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': break;
        default: return Fail("bad escape");
        }
        uint32_t code = 0;
        if (!Hex4(code))
            return false;
        if (code >= 0xDC00 && code <= 0xDFFF)
            return Fail("lone low surrogate");
        if (code >= 0xD800 && code <= 0xDBFF) {
            uint32_t low = 0;
            if (FText.substr(FAt, 2) != "\\u" || (FAt += 2, !Hex4(low)) || low < 0xDC00 || low > 0xDFFF)
                return Fail("lone high surrogate");
            // Each half carries ten bits: for D83D and DE00 this is 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, code);
        return true;
    }

    // Needs FAt on the opening quote, which both callers have checked, and appends to out, so out
    // should start empty.
    bool String(std::string& out)
    {
        ++FAt;
        const size_t start = FAt;
        for (;;) {
            if (FAt >= FText.size())
                return Fail("unterminated string");
            // Made unsigned so that bytes from 0x80 up are not negative and mistaken for control
            // characters below.
            const auto c = static_cast<unsigned char>(FText[FAt]);
            if (c == '"')
                break;
            if (c < 0x20)
                return Fail("raw control character in a string");
            if (c == '\\') {
                ++FAt;
                if (!Escape(out))
                    return false;
                continue;
            }
            out += static_cast<char>(c);
            ++FAt;
        }
        // Checking the raw span is enough for the result too: escapes are plain ASCII in the
        // source and add only whole UTF-8 sequences.
        if (!IsValidUtf8(FText.substr(start, FAt - start)))
            return Fail("string is not valid UTF-8");
        ++FAt;
        return true;
    }
};

} // namespace

std::optional<TJson> ParseStrictJson(std::string_view text, std::string& error)
{
    return TParser(text).Document(error);
}

} // namespace fuzz
