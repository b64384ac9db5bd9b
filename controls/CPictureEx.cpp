/*
 * Loads a picture from a resource, a file or memory and shows it, playing it when it is a GIF of
 * several frames. The loaders all end in LoadFromGlobal, which fills either the single picture or
 * the frame list and then has PrepareMemoryPicture create the canvas. Draw and the timer compose
 * onto that canvas, and paintEvent merely copies it to the window. A successful load shows just
 * the background until Draw is called.
 */
#include "controls/CPictureEx.h"

#include "platform/framework/DisplayMetrics.h"
#include "platform/framework/StringTable.h"
#include "platform/framework/TextCodec.h"
#include "resources/ProgramResources.h"
#include "platform/widgets/QtColors.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <fstream>

namespace {

constexpr std::size_t kMaxFileBytes = 64u << 20;

// The frame's pixels from its one-frame GIF; a decoder that lays the frame on
// the whole logical screen is cut back to the frame's rectangle.
QImage DecodeFrame(const std::string& gif, const GifFrameSpan& span, QSize screen)
{
    // The buffer reads from this array without copying it, so the array must outlive the reader.
    QByteArray data(gif.data(), static_cast<qsizetype>(gif.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return {};
    // The alpha channel keeps transparent pixels clear, so the canvas shows through them when the
    // frame is drawn.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.size() == screen && QSize(span.width, span.height) != screen)
        image = image.copy(span.left, span.top, span.width, span.height);
    return image;
}

} // namespace

CPictureEx::CPictureEx(QWidget* parent) : QWidget(parent)
{
    // Frames have their own delays, so the timer is started anew for each one.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CPictureEx::OnTimer);
}

CPictureEx::~CPictureEx()
{
    UnLoad();
}

bool CPictureEx::LoadFromResource(UINT id, const std::string& type)
{
    if (type.empty())
        return false;
    LoadProgramResources();
    auto bytes = LoadResourceBytes(type, id);
    return bytes && LoadFromGlobal(*bytes);
}

bool CPictureEx::LoadFromFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // This also catches an empty file and the -1 that tellg gives on failure. Up to here the
    // picture loaded before is still in place.
    if (size <= 0 || static_cast<std::size_t>(size) > kMaxFileBytes)
        return false;
    in.seekg(0);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), size))
        return false;
    return LoadFromGlobal(bytes);
}

bool CPictureEx::LoadFromGlobal(const std::string& bytes)
{
    UnLoad();
    if (!IsGifHeader(bytes)) {
        if (!m_single.LoadFromMemory(bytes.data(), bytes.size()))
            return false;
        LONG w = 0, h = 0;
        m_single.GetSizeHimetric(w, h);
        // Himetric units are hundredths of a millimetre: 2540 of them are one inch, or 96 pixels
        // on a 96 dpi screen.
        m_size = QSize(OleHimetricToPixels(w, ScreenLogPixels(false)), OleHimetricToPixels(h, ScreenLogPixels(true)));
        return PrepareMemoryPicture();
    }
    m_isGif = true;
    const GifLayout layout = WalkGif(bytes);
    m_size = QSize(layout.width, layout.height);
    if (layout.frames.empty()) {
        UnLoad();
        return false;
    }
    // A GIF with one frame is kept as a still picture; m_frames stays empty, so IsAnimatedGIF is
    // false and Draw paints it once.
    if (layout.frames.size() == 1) {
        if (!m_single.LoadFromMemory(bytes.data(), bytes.size())) {
            // A file cut short after its one image: the image alone.
            const std::string cut = CutGifFrame(bytes, layout, layout.frames[0]);
            if (!m_single.LoadFromMemory(cut.data(), cut.size())) {
                UnLoad();
                return false;
            }
        }
        m_isGif = true;
        return PrepareMemoryPicture();
    }
    for (const GifFrameSpan& span : layout.frames) {
        GifFrame frame;
        frame.picture = DecodeFrame(CutGifFrame(bytes, layout, span), span, m_size);
        if (frame.picture.isNull())
            continue; // left out of the animation
        frame.width = span.width;
        frame.height = span.height;
        frame.left = span.left;
        frame.top = span.top;
        frame.delay = span.delay;
        frame.disposal = span.disposal;
        m_frames.push_back(std::move(frame));
    }
    if (m_frames.empty()) {
        UnLoad();
        return false;
    }
    return PrepareMemoryPicture();
}

