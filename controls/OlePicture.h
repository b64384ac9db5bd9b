// A shared holder of one picture (bitmap, GIF, JPEG, PNG, icon): copies share
// the picture, and loading another releases the one held. Windows metafiles
// (WMF, EMF) are refused: loading one fails and leaves the holder empty.
#pragma once

#include "platform/core/WinTypes.h"

#include <QImage>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

class QIODevice;

class OlePicture {
public:
    // The known picture extensions, in the order a bare name is tried.
    static constexpr std::array<const char*, 8> kExtensions{".BMP", ".RLE", ".DIB", ".GIF",
                                                            ".JPG", ".JPEG", ".WMF", ".EMF"};

    OlePicture() = default;
    explicit OlePicture(std::shared_ptr<const QImage> picture);

    // A name with a known extension (any letter case) loads that file; any
    // other name is tried with each extension appended (upper case, then lower
    // case), and every file found is loaded in turn: the last one counts.
    bool Load(const std::string& fileName);
    // Reads `count` bytes (0: the rest of the file) and loads them; a short read fails.
    bool LoadFromFile(std::FILE* file, std::size_t count = 0);
    bool LoadFromMemory(const void* bytes, std::size_t count);
    // Loads `count` bytes of the stream (0: up to its end).
    bool LoadFromStream(QIODevice* stream, std::size_t count = 0);
    // Metafiles cannot be shown here: always false, the holder left empty.
    bool CreateFromEnhMetaFile(const void* metafile, bool takeOwnership);

    bool IsEmpty() const { return !m_picture; }
    const QImage* GetImage() const { return m_picture.get(); }
    std::shared_ptr<const QImage> Handle() const { return m_picture; }
    // Size in hundredths of a millimetre; false and zeros when empty.
    bool GetSizeHimetric(LONG& width, LONG& height) const;
    // The picture in its file form, as it was loaded.
    bool SaveToStream(QIODevice* stream) const;
    std::size_t SavedSize() const { return m_bytes ? m_bytes->size() : 0; }
    long UseCount() const { return m_picture.use_count(); }

private:
    bool LoadBytes(std::string bytes);

    std::shared_ptr<const QImage> m_picture;
    std::shared_ptr<const std::string> m_bytes;
};

// Whether the bytes are a Windows metafile (placeable or plain WMF, or EMF).
bool IsMetafile(std::string_view bytes);
// A pixel size from HIMETRIC at a resolution: himetric * dpi / 2540, rounded.
int OleHimetricToPixels(int himetric, int dpi);
