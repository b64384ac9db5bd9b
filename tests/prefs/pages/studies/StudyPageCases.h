// Table-driven checks of the study pages: each row names a control, the
// setting it edits, a value stored before a load and what the control must
// show, what the user then does, the value it must store and the series it
// must empty. The fixture opens the page through the indicator list, as the
// host does, on a study selected in window 0 of the active chart.
#pragma once

#include "chart/IndicatorWindow.h"
#include "controls/ColorPickerCB.h"
#include "prefs/Fields.h"
#include "prefs/TablePage.h"
#include "platform/framework/UserNumbers.h"
#include "prefs/pages/studies/ControlTabPrefsIndicator.h"
#include "studies/IndSettings.h"
#include "tests/prefs/PrefsTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace prefs::studytest {

using namespace qrn::test;

// Which part of the setting a control edits.
enum class Aspect { Value, PenColor, PenStyle, PenWidth };
// What the user does: types the text, picks the item with the text, clicks.
enum class Act { Type, Pick, Click };

using Series = std::set<int>;

struct ControlCase {
    int id;
    std::string key;
    int element;
    Aspect aspect;
    double seed;         // stored before the load
    std::string shown;   // what the control shows after the load
    Act act;
    std::string input;   // typed text or picked item
    double stored;       // the setting after the user's act
    Series dropped;      // series emptied by the act
};

// Series groups (a group is emptied whichever of its ids a page names).
inline Series Group(int kind)
{
    switch (kind) {
    case 4: return {4, 40, 41, 42};
    case 5: return {5, 49};
    case 7: return {7, 50};
    case 8: return {8, 35, 36, 37, 38, 39};
    case 10: return {10, 43};
    case 11: return {11, 48};
    case 12: return {12, 47};
    case 18: return {18, 33};
    case 19: return {19, 34};
    case 20: return {20, 46};
    default: return {kind};
    }
}

// The three combos of a pen: a load shows Maroon, Dotted and Thick; the user
// picks Red, Dashed and Medium.
inline std::vector<ControlCase> PenCases(int colorId, int styleId, int widthId, const std::string& key)
{
    return {{colorId, key, 0, Aspect::PenColor, RGB(128, 0, 0), "Maroon", Act::Pick, "Red", RGB(255, 0, 0), {}},
            {styleId, key, 0, Aspect::PenStyle, PS_DOT, "Dotted", Act::Pick, "Dashed", PS_DASH, {}},
            {widthId, key, 0, Aspect::PenWidth, 4, "Thick", Act::Pick, "Medium", 3, {}}};
}

// A period edit: 21 loads, "34" is typed.
inline ControlCase PeriodCase(int id, const std::string& key, const Series& dropped)
{
    return {id, key, 0, Aspect::Value, 21, "21", Act::Type, "34", 34, dropped};
}

struct ThresholdSpec {
    std::string suffix;
    bool units = false;
    std::vector<int> dropLevels;  // levels whose change empties `group`
    Series group;
};

// The four threshold rows: box, level ("%0.2f" shown, stored as typed,
// negative included), unit (when the page has them) and colour.
inline std::vector<ControlCase> ThresholdCases(const ThresholdSpec& spec)
{
    std::vector<ControlCase> cases;
    for (int n = 1; n <= 4; ++n) {
        const int e = n - 1;
        const bool drops = std::find(spec.dropLevels.begin(), spec.dropLevels.end(), n) != spec.dropLevels.end();
        cases.push_back({1037 + n, "VAL_INDICATOR_SHOW_THRESH_" + spec.suffix, e, Aspect::Value, 1, "checked",
                         Act::Click, "", 0, {}});
        cases.push_back({1042 + n, "VAL_INDICATOR_THRESH_" + spec.suffix, e, Aspect::Value, 12.3456, "12.35",
                         Act::Type, "-20", -20, drops ? spec.group : Series{}});
        if (spec.units)
            cases.push_back({1047 + n, "VAL_INDICATOR_PorV_THRESH_" + spec.suffix, e, Aspect::Value, 5, "Value",
                             Act::Pick, "%", 0, {}});
        cases.push_back({1055 + n, "VAL_INDICATOR_LOGPEN_THRESH_" + spec.suffix, e, Aspect::PenColor,
                         RGB(128, 0, 0), "Maroon", Act::Pick, "Red", RGB(255, 0, 0), {}});
    }
    return cases;
}

// The arrow list (shows "Displayed" for 1, "Not Displayed" picked stores 0)
// and the arrow colour.
inline std::vector<ControlCase> ArrowCases(const std::string& suffix, const Series& dropped)
{
    return {{1037, "VAL_INDICATOR_SHOW_ARROWS_" + suffix, 0, Aspect::Value, 1, "Displayed", Act::Pick,
             "Not Displayed", 0, dropped},
            {1015, "COLOR_INDICATOR_ARROW_" + suffix, 0, Aspect::Value, RGB(128, 0, 0), "Maroon", Act::Pick, "Red",
             RGB(255, 0, 0), {}}};
}

