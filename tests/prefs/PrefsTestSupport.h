// A fake book for the preference pages, a private data folder, and the
// helpers that act on controls as a user would.
#pragma once

#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "platform/framework/HelpService.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "platform/framework/SoundService.h"
#include "prefs/PrefsBook.h"
#include "prefs/adapt/TrackBar.h"
#include "tests/support/TestData.h"
#include "tools/DrawingTool.h"
#include "tools/ToolFactory.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace qrn::test {

// Stands in for an open book of charts and records what the preference pages ask of it, so tests
// can compare the calls with expected lists. Pages reach it through the function from Source, and
// the tests change its public fields to set up a case. PrefsFixture surrounds each test with a
// private data folder and service doubles for sound, help and message boxes. The free functions at
// the end drive widgets so that their Qt signals fire as they would for a user.
class FakeBook : public prefs::PrefsBook {
public:
    int ActiveChartId() const override { return activeId; }
    std::shared_ptr<CChart> Chart(int chartId) const override
    {
        const auto it = charts.find(chartId);
        return it == charts.end() ? nullptr : it->second;
    }
    std::vector<std::pair<int, std::shared_ptr<CChart>>> ChartMap() const override
    {
        return {charts.begin(), charts.end()};
    }
    int SoloChartId() const override { return soloId; }
    void RedrawChart(int chartId) override
    {
        // A request made during a hold is lost, not queued: releasing the hold adds nothing to
        // redraws.
        if (!held)
            redraws.push_back(chartId);
    }
    void HoldRedraw(bool hold) override
    {
        held = hold;
        holds.push_back(hold);
    }
    DrawingTool* PendingTool() const override { return pending; }
    DrawingTool* ToolUnderConstruction(const CChart& chart) const override
    {
        const auto it = building.find(&chart);
        return it == building.end() ? nullptr : it->second;
    }
    bool IsRedrawHeld() const override { return held; }
    Account* GetAccount() const override { return account; }
    void SetModified() override { ++modified; }
    void RedrawViews(CChart& chart) override
    {
        // The chart comes by reference, so its id is found by comparing addresses; an empty handle
        // in the map can't match.
        for (const auto& [id, handle] : charts) {
            if (handle.get() == &chart)
                viewRedraws.push_back(id);
        }
    }

    // A new chart under the id (the first one becomes active).
    std::shared_ptr<CChart> AddChart(int id)
    {
        auto chart = std::make_shared<CChart>();
        charts[id] = chart;
        // With ids of 0 and up, only the first chart gets here: adding 4 and then 6 leaves 4
        // active.
        if (activeId < 0)
            activeId = id;
        return chart;
    }
    // A tool of the kind added to the chart (selected or not).
    DrawingTool* AddTool(CChart& chart, int kind, bool selected)
    {
        DrawingTool* tool = CreateDrawingTool(kind, &chart).release();
        tool->SetSelected(selected);
        chart.AddTool(tool);
        return tool;
    }
    prefs::BookSource Source()
    {
        // open is read at each call, so a test can close the book after the page is built. The
        // lambda keeps a plain this, so the book must outlive the pages.
        return [this]() -> prefs::PrefsBook* { return open ? this : nullptr; };
    }

    bool open = true;
    int activeId = -1;
    int soloId = -1;
    bool held = false;
    std::map<int, std::shared_ptr<CChart>> charts;
    std::map<const CChart*, DrawingTool*> building;
    DrawingTool* pending = nullptr;
    std::vector<int> redraws;
    std::vector<int> viewRedraws;
    std::vector<bool> holds;
    Account* account = nullptr;
    int modified = 0;  // times a page marked the book changed
};

// A private data folder and recording services for every test of the pages.
class PrefsFixture : public ::testing::Test {
protected:
    void SetUp() override { SetDataFolderOverride(m_dir.Path()); }
    // gtest runs this before the fixture's members are destroyed, so the override ends while m_dir
    // still exists.
    void TearDown() override { SetDataFolderOverride(""); }

    std::size_t Beeps() const
    {
        std::size_t n = 0;
        for (const auto& played : sound.Sounds())
            n += played.kind == RecordingSound::Played::Kind::Beep;
        return n;
    }

    TempDir m_dir;
    RecordingSound sound;
    // Declared after the double it refers to, and so destroyed before it; the same holds for the
    // two pairs below.
    ScopedService<ISound> soundService{sound};
    RecordingHelp help;
    ScopedService<IHelp> helpService{help};
    ScriptedMessageBox boxes;
    ScopedService<IMessageBox> boxService{boxes};
};

// What a user does with a control.
inline void Choose(QComboBox* combo, int index)
{
    // Qt emits activated only for a user's choice, so setCurrentIndex alone would not look like
    // one.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}
inline void TypeText(QLineEdit* edit, const QString& text) { edit->setText(text); }
inline void Click(QAbstractButton* button) { button->click(); }
inline void DragTo(prefs::TrackBar* bar, int position) { bar->setValue(position); }

} // namespace qrn::test
