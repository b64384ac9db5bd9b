// One answer of the web service as the JSON library (simdjson's on-demand
// reader) reads it: the text with the few bytes of room the library reads
// past its end, and the document over it. Strings come out decoded as JSON
// means them (escapes, \u sequences and their surrogate pairs, UTF-8 kept);
// an answer that is no UTF-8, or whose structure breaks, gives errors where
// it is read, never a read outside the text.
#pragma once

#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace api::YQ {

namespace json = simdjson::ondemand;

class JsonAnswer {
public:
    // Reads `text`, a part of `buffer`'s text, in place when the buffer
    // has room for the library's padding after it, else a copy of it.
    JsonAnswer(const std::string& buffer, std::string_view text);
    explicit JsonAnswer(const std::string& text) : JsonAnswer(text, text) {}
    ~JsonAnswer();
    JsonAnswer(const JsonAnswer&) = delete;
    JsonAnswer& operator=(const JsonAnswer&) = delete;

    // The document's root object; an error when the text is no JSON
    // object (or breaks off before the object's end).
    simdjson::simdjson_result<json::object> RootObject();
    // A value's text as written (its trailing blanks left out), in the
    // answer's own buffer.
    std::string_view TextOf(json::value& value) const;

private:
    std::string_view m_answer;  // the caller's text
    simdjson::padded_string m_copy;  // the copy, when the answer's buffer has no room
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

// The decoded text of a JSON string value; none for another value or a
// string whose escapes are broken.
std::optional<std::string> StringOf(json::value value);
// A whole number value (a number with no fraction, as 1e3 or 86400.0
// too, in range); none for another value.
std::optional<long long> WholeNumberOf(json::value value);
// Calls `member` with the decoded key and the value of each member of the
// object `value`, the first of each key among `keys` (at most 32) only; it
// returns false to end the walk. True when the value is no object, false
// when its structure breaks (or the walk was ended).
template <class Member>
bool ForEachFirstMember(json::value value, std::initializer_list<std::string_view> keys, Member member)
{
    json::object object;
    if (value.get_object().get(object))
        return true;
    std::uint32_t seen = 0;
    for (auto field : object) {
        json::field f;
        std::string_view key;
        if (std::move(field).get(f) || f.unescaped_key().get(key))
            return false;
        std::uint32_t bit = 1;
        for (const std::string_view wanted : keys) {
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
// wrapping is broken.
std::string_view UnwrappedJson(std::string_view text);

} // namespace api::YQ
