// A pen, brush or font made where a deleted one lay is drawn with as itself:
// the device context does not take new drawing data for the data it last
// used because the two share an address.
#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiImpl.h"
#include "platform/gdi/Pen.h"

#include "tests/platform/gdi/GdiTestImage.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <new>

using namespace gditest;

namespace {

// Storage that every allocation takes whole, so that data made after the
// previous data is gone lies at the same address.
struct ReusedStorage {
    alignas(std::max_align_t) std::byte bytes[4096];
    bool taken = false;
};

template <class T>
struct ReusingAllocator {
    using value_type = T;
    ReusedStorage* storage;
    explicit ReusingAllocator(ReusedStorage* s) : storage(s) {}
    template <class U>
    ReusingAllocator(const ReusingAllocator<U>& other) : storage(other.storage)
    {
    }
    T* allocate(std::size_t n)
    {
        if (storage->taken || n * sizeof(T) > sizeof(storage->bytes))
            throw std::bad_alloc();
        storage->taken = true;
        return reinterpret_cast<T*>(storage->bytes);
    }
    void deallocate(T*, std::size_t) { storage->taken = false; }
    template <class U>
    bool operator==(const ReusingAllocator<U>& other) const
    {
        return storage == other.storage;
    }
};

// A copy of `made` in the storage.
template <class Impl>
std::shared_ptr<Impl> InStorage(ReusedStorage& storage, const std::shared_ptr<Impl>& made)
{
    return std::allocate_shared<Impl>(ReusingAllocator<Impl>(&storage), *made);
}

struct ReuseCase {
    const char* what;
    // Selects an object made in the storage from the colour, draws at row y and deselects it.
    std::function<void(CDC& dc, ReusedStorage& storage, COLORREF color, int y, const void** address)> drawWithNew;
    int probeX;  // a pixel the drawing at row y inks
};

void PenLine(CDC& dc, ReusedStorage& storage, COLORREF color, int y, const void** address)
{
    CPen pen;
    pen.SetImpl(InStorage(storage, gdi::MakePen(PS_SOLID, 1, color)));
    *address = pen.GetSafeHandle();
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(2, y);
    dc.LineTo(40, y);
    dc.SelectObject(old);
}

void BrushEllipse(CDC& dc, ReusedStorage& storage, COLORREF color, int y, const void** address)
{
    CBrush brush;
    brush.SetImpl(InStorage(storage, gdi::MakeBrush(LOGBRUSH{BS_SOLID, color, 0})));
    *address = brush.GetSafeHandle();
    CBrush* old = dc.SelectObject(&brush);
    dc.SelectStockObject(NULL_PEN);
    dc.Ellipse(2, y - 8, 40, y + 8);
    dc.SelectObject(old);
}

// The font's size tells which font drew: a tall one inks far below the top.
void FontText(CDC& dc, ReusedStorage& storage, COLORREF color, int y, const void** address)
{
    LOGFONT lf{};
    lf.lfHeight = color == kRed ? -40 : -8;
    std::snprintf(lf.lfFaceName, sizeof(lf.lfFaceName), "%s", "Arial");
    CFont font;
    font.SetImpl(InStorage(storage, gdi::MakeFont(lf)));
    *address = font.GetSafeHandle();
    CFont* old = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(color);
    dc.TextOut(2, y - 8, "MMMM");
    dc.SelectObject(old);
}

int InkedRows(const QImage& image, int top, int bottom)
{
    int rows = 0;
    for (int y = top; y < bottom; ++y)
        rows += Inked(image, [y](int, int row) { return row == y; }) > 0 ? 1 : 0;
    return rows;
}

} // namespace

TEST(DCObjectReuse, NewPenOrBrushAtADeletedOnesAddressDrawsInItsOwnColour)
{
    const ReuseCase cases[] = {{"pen", PenLine, 20}, {"brush", BrushEllipse, 20}};
    for (const ReuseCase& c : cases) {
        QImage image = WhiteImage(64, 80);
        CDC dc(&image);
        ReusedStorage storage;
        const void* first = nullptr;
        const void* second = nullptr;
        c.drawWithNew(dc, storage, kRed, 20, &first);
        c.drawWithNew(dc, storage, kBlue, 50, &second);
        ASSERT_EQ(first, second) << c.what << ": the second object lies where the first one lay";
        EXPECT_EQ(At(image, c.probeX, 20), kRed) << c.what;
        EXPECT_EQ(At(image, c.probeX, 50), kBlue) << c.what;
    }
}

TEST(DCObjectReuse, NewFontAtADeletedOnesAddressDrawsInItsOwnSize)
{
    QImage image = WhiteImage(200, 120);
    CDC dc(&image);
    ReusedStorage storage;
    const void* first = nullptr;
    const void* second = nullptr;
    FontText(dc, storage, kRed, 20, &first);
    FontText(dc, storage, kBlue, 90, &second);
    ASSERT_EQ(first, second);
    EXPECT_GT(InkedRows(image, 0, 80), 20);   // the 40-pixel font
    const int small = InkedRows(image, 80, 120);
    EXPECT_GT(small, 0);
    EXPECT_LE(small, 10);                      // the 8-pixel font
}