inline std::vector<ControlCase> Join(std::initializer_list<std::vector<ControlCase>> parts)
{
    std::vector<ControlCase> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct PageCases {
    int kind;
    std::vector<ControlCase> cases;
};

class StudyPagesTest : public PrefsFixture {
protected:
    static constexpr int kChartId = 3;
    static constexpr int kSeriesCount = 58;

    // A chart with a study of the kind selected in window 0, and the
    // indicator list loaded for window 0.
    void Open(int kind)
    {
        book.charts.clear();
        book.activeId = -1;
        chart = book.AddChart(kChartId);
        study = CP_IndSettings::Create();
        study->m_studyId = kind;
        ASSERT_TRUE(chart->AddIndicatorWindow(study));
        chart->SetSelectedWindow(0);
        list = std::make_unique<ControlTabPrefsIndicator>(book.Source());
        ASSERT_TRUE(list->Create(ControlTabPrefsIndicator::kTemplateId, nullptr));
        list->LoadSettings(0);
        page = dynamic_cast<TablePage*>(list->StudyPage(kind));
        ASSERT_NE(page, nullptr);
    }

    FieldSlot SlotOf(const std::string& key, int element)
    {
        const auto slot = StudySlot(study->m_settings, StudyKey(key.c_str(), element));
        EXPECT_TRUE(slot.has_value()) << key << "[" << element << "]";
        return slot.value_or(FieldSlot{});
    }

    double Read(const ControlCase& c)
    {
        const FieldSlot slot = SlotOf(c.key, c.element);
        switch (c.aspect) {
        case Aspect::PenColor: return ReadPen(slot).lopnColor;
        case Aspect::PenStyle: return ReadPen(slot).lopnStyle;
        case Aspect::PenWidth: {
            const LOGPEN pen = ReadPen(slot);
            EXPECT_EQ(pen.lopnWidth.x, pen.lopnWidth.y) << c.id << ": a width goes into x and y";
            return pen.lopnWidth.x;
        }
        case Aspect::Value:
            break;
        }
        if (slot.type == FieldType::Double || slot.type == FieldType::Float)
            return ReadReal(slot);
        return static_cast<double>(ReadInteger(slot));
    }

    void Write(const ControlCase& c, double value)
    {
        const FieldSlot slot = SlotOf(c.key, c.element);
        LOGPEN pen = ReadPen(slot);
        switch (c.aspect) {
        case Aspect::PenColor: pen.lopnColor = static_cast<COLORREF>(value); WritePen(slot, pen); return;
        case Aspect::PenStyle: pen.lopnStyle = static_cast<UINT>(value); WritePen(slot, pen); return;
        case Aspect::PenWidth:
            pen.lopnWidth.x = pen.lopnWidth.y = static_cast<LONG>(value);
            WritePen(slot, pen);
            return;
        case Aspect::Value:
            break;
        }
        if (slot.type == FieldType::Double || slot.type == FieldType::Float)
            WriteReal(slot, value);
        else
            WriteInteger(slot, static_cast<std::int64_t>(value));
    }

    // A number edit's text as written with a point, whatever the locale's
    // decimal separator.
    std::string Shown(int id) const
    {
        QWidget* widget = page->Control(id);
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            return qrn::FromUserDecimal(edit->text().toStdString());
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            return combo->currentText().toStdString();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            return button->isChecked() ? "checked" : "unchecked";
        return "?";
    }

    void Do(const ControlCase& c)
    {
        QWidget* widget = page->Control(c.id);
        switch (c.act) {
        case Act::Type:
            TypeText(qobject_cast<QLineEdit*>(widget), QString::fromStdString(c.input));
            return;
        case Act::Pick: {
            auto* combo = qobject_cast<QComboBox*>(widget);
            const int index = combo->findText(QString::fromStdString(c.input));
            ASSERT_GE(index, 0) << c.id << " has no item " << c.input;
            Choose(combo, index);
            return;
        }
        case Act::Click:
            Click(qobject_cast<QAbstractButton*>(widget));
            return;
        }
    }

    void MarkAllComputed()
    {
        for (int id = 0; id < kSeriesCount; ++id)
            study->SetComputed(id, true);
    }

    Series Emptied() const
    {
        Series emptied;
        for (int id = 0; id < kSeriesCount; ++id) {
            if (!study->IsComputed(id))
                emptied.insert(id);
        }
        return emptied;
    }

    // Every row of a page: the load shows the stored value and stores
    // nothing; the act stores the value, empties exactly the series named
    // and repaints the active chart once.
    void CheckPage(const PageCases& pageCases)
    {
        Open(pageCases.kind);
        for (const ControlCase& c : pageCases.cases) {
            SCOPED_TRACE("kind " + std::to_string(pageCases.kind) + ", control " + std::to_string(c.id));
            ASSERT_NE(page->Control(c.id), nullptr);
            Write(c, c.seed);
            list->LoadSettings(0);
            EXPECT_EQ(Shown(c.id), c.shown);
            EXPECT_DOUBLE_EQ(Read(c), c.seed) << "a load stored into the setting";
            MarkAllComputed();
            book.redraws.clear();
            Do(c);
            EXPECT_DOUBLE_EQ(Read(c), c.stored);
            EXPECT_EQ(Emptied(), c.dropped);
            EXPECT_EQ(book.redraws, std::vector<int>{kChartId});
        }
    }

    FakeBook book;
    std::shared_ptr<CChart> chart;
    CP_IndSettings* study = nullptr;
    std::unique_ptr<ControlTabPrefsIndicator> list;
    TablePage* page = nullptr;
};

} // namespace prefs::studytest
