/*
 * Moves numbers, texts and raw bytes between a program and a buffer or file, in one direction per
 * archive. Stored bytes gather in the caller's vector or, for a file, in the archive's own until
 * Close writes them; loading walks a fixed block of bytes. The text methods build on the header's
 * Read and Write, which check the mode and the bounds.
 */
#include "platform/core/Archive.h"
#include "platform/core/Cp1252.h"

#include "platform/core/FileUtil.h"

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <limits>

CArchive::CArchive(std::vector<std::uint8_t>& buffer, Mode mode) : m_mode(mode)
{
    if (mode == store) {
        m_out = &buffer;
    } else {
        // Pointer and size are taken once, so the vector must not grow or shrink while it is being
        // loaded from.
        m_data = buffer.data();
        m_size = buffer.size();
    }
}

CArchive::CArchive(const void* data, std::size_t size)
    : m_mode(load), m_data(static_cast<const std::uint8_t*>(data)), m_size(size)
{
}

CArchive CArchive::ForFile(const std::string& path, Mode mode)
{
    CArchive ar;
    ar.m_mode = mode;
    if (mode == store) {
        ar.m_path = path;
        // m_out is pointed at m_own lazily: the object may still move.
        return ar;
    }
    std::string error;
    if (!qrn::ReadWholeFile(path, ar.m_own, error))
        throw CArchiveException(CArchiveException::fileError, error);
    ar.m_data = ar.m_own.data(); // the vector's storage stays put when the archive moves
    ar.m_size = ar.m_own.size();
    return ar;
}

void CArchive::ThrowBadWrite() const
{
    throw CArchiveException(CArchiveException::badMode, m_closed ? "archive: write after Close"
                                                                 : "archive: write to a loading archive");
}

void CArchive::ThrowBadRead() const
{
    throw CArchiveException(CArchiveException::badMode, "archive: read from a storing archive");
}

void CArchive::ThrowShortRead(std::size_t wanted) const
{
    throw CArchiveException(CArchiveException::endOfFile,
                            "archive: read of " + std::to_string(wanted) + " bytes with only " +
                                std::to_string(BytesLeft()) + " left");
}

void CArchive::WriteString(const std::string& text)
{
    // The count written is that of the converted bytes: a UTF-8 e-acute, two bytes long, goes out
    // as count 1 and byte 0xE9.
    WriteBytesString(qrn::ToSingleByteText(text));
}

void CArchive::WriteBytesString(const std::string& bytes)
{
    // Checked before the count goes out, so a refused text leaves the archive unchanged.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw CArchiveException(CArchiveException::badLength, "archive: text too long");
    *this << static_cast<std::int32_t>(bytes.size());
    Write(bytes.data(), bytes.size());
}

void CArchive::WriteFixedText(const char* text, std::size_t fieldSize)
{
    if (fieldSize == 0)
        return;
    std::string stored = qrn::ToSingleByteText(std::string_view(text, ::strnlen(text, fieldSize)));
    // One byte is kept for a closing NUL. In a field of 4, "ab" plus a two-byte character that
    // stays UTF-8 is cut back to "ab" and two zeros.
    if (stored.size() > fieldSize - 1)
        stored.resize(qrn::CharacterStart(stored, fieldSize - 1));
    stored.resize(fieldSize, '\0');
    Write(stored.data(), stored.size());
}

void CArchive::ReadString(std::string& text)
{
    std::int32_t length = 0;
    *this >> length;
    // Tested before the string is allocated, so a corrupt count cannot ask for up to 2 GB.
    if (length < 0 || static_cast<std::size_t>(length) > BytesLeft())
        throw CArchiveException(CArchiveException::badLength,
                                "archive: text length " + std::to_string(length) + " with " +
                                    std::to_string(BytesLeft()) + " bytes left");
    std::string result(static_cast<std::size_t>(length), '\0');
    Read(result.data(), result.size());
    // Assigned last, so the caller's text is untouched when a read throws.
    text = std::move(result);
}

void CArchive::Close()
{
    if (m_closed)
        return;
    // Set before the file is written: after a failed commit a second Close does nothing, and
    // further writes throw.
    m_closed = true;
    if (m_mode != store || m_path.empty())
        return;
    std::string error;
    if (!qrn::WriteFileAtomically(m_path, m_own.data(), m_own.size(), error))
        throw CArchiveException(CArchiveException::fileError, error);
}
