// A static control that shows a picture and plays the frames of an animated
// GIF. The frames are cut out by the control's own block walker and played by
// a timer on the user-interface thread, so nothing outlives the control.
#pragma once

#include "controls/GifBlocks.h"
#include "controls/OlePicture.h"
#include "platform/core/WinTypes.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <string>
#include <vector>

struct GifFrame {
    QImage picture;       // the frame's pixels (its own size)
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::uint32_t delay = kGifNoDelay;
    std::uint32_t disposal = 0;
};

// The resource type of the program's animations.
inline constexpr const char* kAnimatedGif = "ANIMATED-GIF";

class CPictureEx : public QWidget {
    Q_OBJECT
public:
    explicit CPictureEx(QWidget* parent = nullptr);
    ~CPictureEx() override;

    // A picture among the program's resources of that type ("ANIMATED-GIF").
    bool LoadFromResource(UINT id, const std::string& type);
    bool LoadFromFile(const std::string& path);
    // Replaces whatever was loaded with the picture in the bytes.
    bool LoadFromGlobal(const std::string& bytes);

    // Shows a still picture (true) or starts the animation from the current
    // frame (false); fails when nothing is loaded.
    bool Draw();
    void Stop();
    void UnLoad();
    // Shows the control and plays its picture (true), or stops it and hides
    // the control (false): a "working" animation of a dialog.
    void ShowPlaying(bool on);

    bool IsGIF() const { return m_isGif; }
    bool IsPlaying() const { return m_playing; }
    bool IsAnimatedGIF() const { return m_isGif && m_frames.size() > 1; }
    QSize GetSize() const { return m_size; }
    int GetFrameCount() const { return IsAnimatedGIF() ? static_cast<int>(m_frames.size()) : 0; }
    int CurrentFrame() const { return static_cast<int>(m_current); }
    COLORREF GetBkColor() const { return m_bk; }
    void SetBkColor(COLORREF color);
    const std::vector<GifFrame>& Frames() const { return m_frames; }
    // The picture as the window shows it.
    const QImage& MemoryPicture() const { return m_memory; }
    // The time the current frame stays up, in milliseconds.
    int CurrentWaitMs() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool PrepareMemoryPicture();
    void RenderFrame(std::size_t index);
    void DisposeFrame(std::size_t index);
    void OnTimer();
    void FillBackground(const QRect& rect);

    QSize m_size;
    COLORREF m_bk = RGB(255, 255, 255);
    std::size_t m_current = 0;
    bool m_isGif = false;
    bool m_playing = false;
    bool m_initialised = false;
    QImage m_memory;
    QImage m_saved;          // the area under a frame disposed by restoring it
    bool m_haveSaved = false;
    OlePicture m_single;
    std::vector<GifFrame> m_frames;
    QTimer m_timer;
};
