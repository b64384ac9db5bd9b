// The signed description of a program release: which version it is, under
// which file name it is published, and its length and SHA-256 digest. The
// publisher signs the manifest's text (foundation/DetachedSignature.h), so a
// signature vouches for the version as much as for the bytes: a genuine older
// release cannot pass for a newer one, nor one file for another.
//
// The text is five lines, each ended by "\n", in this order and nothing else:
//
//   QRN-KV release manifest 1
//   version 2.0.1.0
//   file qrnkv-2.0.1.exe
//   length 7340032
//   sha256 <64 lower-case hexadecimal digits>
//
// A version is four numbers of 0 to 255, most significant first (packed as
// the program packs its own: major << 24 | minor << 16 | build << 8 | revision).
// A file name is a plain name: no folder, no blank, no control character.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct ReleaseManifest {
    std::uint32_t version = 0;
    std::string fileName;
    std::uint64_t length = 0;
    std::string sha256; // 64 lower-case hexadecimal digits

    // The manifest's text, as it is signed.
    std::string Text() const;
    // The manifest of exactly that text; nullopt (with `error` saying why)
    // for anything else.
    static std::optional<ReleaseManifest> Parse(std::string_view text, std::string* error = nullptr);
    // The manifest of a release's bytes.
    static ReleaseManifest Of(std::uint32_t version, const std::string& fileName, std::string_view bytes);

    // Whether `bytes` are the release's: of its length and its digest.
    // `error` says which does not match.
    bool Describes(std::string_view bytes, std::string* error = nullptr) const;
};

// "2.0.1.0" of a packed version, and back (nullopt unless four numbers of
// 0 to 255 with dots between).
std::string ReleaseVersionText(std::uint32_t version);
std::optional<std::uint32_t> ParseReleaseVersion(std::string_view text);
// Whether the name is a plain file name a manifest may hold.
bool IsPlainFileName(std::string_view name);
// The lower-case hexadecimal SHA-256 digest of the bytes (empty when the
// digest is not available).
std::string Sha256Hex(std::string_view bytes);
