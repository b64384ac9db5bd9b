// The pens, fonts and shades the paint steps make again and again.
#pragma once

#include "platform/gdi/DC.h"

class PaintObjects {
public:
    // A geometric pen with flat end caps and a solid brush of the colour.
    static void FlatPen(CPen& pen, int width, COLORREF color, int style = PS_SOLID);
    // A geometric pen from a stored pen: its style, its width, a solid brush of its colour.
    static void StoredPen(CPen& pen, const LOGPEN& stored);
    // A point font from a stored font (height in tenths of a point) at the context's resolution.
    static void PointFont(CFont& font, const LOGFONT& stored, CDC& dc);
    // Its bold variant: one point larger, weight 700.
    static void BoldPointFont(CFont& font, const LOGFONT& stored, CDC& dc);
    // The height of "Mg" in the context's current font.
    static int TextHeight(CDC& dc);
    // The ruler's shade: its luminance moved 48 towards the middle.
    static COLORREF RulerShade(COLORREF ruler);
};

// Saves the device context's state for a scope.
class SavedDC {
public:
    explicit SavedDC(CDC& dc) : m_dc(dc), m_level(dc.SaveDC()) {}
    ~SavedDC() { m_dc.RestoreDC(m_level); }
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;

private:
    CDC& m_dc;
    int m_level;
};

// Clips the device context to a rectangle (replacing the clip region).
void ClipTo(CDC& dc, const CRect& rect);
