/*
 * Fills a drop-down list with the permitted type faces and paints each row in the chosen preview
 * style. Init does the main work: it takes the installed faces from the face source, filters them
 * against the allowed list, adds them as items with their scalable flag as item data, and measures
 * each row. Measuring records the widest name and the widest sample, which later set both the
 * popup width and the start of the second column. The constructor adds no items, so Init has to
 * run before the list shows anything, and again after a change that affects the widths.
 */
#include "controls/CFontPreviewCombo.h"

#include "platform/framework/DisplayMetrics.h"
#include "platform/framework/StringTable.h"
#include "platform/framework/TextCodec.h"
#include "platform/gdi/ProgramFaces.h"
#include "resources/ProgramResources.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kSymbolColumn = 15;
constexpr int kGap = 10;
constexpr UINT IDB_TRUETYPE_MARK = 1141;

// The height is raised to at least 1 because Qt rejects a pixel size of zero or less and would
// keep the font's default size.
QFont FaceFont(const std::string& face, int height)
{
    QFont font(ToQString(face));
    font.setPixelSize(std::max(height, 1));
    font.setWeight(QFont::Normal);
    return font;
}

// The first symbol of the bitmap, white made transparent.
QImage LoadTrueTypeMark()
{
    LoadProgramResources();
    const auto path = FindResourcePath("bitmaps", IDB_TRUETYPE_MARK);
    if (!path)
        return QImage();
    const QImage strip(ToQString(*path));
    if (strip.isNull())
        return QImage();
    // Takes at most the first 15 columns, or the whole strip if it is narrower. The conversion to
    // ARGB32 gives each pixel four bytes with an alpha channel, which the QRgb access in the loop
    // below relies on.
    QImage mark = strip.copy(0, 0, std::min(kSymbolColumn, strip.width()), strip.height())
                      .convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < mark.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(mark.scanLine(y));
        // The mask leaves out the alpha byte, so a pixel counts as white by its red, green and
        // blue alone.
        for (int x = 0; x < mark.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xFFFFFF)
                line[x] = qRgba(255, 255, 255, 0);
    }
    return mark;
}

bool IsAllowedFace(const std::vector<std::string>& allowed, const std::string& name)
{
    return std::find(allowed.begin(), allowed.end(), name) != allowed.end();
}

// Returns a pointer into the given vector, or null when no name matches exactly. It is valid only
// as long as that vector is neither changed nor destroyed.
const FontFace* FaceNamed(const std::vector<FontFace>& faces, const std::string& name)
{
    const auto it = std::find_if(faces.begin(), faces.end(), [&](const FontFace& f) { return f.name == name; });
    return it == faces.end() ? nullptr : &*it;
}

} // namespace

const std::vector<std::string>& AllowedFontFaces()
{
    // Built once on the first call and kept for the life of the program, so the returned reference
    // stays valid. Each combo keeps its own copy in m_allowed.
    static const std::vector<std::string> faces{
        "System", "Arial", "Courier New", "Courier New Baltic", "Estrangelo Edessa", "Iskoola Pota", "Khmer UI",
        "Malgun Gothic", "Meiryo UI", "Microsoft JhengHei", "Microsoft YaHei", "Microsoft New Tai Lue", "Nyala",
        "Microsoft PhagsPa", "Segoe UI", "Segoe UI Semibold", "Segoe UI Symbol", "SimSun-ExtB", "Microsoft Tai Le",
        "Times New Roman", "Times New Roman Baltic", "Vrinda", "Tahoma", "Microsoft Sans Serif", "Ebrima", "Gisha",
        "Utsaah", "Vijaya", "Arabic Typesetting", "Traditional Arabic", "Levenim MT", "FangSong", "DFKai-SB",
        "Lucida Sans Unicode", "Arial Black", "Calibri", "Cambria", "Consolas", "Constantia", "Corbel", "Georgia",
        "Palatino Linotype", "Segoe Print", "Trebuchet MS", "Verdana", "Calibri Light", "Century Gothic",
        "Monotype Corsiva", "Baskerville Old Face", "Californian FB", "Footlight MT Light", "Lucida Bright",
        "Lucida Calligraphy", "Lucida Fax", "Old English Text MT", "Showcard Gothic", "Bookman Old Style",
        "MS Reference Sans Serif", "Arial Narrow", "Berlin Sans FB Demi", "QuickType II Mono"};
    return faces;
}

