// The study pages' policy. A page edits the settings of the study it was last
// loaded with; it holds that study by a checked handle (the chart weakly, the
// study's window, slot, kind and address) and finds it again before every
// use, so a study deleted, or a chart closed, while its page is shown is never
// touched: the page then does nothing until it is loaded with a study again.
#pragma once

#include "prefs/PrefsBook.h"
#include "prefs/TargetPolicy.h"

class CP_IndSettings;

namespace prefs {

class StudyHandle {
public:
    StudyHandle() = default;
    StudyHandle(const std::shared_ptr<CChart>& chart, const CP_IndSettings* study);

    // The study when it still lives in its chart with its kind; null otherwise.
    // chart, when given, receives the chart that keeps it alive.
    CP_IndSettings* Resolve(std::shared_ptr<CChart>* chart = nullptr) const;
    bool IsEmpty() const { return m_study == nullptr; }

private:
    std::weak_ptr<CChart> m_chart;
    const CP_IndSettings* m_study = nullptr;  // compared, never followed before it is found again
    int m_kind = -1;
};

class StudyPolicy : public TargetPolicy {
public:
    // kind: the study kind the page edits; seriesId: the series its default
    // buttons drop.
    StudyPolicy(BookSource book, int kind, int seriesId);

    // Keeps the study of the chart; a null study keeps the one held.
    void Hold(const std::shared_ptr<CChart>& chart, const CP_IndSettings* study);
    CP_IndSettings* Held() const { return m_handle.Resolve(); }
    int Kind() const { return m_kind; }

    std::unique_ptr<Target> Acquire(Op op) override;
    void LoadFactoryDefaults(const Reload& reload) override { Reset(false, reload); }
    void LoadMyDefaults(const Reload& reload) override { Reset(true, reload); }
    void SaveAsMyDefaults() override;
    // Saves the held study's settings as the kind's defaults and loads them
    // into every study of the kind on every chart, dropping their series and
    // repainting each chart.
    void ApplyToAll() override;

private:
    void Reset(bool loadUser, const Reload& reload);

    BookSource m_book;
    int m_kind;
    int m_seriesId;
    StudyHandle m_handle;
};

// Calls fn for every study of the chart's indicator windows.
void ForEachStudy(const CChart& chart, const std::function<void(CP_IndSettings&)>& fn);

} // namespace prefs
