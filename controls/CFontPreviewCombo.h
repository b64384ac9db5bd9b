// The drop-down list of type faces of the font settings: only faces of its
// own allowed list are offered, scalable faces carry a small mark, and each
// item can preview its face in one of five styles.
#pragma once

#include "controls/OwnerDrawComboBox.h"

#include <QImage>

#include <functional>
#include <string>
#include <vector>

// A face the system offers, with whether it is scalable (a TrueType face).
struct FontFace {
    std::string name;
    bool trueType = false;
    bool operator==(const FontFace&) const = default;
};

// The faces of `installed` (in their order) whose names are exactly, letter
// case included, on the allowed list; then, in allowed-list order, the allowed
// faces the program draws with a face of its own (gdi::ProgramFaceChoices:
// "Arial", "Times New Roman", "Courier New", "Georgia") that are not installed
// under their own name but whose own face is. No other face is offered under a
// name it is not installed by: a face fontconfig would merely substitute is
// left out.
std::vector<FontFace> FilterAllowedFaces(const std::vector<FontFace>& installed,
                                         const std::vector<std::string>& allowed);

// The 61 allowed face names, in order.
const std::vector<std::string>& AllowedFontFaces();

// The face families of this machine, by their exact names.
std::vector<FontFace> InstalledFontFaces();

class CFontPreviewCombo : public OwnerDrawComboBox {
    Q_OBJECT
public:
    enum PreviewStyle { NAME_ONLY = 0, NAME_GUI_FONT = 1, NAME_THEN_SAMPLE = 2, SAMPLE_THEN_NAME = 3, SAMPLE_ONLY = 4 };

    explicit CFontPreviewCombo(QWidget* parent = nullptr);

    void SetFontHeight(int height, bool reinit = false);
    int GetFontHeight() const { return m_fontHeight; }
    void SetPreviewStyle(int style, bool reinit = false);
    int GetPreviewStyle() const { return m_style; }
    void SetSampleText(const std::string& text) { m_sample = text; }
    void SetSampleColor(COLORREF color) { m_sampleColor = color; }
    void Init();

    // Where Init reads the installed faces from (tests give their own lists).
    using FaceSource = std::function<std::vector<FontFace>()>;
    void SetFaceSource(FaceSource source);

    bool IsTrueType(int index) const;
    // The mark drawn before a TrueType face (bitmap 1141, its white
    // transparent); empty until Init has loaded it.
    const QImage& TrueTypeMark() const { return m_trueTypeMark; }
    int WidestName() const { return m_maxNameWidth; }
    int WidestSample() const { return m_maxSampleWidth; }
    // The width the drop-down list opens with.
    int DropDownWidth() const;

    void DrawItem(CDC& dc, const DrawItemInfo& item) const override;
    int MeasureItem(int index) const override;

protected:
    void showPopup() override;

private:
    std::string m_sample = "abcdeABCDE";
    COLORREF m_sampleColor;
    int m_style = NAME_THEN_SAMPLE;
    int m_fontHeight = 16;
    mutable int m_maxNameWidth = 0;
    mutable int m_maxSampleWidth = 0;
    std::vector<std::string> m_allowed;
    FaceSource m_source;
    QImage m_trueTypeMark;
};
