// A picture the flag tool shows: an image file read once and kept while it
// is unchanged, or the built-in flag. It may be empty (a file that cannot be
// read, a format the reader does not know); an empty picture draws nothing.
#pragma once

#include "platform/core/WinTypes.h"

#include <QImage>

#include <string>

class CDC;

class ToolPicture {
public:
    ToolPicture() = default;

    // The picture of an image file; empty when it cannot be read or is too large.
    static ToolPicture FromFile(const std::string& path);
    // The built-in flag picture.
    static ToolPicture BuiltIn();

    bool IsEmpty() const { return m_image.isNull(); }
    // Width and height in hundredths of a millimetre; false when empty.
    bool GetSizeHimetric(CSize& size) const;
    // The whole picture scaled into the rectangle; nothing when empty.
    void Render(CDC& dc, const CRect& rect) const;

private:
    explicit ToolPicture(QImage image) : m_image(std::move(image)) {}
    QImage m_image;
};

// Hundredths of a millimetre to device pixels at the resolution, and back.
int HimetricToDevicePixels(int himetric, int dpi);