std::vector<FontFace> FilterAllowedFaces(const std::vector<FontFace>& installed,
                                         const std::vector<std::string>& allowed)
{
    std::vector<FontFace> offered;
    for (const FontFace& face : installed)
        if (IsAllowedFace(allowed, face.name))
            offered.push_back(face);
    // Second pass, for allowed names that are not installed. If "Arial" is missing but the family
    // the program draws it with is installed, the entry is called "Arial" and takes its scalable
    // flag from that family. Names found in the first pass are skipped, so they are not offered
    // twice.
    for (const std::string& name : allowed) {
        if (FaceNamed(installed, name))
            continue;
        for (const gdi::FaceChoice& choice : gdi::ProgramFaceChoices()) {
            if (name != choice.asked)
                continue;
            if (const FontFace* own = FaceNamed(installed, choice.family))
                offered.push_back({name, own->trueType});
        }
    }
    return offered;
}

std::vector<FontFace> InstalledFontFaces()
{
    std::vector<FontFace> faces;
    for (const QString& family : QFontDatabase::families())
        faces.push_back({ToStdString(family), QFontDatabase::isScalable(family)});
    return faces;
}

CFontPreviewCombo::CFontPreviewCombo(QWidget* parent)
    : OwnerDrawComboBox(parent), m_sampleColor(SystemColor(COLOR_WINDOWTEXT)), m_allowed(AllowedFontFaces()),
      m_source(InstalledFontFaces)
{
}

void CFontPreviewCombo::SetFaceSource(FaceSource source) { m_source = std::move(source); }

void CFontPreviewCombo::SetFontHeight(int height, bool reinit)
{
    if (height == m_fontHeight)
        return;
    // Turns a height given for 96 dpi into screen pixels: 16 becomes 20 at 120 dpi and 24 at 144
    // dpi.
    m_fontHeight = MulDiv(height, ScreenLogPixels(true), 96);
    if (reinit)
        Init();
}

// Without reinit the measured widths still belong to the previous style until Init runs again,
// because MeasureItem records them according to the style.
void CFontPreviewCombo::SetPreviewStyle(int style, bool reinit)
{
    if (style == m_style)
        return;
    m_style = style;
    if (reinit)
        Init();
}

// Rebuilds the whole list and selects its first item, so an earlier selection is lost. Call it
// once the style, height, sample text and face source are set.
void CFontPreviewCombo::Init()
{
    // Loaded once and kept. If loading failed the image is still null, so the next Init tries
    // again.
    if (m_trueTypeMark.isNull())
        m_trueTypeMark = LoadTrueTypeMark();
    const int dpi = ScreenLogPixels(true);
    if (dpi > 96)
        SetItemHeight(ScaledItemHeight(ItemHeight(), dpi));
    clear();
    // MeasureItem can only raise these maxima in the two-column styles, so widths left from an
    // earlier list would survive without this reset.
    m_maxNameWidth = 0;
    m_maxSampleWidth = 0;
    // An empty face source is allowed and gives an empty list.
    const std::vector<FontFace> installed = m_source ? m_source() : std::vector<FontFace>{};
    for (const FontFace& face : FilterAllowedFaces(installed, m_allowed))
        addItem(ToQString(face.name), face.trueType);
    for (int i = 0; i < count(); ++i)
        MeasureItem(i);
    setCurrentIndex(0);
}

bool CFontPreviewCombo::IsTrueType(int index) const
{
    // Reads the flag that Init stored as item data. The range check lets callers pass -1 for no
    // selection.
    return index >= 0 && index < count() && itemData(index).toBool();
}

// Returns the row height and, as a side effect, updates the widest name and sample, which is why
// those fields are mutable. Names are measured in the combo's own font and samples in the face
// itself, matching the fonts DrawItem uses for the two-column styles. The row is 4 pixels higher
// than the font: 20 for a font height of 16.
int CFontPreviewCombo::MeasureItem(int index) const
{
    if (index < 0 || index >= count())
        return ItemHeight();
    const std::string face = ToStdString(itemText(index));
    if (m_style == NAME_THEN_SAMPLE || m_style == SAMPLE_THEN_NAME) {
        const int name = QFontMetrics(font()).horizontalAdvance(itemText(index));
        const int sample = QFontMetrics(FaceFont(face, m_fontHeight)).horizontalAdvance(ToQString(m_sample));
        m_maxNameWidth = std::max(m_maxNameWidth, name);
        m_maxSampleWidth = std::max(m_maxSampleWidth, sample);
    } else {
        m_maxNameWidth = 0;
        m_maxSampleWidth = 0;
    }
    return m_fontHeight + 4;
}

