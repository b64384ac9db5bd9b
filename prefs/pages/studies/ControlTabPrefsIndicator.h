// Page 1 of the preferences host: the settings of the study selected in an
// indicator window of the active chart. It owns one page per study kind,
// creates each window on first use, loads the selected study into its page
// and shows that page alone under a bold caption with the study's long name.
// The host's three default buttons go to the page of the current study;
// Apply To All carries the current study's settings to every study of its
// kind in the book.
#pragma once

#include "controls/CScrollDialog.h"
#include "prefs/HostedPage.h"
#include "prefs/PrefsBook.h"
#include "prefs/pages/studies/StudyPrefsPage.h"

#include <array>
#include <functional>

class QGroupBox;
class QPushButton;

namespace prefs {

class ControlTabPrefsIndicator : public CScrollDialog, public HostedPage {
public:
    static constexpr int kTemplateId = 1134;
    static constexpr int kHelpId = 1523;
    static constexpr int kCaptionId = 1035;
    // Before the first load the current study names no kind (and is not -1,
    // which the settings operations take for every kind).
    static constexpr int kNoStudy = 27;

    using PageFactory = std::function<StudyPageEntry(int kind)>;

    // The program's study pages; kind 25 comes from ribbonFactory when given
    // (tests), else it is the ribbon page in its study role.
    explicit ControlTabPrefsIndicator(BookSource book, PageFactory ribbonFactory = {});
    ~ControlTabPrefsIndicator() override;

    // HostedPage
    bool Create(int templateId, QWidget* parent) override;
    QWidget* Window() override { return m_created ? this : nullptr; }
    // index: the indicator window the host shows the page for; -1 reloads.
    void LoadSettings(int index) override;
    void LoadFactoryDefaults() override;
    void LoadMyDefaults() override;
    void SaveAsMyDefaults() override;
    void ApplyToAll() override;

    // Loads the selected study of the chart's selected window into its page.
    void LoadSelectedStudy(const std::shared_ptr<CChart>& chart);
    // Shows the page of the kind alone (-1: none) and sets the caption.
    void ShowStudyPage(int kind);
    // Fits the caption and the created pages to the page's size.
    void RepositionPage();
    void OnHelp();

    int CurrentStudyId() const { return m_current; }
    std::string CaptionText() const;
    // The page of a kind; null outside 0 to 25.
    HostedPage* StudyPage(int kind) const;
    QGroupBox* Caption() const { return m_caption; }

protected:
    void OnSize(int type, int width, int height) override;

private:
    HostedPage* CurrentStudyPage() const;
    bool EnsurePageWindow(int kind);

    BookSource m_book;
    std::array<StudyPageEntry, kStudyPageKinds> m_pages;
    int m_current = kNoStudy;
    QGroupBox* m_caption = nullptr;
    QPushButton* m_help = nullptr;
    int m_initialHeight = 0;
    int m_initialWidth = 0;
    bool m_created = false;
};

} // namespace prefs