bool CPictureEx::PrepareMemoryPicture()
{
    if (m_size.isEmpty()) {
        UnLoad();
        return false;
    }
    setFixedSize(m_size);
    m_memory = QImage(m_size, QImage::Format_RGB32);
    if (m_memory.isNull()) {
        UnLoad();
        return false;
    }
    // Each load resets the background colour, so SetBkColor has to be called after loading. It
    // refills the whole canvas, so it belongs before Draw.
    m_bk = SystemColor(COLOR_BTNFACE);
    m_memory.fill(ToQColor(m_bk));
    m_initialised = true;
    return true;
}

void CPictureEx::SetBkColor(COLORREF color)
{
    m_bk = color;
    if (m_initialised)
        m_memory.fill(ToQColor(color));
}

bool CPictureEx::Draw()
{
    if (!m_initialised)
        return false;
    if (IsAnimatedGIF()) {
        if (!m_playing) {
            // After Stop the current frame is still on the canvas. Undoing it first matters for
            // disposal 3: otherwise RenderFrame would save an area that already contains the
            // frame. The false returned below means an animation, not a failure.
            DisposeFrame(m_current);
            m_playing = true;
            RenderFrame(m_current);
            m_timer.start(CurrentWaitMs());
        }
        return false;
    }
    if (m_single.IsEmpty())
        return false;
    QPainter painter(&m_memory);
    painter.drawImage(QRect(QPoint(0, 0), m_size), *m_single.GetImage());
    update();
    return true;
}

int CPictureEx::CurrentWaitMs() const
{
    return m_current < m_frames.size() ? GifFrameWaitMs(m_frames[m_current].delay) : 100;
}

void CPictureEx::RenderFrame(std::size_t index)
{
    if (index >= m_frames.size())
        return;
    const GifFrame& frame = m_frames[index];
    const QRect area(frame.left, frame.top, frame.width, frame.height);
    // The area must be saved before the frame is drawn over it; DisposeFrame puts it back.
    if (frame.disposal == 3) {
        m_saved = m_memory.copy(area);
        m_haveSaved = true;
    }
    QPainter painter(&m_memory);
    painter.drawImage(area, frame.picture);
    update();
}

// Clears up after a frame before the next one is drawn: 2 fills its area with the background, 3
// restores the saved pixels once, and other values leave the frame standing for later frames to
// build on.
void CPictureEx::DisposeFrame(std::size_t index)
{
    if (index >= m_frames.size())
        return;
    const GifFrame& frame = m_frames[index];
    const QRect area(frame.left, frame.top, frame.width, frame.height);
    if (frame.disposal == 2) {
        FillBackground(area);
    } else if (frame.disposal == 3 && m_haveSaved) {
        QPainter painter(&m_memory);
        painter.drawImage(area.topLeft(), m_saved);
        m_haveSaved = false;
        m_saved = QImage();
    }
}

void CPictureEx::FillBackground(const QRect& rect)
{
    QPainter painter(&m_memory);
    painter.fillRect(rect, ToQColor(m_bk));
}

void CPictureEx::OnTimer()
{
    if (!m_playing)
        return;
    DisposeFrame(m_current);
    // After the last frame the canvas is cleared, so each round starts from the same background:
    // with 3 frames the index goes 0, 1, 2, 0.
    if (++m_current >= m_frames.size()) {
        m_current = 0;
        FillBackground(m_memory.rect());
    }
    RenderFrame(m_current);
    m_timer.start(CurrentWaitMs());
}

// The frame index and the canvas are kept, so the picture stays visible and Draw resumes at the
// same frame.
void CPictureEx::Stop()
{
    m_timer.stop();
    m_playing = false;
}

void CPictureEx::ShowPlaying(bool on)
{
    if (on) {
        show();
        Draw();
    } else {
        Stop();
        hide();
    }
}

// Stopping comes first so that no timeout meets the emptied frame list. The loaders also call this
// when they fail halfway, so a failed load leaves nothing behind; the widget keeps its last fixed
// size.
void CPictureEx::UnLoad()
{
    Stop();
    m_single = OlePicture();
    m_frames.clear();
    m_memory = QImage();
    m_saved = QImage();
    m_haveSaved = false;
    m_size = QSize();
    m_bk = RGB(255, 255, 255);
    m_current = 0;
    m_isGif = false;
    m_initialised = false;
}

void CPictureEx::paintEvent(QPaintEvent*)
{
    // Nothing is loaded, so there is no canvas to copy.
    if (m_memory.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_memory);
}
