// One answer of the web service as the JSON library (simdjson's on-demand
// reader) reads it: the text with the few bytes of room the library reads
// past its end, and the document over it. Strings come out decoded as JSON
// means them (escapes, \u sequences and their surrogate pairs, UTF-8 kept).
// The library refuses a whole text for one byte that is no UTF-8, or for one
// control character written raw inside a string (a tab in a company's name,
// which JSON wants escaped), so when it refuses a text for either, such bytes
// are replaced (by U+FFFD, in a copy) and the copy is read: an answer that
// has neither, as nearly all, is read where it stands at no further cost. A
// byte-order mark before the answer is skipped. An answer whose structure
// breaks gives errors where it is read, never a read outside the text.
#pragma once

#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace api::YQ {

namespace json = simdjson::ondemand;

class JsonAnswer {
public:
    // Reads `text`, a part of `buffer`'s text (a byte-order mark before it
    // left out), in place when the buffer has room for the library's padding
    // after it, else a copy of it; when the library refuses it for a byte
    // that is no UTF-8 or a raw control character in a string, a copy with
    // those replaced (see WithTextRepaired).
    JsonAnswer(const std::string& buffer, std::string_view text);
    explicit JsonAnswer(const std::string& text) : JsonAnswer(text, text) {}
    ~JsonAnswer();
    JsonAnswer(const JsonAnswer&) = delete;
    JsonAnswer& operator=(const JsonAnswer&) = delete;

    // The document's root value; an error when the text is no JSON.
    simdjson::simdjson_result<json::value> Root();
    // Why the library refused the whole text (its own words); empty when it
    // took it (its structure may still break where it is read).
    std::string Refusal() const;
    // A value's text as written (its trailing blanks left out), in the
    // answer's own buffer (a character replaced in the copy is its bytes
    // there).
    std::string_view TextOf(json::value& value) const;
    // Whether the answer was read from a copy whose bytes that are no UTF-8
    // (or raw control characters in strings) were replaced.
    bool Repaired() const { return !m_shifts.empty(); }

    // Where the copy's text stands against the answer's after a run of
    // replaced bytes: from `copyAt` on, the copy's bytes are the answer's
    // from `answerAt` on.
    struct Shift {
        std::size_t copyAt;
        std::size_t answerAt;
    };

private:
    std::size_t AnswerOffsetOf(std::size_t copyOffset) const;
    // Reads the answer from a copy with what the library refuses replaced.
    void ReadRepaired();

    std::string_view m_answer;  // the caller's text
    simdjson::padded_string m_copy;  // the copy, when the answer's buffer has no room
    std::string m_repaired;  // the copy with what the library refuses replaced
    std::vector<Shift> m_shifts;  // of the repaired copy, in order
    simdjson::padded_string_view m_text;  // what the library reads: the answer or its copy
    // The library's parser: the thread's own, kept from answer to answer
    // (its buffers are made once, for the largest answer the thread read,
    // not again for each answer), or one of this answer's own while another
    // answer holds the thread's.
    std::optional<json::parser> m_ownParser;
    json::parser* m_parser = nullptr;
    bool m_holdsThreadsParser = false;
    json::document m_document;
    simdjson::error_code m_error = simdjson::SUCCESS;
};

// The JSON text with what the library refuses in it replaced by U+FFFD, so
// that the answer is read as the service meant it: each ill-formed sequence
// of bytes (one U+FFFD for each maximal part of a sequence that could begin a
// character, as Unicode recommends: a Latin-1 "\xE9" is one, "\xE2\x82" cut
// short of its third byte is one), and each control character (U+0000 to
// U+001F) written raw inside a string, where JSON wants it escaped (a tab or
// a 0x01 in a company's name; between the tokens the blanks stay). Strings
// are followed as the library follows them: from a quote to the next quote
// no backslash escapes. `shifts`, when given, gets where the text and the
// result stand against each other after each run of replacements.
std::string WithTextRepaired(std::string_view text, std::vector<JsonAnswer::Shift>* shifts = nullptr);

// Whether the JSON text opens as an object whose first member's key is
// `key` (`{"chart":`), blanks and a byte-order mark before it allowed,
// whatever follows: the service's answer of that kind, read or not.
bool OpensAsObjectOf(std::string_view text, std::string_view key);

// The text of a JSON string token as written ("\"a\\u00e9\"", up to its
// closing quote), decoded: each escape that cannot be decoded (an unknown
// one, a \u of fewer than four hex digits, a surrogate without its pair)
// is one U+FFFD, the rest of the text kept.
std::string DecodedJsonString(std::string_view token);

// The decoded text of a JSON string value (a NUL character, "\u0000", made
// U+FFFD: it would end the text where it is shown); a broken escape is
// U+FFFD (see DecodedJsonString). None for another value.
std::optional<std::string> StringOf(json::value value);
// A whole number value (a number with no fraction, as 1e3 or 86400.0
// too, in range); none for another value.
std::optional<long long> WholeNumberOf(json::value value);
// Calls `member` with the decoded key and the value of each member of the
// object `value`, the first of each key among `keys` (at most 32) only; it
// returns false to end the walk. A member whose key cannot be decoded is
// none of `keys`. When `twice` is given, a key among `keys` that comes again
// ends the walk and is put there. True when the value is no object, false
// when its structure breaks (or the walk was ended).
template <class Member>
bool ForEachFirstMember(json::value value, std::initializer_list<std::string_view> keys, Member member,
                        std::string* twice = nullptr)
{
    json::object object;
    if (value.get_object().get(object))
        return true;
    std::uint32_t seen = 0;
    for (auto field : object) {
        json::field f;
        std::string_view key;
        if (std::move(field).get(f))
            return false;
        if (f.unescaped_key().get(key))
            continue;
        std::uint32_t bit = 1;
        for (const std::string_view wanted : keys) {
            if (key == wanted && (seen & bit) && twice) {
                *twice = std::string(key);
                return false;
            }
            if (key == wanted && !(seen & bit)) {
                seen |= bit;
                if (!member(key, f.value()))
                    return false;
                break;
            }
            bit <<= 1;
        }
    }
    return true;
}

// The JSON that a callback wraps ("name({...});", the semicolon and blanks
// optional); the text itself when it is not wrapped; empty when the
// wrapping is broken. A byte-order mark before it is left out.
std::string_view UnwrappedJson(std::string_view text);

} // namespace api::YQ
