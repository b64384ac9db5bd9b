// The overlay list page (page 2 of the preferences host): one settings page
// per price-pane overlay, of which it shows the current one inside a frame
// captioned with the overlay's name. It loads that page from the active chart,
// opens the overlay's help topic, passes the host's three default buttons on
// to the page and carries the overlay's settings to every chart of the book.
#pragma once

#include "controls/CScrollDialog.h"
#include "prefs/HostedPage.h"
#include "prefs/PrefsBook.h"
#include "prefs/pages/overlays/OverlayPage.h"

#include <array>
#include <memory>

class QGroupBox;
class QPushButton;

namespace prefs {

class ControlTabPrefsOverlays : public CScrollDialog, public HostedPage {
public:
    static constexpr int kTemplateId = 1208;

    explicit ControlTabPrefsOverlays(BookSource book);
    ~ControlTabPrefsOverlays() override;

    // HostedPage. LoadSettings: an index of 0 or more chooses that overlay, a
    // negative one keeps the current overlay.
    bool Create(int templateId, QWidget* parent) override;
    QWidget* Window() override { return m_created ? this : nullptr; }
    void LoadSettings(int index) override;
    void LoadFactoryDefaults() override;
    void LoadMyDefaults() override;
    void SaveAsMyDefaults() override;
    void ApplyToAll() override;

    void ShowOverlayPage(int index);
    void OnHelp();

    int CurrentOverlay() const { return m_current; }
    OverlayPage* Page(int index) const;
    QGroupBox* Frame() const { return m_frame; }
    QPushButton* HelpButton() const { return m_help; }

    bool OnInitDialog() override;
    void OnSize(int type, int width, int height) override;

private:
    void PlacePages();

    BookSource m_book;
    std::array<std::unique_ptr<OverlayPage>, OVERLAY_COUNT> m_pages;
    // The first overlay until another is chosen, so that the buttons always
    // act on one overlay's section and never on every section.
    int m_current = OVERLAY_BB;
    QGroupBox* m_frame = nullptr;
    QPushButton* m_help = nullptr;
    QSize m_initialSize;
    bool m_created = false;
};

} // namespace prefs
