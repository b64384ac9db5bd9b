// A book with charts and the overlay list page created over it.
#pragma once

#include "prefs/Fields.h"
#include "prefs/pages/overlays/ControlTabPrefsOverlays.h"
#include "tests/prefs/PrefsTestSupport.h"

#include <QLineEdit>

namespace qrn::test {

class OverlayFixture : public PrefsFixture {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        chart = book.AddChart(1);
        list = std::make_unique<prefs::ControlTabPrefsOverlays>(book.Source());
        ASSERT_TRUE(list->Create(prefs::ControlTabPrefsOverlays::kTemplateId, nullptr));
    }
    void TearDown() override
    {
        list.reset();
        PrefsFixture::TearDown();
    }

    // Loads the list at the overlay and forgets the redraws so far.
    prefs::OverlayPage& Show(int index)
    {
        list->LoadSettings(index);
        book.redraws.clear();
        return *list->Page(index);
    }
    template <class W>
    W* Ctl(int index, int id)
    {
        return list->Page(index)->Ctl<W>(id);
    }
    prefs::FieldSlot Slot(const char* key, CChart* on = nullptr)
    {
        CChart& target = on ? *on : *chart;
        auto slot = prefs::ChartPrefsSlot(target.MutablePrefs(), prefs::Key(key));
        if (!slot)
            slot = prefs::KeylessOverlaySlot(target.MutablePrefs(), prefs::Key(key));
        EXPECT_TRUE(slot) << key;
        return slot ? *slot : prefs::FieldSlot{};
    }
    std::int64_t Int(const char* key, CChart* on = nullptr) { return prefs::ReadInteger(Slot(key, on)); }
    double Real(const char* key, CChart* on = nullptr) { return prefs::ReadReal(Slot(key, on)); }
    void SetInt(const char* key, std::int64_t value, CChart* on = nullptr) { prefs::WriteInteger(Slot(key, on), value); }
    void SetReal(const char* key, double value, CChart* on = nullptr) { prefs::WriteReal(Slot(key, on), value); }
    LOGPEN Pen(const char* key, CChart* on = nullptr) { return prefs::ReadPen(Slot(key, on)); }
    // Marks every overlay series computed (the zig-zag's pivots and the
    // lights' states included).
    void MarkAllComputed(CChart* on = nullptr)
    {
        ChartPreferences& prefs = (on ? *on : *chart).MutablePrefs();
        prefs.computed.set();
        prefs.zigZagComputed = true;
        prefs.rlglComputed = true;
    }
    // Whether an overlay is computed; the zig-zag (6) and the lights (9) keep
    // flags of their own.
    bool Computed(int id, CChart* on = nullptr)
    {
        const ChartPreferences& prefs = (on ? *on : *chart).Prefs();
        if (id == 6)
            return prefs.zigZagComputed;
        if (id == 9)
            return prefs.rlglComputed;
        return prefs.IsOverlayComputed(id);
    }

    FakeBook book;
    std::shared_ptr<CChart> chart;
    std::unique_ptr<prefs::ControlTabPrefsOverlays> list;
};

} // namespace qrn::test
