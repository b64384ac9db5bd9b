// Base of the drawing objects (pens, brushes, fonts, bitmaps, regions).
// An object is a handle to shared, immutable drawing data: a device context
// that has the object selected keeps the data alive, so deleting an object
// while it is selected is harmless, and selecting an object answers the one
// it replaces so that it can be selected back.
#pragma once

#include "platform/gdi/GdiDefs.h"

#include <memory>

namespace gdi {

enum class ObjectKind { None, Pen, Brush, Font, Bitmap, Region };

struct ObjectImpl;

} // namespace gdi

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    CGdiObject(CGdiObject&& other) noexcept;
    CGdiObject& operator=(CGdiObject&& other) noexcept;

    // Lets go of the drawing data; device contexts that still have it selected keep it.
    BOOL DeleteObject();
    // Makes this object one of the stock objects (WHITE_BRUSH ... NULL_PEN, SYSTEM_FONT).
    BOOL CreateStockObject(int index);

    const void* GetSafeHandle() const { return m_impl.get(); }
    bool IsNull() const { return !m_impl; }
    gdi::ObjectKind GetKind() const;

    // The shared drawing data (for the device context).
    const std::shared_ptr<gdi::ObjectImpl>& Impl() const { return m_impl; }
    void SetImpl(std::shared_ptr<gdi::ObjectImpl> impl);

private:
    std::shared_ptr<gdi::ObjectImpl> m_impl;
};

namespace gdi {

// The stock object of that index (a pen, brush or font that lives as long as the program), or null.
CGdiObject* StockObject(int index);

} // namespace gdi