int CFontPreviewCombo::DropDownWidth() const
{
    const int scroll = GetSystemMetrics(SM_CXVSCROLL);
    int width = scroll + kSymbolColumn;
    switch (m_style) {
    case NAME_ONLY:
    case NAME_GUI_FONT: width += m_maxNameWidth; break;
    case SAMPLE_ONLY: width += m_maxSampleWidth; break;
    // The two-column styles need the mark column and two gaps, 15 + 10 + 10 = 35. With a 17 pixel
    // scroll bar, names up to 120 and samples up to 90 wide, the list needs 17 + 120 + 90 + 35 =
    // 262 pixels.
    default: width = scroll + m_maxNameWidth + m_maxSampleWidth + 35; break;
    }
    // The list is at least as wide as the closed combo.
    return std::max(width, this->width());
}

void CFontPreviewCombo::showPopup()
{
    // Set at each opening, so the popup follows the latest measurements and the combo's current
    // width.
    view()->setMinimumWidth(DropDownWidth());
    OwnerDrawComboBox::showPopup();
}

// Paints one row, or the closed field when selectionField is set. An index outside the list gets
// no background or text, just the focus rectangle if it has the focus. The context state is saved
// at the start and restored on both ways out.
void CFontPreviewCombo::DrawItem(CDC& dc, const DrawItemInfo& item) const
{
    const int saved = dc.SaveDC();
    const bool real = item.index >= 0 && item.index < count();
    if (real) {
        if (item.selected) {
            dc.FillSolidRect(item.rect, SystemColor(COLOR_HIGHLIGHT));
            dc.SetTextColor(SystemColor(COLOR_HIGHLIGHTTEXT));
        } else {
            dc.FillSolidRect(item.rect, SystemColor(COLOR_WINDOW));
        }
        dc.SetBkMode(TRANSPARENT);
    }
    if (item.focused)
        DrawFocusRectangle(dc, item.rect);
    if (!real) {
        dc.RestoreDC(saved);
        return;
    }
    if (IsTrueType(item.index)) {
        if (!m_trueTypeMark.isNull() && dc.GetPainter())
            dc.GetPainter()->drawImage(item.rect.left + 5, item.rect.top + 4, m_trueTypeMark);
    }
    const std::string face = ToStdString(itemText(item.index));
    const std::string& sample = m_sample;
    const int x = item.rect.left + kSymbolColumn + kGap;
    // Read after the selection colours were set, so the text takes the highlight colour on a
    // selected row. The sample in the two-column styles keeps m_sampleColor even there.
    const COLORREF textColor = dc.GetTextColor();
    CFont faceFont;
    faceFont.CreateFont(m_fontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str());
    // Draws text centred vertically in the row and returns its width, which places the second
    // column in the closed field. A text 16 high in a row of 20 starts 2 pixels down. The previous
    // font is selected again after each call.
    auto drawCentred = [&](int left, const std::string& text, CFont* font, COLORREF colour) {
        CFont* old = font ? dc.SelectObject(font) : nullptr;
        const CSize size = dc.GetTextExtent(text);
        dc.SetTextColor(colour);
        dc.TextOut(left, item.rect.top + (item.rect.Height() - size.cy) / 2, text);
        if (old)
            dc.SelectObject(old);
        return size.cx;
    };
    CFont guiFont;
    const QFont own = font();
    // A negative height asks for the character height and not the cell height. QFontInfo supplies
    // the pixel size in use even if the font was set in points.
    guiFont.CreateFont(-QFontInfo(own).pixelSize(), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                       ToStdString(own.family()).c_str());
    const bool field = item.selectionField;
    switch (m_style) {
    case NAME_ONLY: drawCentred(x, face, &faceFont, textColor); break;
    case NAME_GUI_FONT: drawCentred(x, face, &guiFont, textColor); break;
    case NAME_THEN_SAMPLE: {
        const int first = drawCentred(x, face, &guiFont, textColor);
        // In the list, samples line up behind the widest name; in the closed field the sample
        // follows its own name directly. With a widest name of 120 and this name 40 wide, it
        // starts at x + 130 in the list and at x + 50 in the field.
        drawCentred(x + (field ? first : m_maxNameWidth) + kGap, sample, &faceFont, m_sampleColor);
        break;
    }
    case SAMPLE_THEN_NAME: {
        const int first = drawCentred(x, sample, &faceFont, m_sampleColor);
        drawCentred(x + (field ? first : m_maxSampleWidth) + kGap, face, &guiFont, textColor);
        break;
    }
    default: drawCentred(x, sample, &faceFont, textColor); break;
    }
    dc.RestoreDC(saved);
    // Set after RestoreDC so that this background colour stays in the context for the caller;
    // before it, the restore would undo it.
    dc.SetBkColor(SystemColor(COLOR_BTNFACE));
}
