// A static text with its own text colour, background colour and font (the
// font's height in tenths of a point).
#pragma once

#include "platform/core/WinTypes.h"

#include <QLabel>

class CColorStatic : public QLabel {
    Q_OBJECT
public:
    explicit CColorStatic(QWidget* parent = nullptr);
    explicit CColorStatic(const QString& text, QWidget* parent = nullptr);

    void SetTextColor(COLORREF color);
    void SetBkColor(COLORREF color);
    void SetLogFont(LOGFONT font);
    void GetLogFont(LOGFONT* font) const;
    COLORREF TextColor() const { return m_textColor; }
    COLORREF BkColor() const { return m_bkColor; }

    // Applies the colours and a font made from the description (height from
    // tenths of a point to pixels of the screen).
    void CtlColor();

private:
    void RepaintNow();

    COLORREF m_bkColor;
    COLORREF m_textColor = RGB(0, 0, 0);
    LOGFONT m_font{};
};

// The pixel height of a font stored in tenths of a point: -MulDiv(dpi, tenths, 720).
int ColorStaticFontHeight(int tenths, int dpi);
