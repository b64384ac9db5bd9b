/*
 * Writes, reads and checks the text that describes a release file. Of builds a manifest from the
 * bytes and Text turns it into lines; Parse takes such text apart again, and Describes holds a
 * file against the result. Parse works down the text with TakeLine, which shortens the view it is
 * given, so its calls have to follow the order of the lines. The small parsers refuse odd
 * spellings rather than repair them, and one bad field refuses the whole manifest.
 */
#include "foundation/ReleaseManifest.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <charconv>

namespace {

constexpr char kHeading[] = "QRN-KV release manifest 1";
constexpr std::size_t kShaDigits = 64;
constexpr std::size_t kMaxFileName = 255;

void Fail(std::string* error, const std::string& why)
{
    // Callers may pass no error text, so the pointer is tested here once for all of them.
    if (error)
        *error = why;
}

// The value of the next line if it reads "<word> <value>"; the text moves past it.
std::optional<std::string_view> TakeLine(std::string_view& text, std::string_view word)
{
    const std::size_t end = text.find('\n');
    // A line without its closing "\n" does not count, so a text cut off in its last line is
    // refused.
    if (end == std::string_view::npos)
        return std::nullopt;
    const std::string_view line = text.substr(0, end);
    // The line is used up even if its word turns out wrong; Parse then refuses the text as a
    // whole, so nothing reads on from there.
    text.remove_prefix(end + 1);
    // The length test comes first so that line[word.size()] exists. A line such as "file " passes
    // with an empty value, which the check of that value must refuse.
    if (line.size() <= word.size() || line.compare(0, word.size(), word) != 0 || line[word.size()] != ' ')
        return std::nullopt;
    return line.substr(word.size() + 1);
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::optional<std::uint64_t> ParseLength(std::string_view text)
{
    std::uint64_t value = 0;
    // A leading zero is refused, "0" itself aside, so that a length has one spelling.
    if (!AllDigits(text) || (text.size() > 1 && text[0] == '0'))
        return std::nullopt;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for 64 bits, such as 18446744073709551616, is caught here by the error
    // code.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool IsLowerHex(std::string_view text, std::size_t digits)
{
    // Capitals are refused because Describes compares the digest as text with the lower-case
    // output of Sha256Hex.
    return text.size() == digits && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

} // namespace

std::string ReleaseVersionText(std::uint32_t version)
{
    return std::to_string(version >> 24) + "." + std::to_string((version >> 16) & 0xFF) + "." +
           std::to_string((version >> 8) & 0xFF) + "." + std::to_string(version & 0xFF);
}

std::optional<std::uint32_t> ParseReleaseVersion(std::string_view text)
{
    std::uint32_t packed = 0;
    for (int part = 0; part < 4; ++part) {
        // The fourth part takes all that is left, so "1.2.3.4.5" fails on "4.5", which is not all
        // digits.
        const std::size_t dot = part < 3 ? text.find('.') : text.size();
        if (dot == std::string_view::npos)
            return std::nullopt;
        const std::string_view number = text.substr(0, dot);
        unsigned value = 0;
        if (!AllDigits(number) || number.size() > 3 ||
            std::from_chars(number.data(), number.data() + number.size(), value).ec != std::errc() || value > 255)
            return std::nullopt;
        packed = packed << 8 | value;
        text.remove_prefix(part < 3 ? dot + 1 : dot);
    }
    return packed;
}

bool IsPlainFileName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxFileName || name == "." || name == "..")
        return false;
    for (const char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            return false;
    return true;
}

std::string Sha256Hex(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
        // Clears OpenSSL's error queue so that a later call does not come upon this failure.
        ERR_clear_error();
        return {};
    }
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < size; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0x0F];
    }
    return text;
}

std::string ReleaseManifest::Text() const
{
    // The words and their order must match the TakeLine calls in Parse.
    return std::string(kHeading) + "\nversion " + ReleaseVersionText(version) + "\nfile " + fileName + "\nlength " +
           std::to_string(length) + "\nsha256 " + sha256 + "\n";
}

std::optional<ReleaseManifest> ReleaseManifest::Parse(std::string_view text, std::string* error)
{
    const std::string_view heading = kHeading;
    // The text must be longer than the heading before the character after it is read.
    if (text.size() <= heading.size() || text.compare(0, heading.size(), heading) != 0 ||
        text[heading.size()] != '\n') {
        Fail(error, "it is not a release manifest");
        return std::nullopt;
    }
    text.remove_prefix(heading.size() + 1);
    ReleaseManifest manifest;
    const auto version = TakeLine(text, "version");
    const auto parsedVersion = version ? ParseReleaseVersion(*version) : std::nullopt;
    const auto file = TakeLine(text, "file");
    const auto length = TakeLine(text, "length");
    const auto parsedLength = length ? ParseLength(*length) : std::nullopt;
    const auto sha = TakeLine(text, "sha256");
    // The last test refuses anything that follows the sha256 line.
    if (!parsedVersion || !file || !IsPlainFileName(*file) || !parsedLength || !sha ||
        !IsLowerHex(*sha, kShaDigits) || !text.empty()) {
        Fail(error, "the release manifest is malformed");
        return std::nullopt;
    }
    manifest.version = *parsedVersion;
    // The values are views into the caller's text, so they are copied for the manifest to outlive
    // it.
    manifest.fileName = std::string(*file);
    manifest.length = *parsedLength;
    manifest.sha256 = std::string(*sha);
    return manifest;
}

ReleaseManifest ReleaseManifest::Of(std::uint32_t version, const std::string& fileName, std::string_view bytes)
{
    ReleaseManifest manifest;
    manifest.version = version;
    manifest.fileName = fileName;
    manifest.length = bytes.size();
    manifest.sha256 = Sha256Hex(bytes);
    return manifest;
}

bool ReleaseManifest::Describes(std::string_view bytes, std::string* error) const
{
    // The length is compared first: it costs nothing next to hashing and gives a more telling
    // message.
    if (bytes.size() != length) {
        Fail(error, "the file is " + std::to_string(bytes.size()) + " bytes long, its signed manifest says " +
                        std::to_string(length));
        return false;
    }
    if (Sha256Hex(bytes) != sha256) {
        Fail(error, "the file's SHA-256 digest is not the one its signed manifest gives");
        return false;
    }
    return true;
}
