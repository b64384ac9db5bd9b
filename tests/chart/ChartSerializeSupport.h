// Helpers of the chart book-section tests: charts filled with windows, studies,
// tools of every storable kind and notes, and storing and loading a section
// the way the book does (the book reads the symbol tag before the chart).
#pragma once

#include "chart/Chart.h"
#include "chart/IndicatorWindow.h"
#include "platform/core/Archive.h"
#include "studies/ChartPrefsTables.h"
#include "studies/IndSettings.h"
#include "studies/StudyId.h"
#include "tools/DrawingTool_Line.h"
#include "tools/DrawingTool_MultiLine.h"
#include "tools/DrawingTool_Text.h"
#include "tools/ToolFactory.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qrn::test {

constexpr int kCurrentBookVersion = chartprefs::kBookVersion;

using Bytes = std::vector<std::uint8_t>;

inline Bytes StoreSection(CChart& chart, int version = kCurrentBookVersion)
{
    Bytes bytes;
    bytes.reserve(16384);
    CArchive ar(bytes, CArchive::store);
    chart.Serialize(ar, version);
    return bytes;
}

// Reads the symbol tag as the book does, then lets the chart read the rest.
// `left` receives the bytes the chart did not read.
inline bool LoadSection(CChart& chart, const std::uint8_t* data, std::size_t size,
                        int version = kCurrentBookVersion, std::size_t* left = nullptr)
{
    CArchive ar(data, size);
    try {
        std::string tag;
        ar.ReadString(tag);
    } catch (const CArchiveException&) {
        return false;
    }
    const bool ok = chart.Serialize(ar, version);
    if (left)
        *left = ar.BytesLeft();
    return ok;
}

inline bool LoadSection(CChart& chart, const Bytes& bytes, int version = kCurrentBookVersion,
                        std::size_t* left = nullptr)
{
    return LoadSection(chart, bytes.data(), bytes.size(), version, left);
}

inline CP_IndSettings* NewStudy(int kind)
{
    CP_IndSettings* study = CP_IndSettings::Create();
    study->m_studyId = kind;
    return study;
}

// Windows of the given study kinds, in order.
inline void AddWindows(CChart& chart, const std::vector<std::vector<int>>& windows)
{
    const int first = chart.GetIndicatorWindowCount();
    for (std::size_t w = 0; w < windows.size(); ++w) {
        for (std::size_t s = 0; s < windows[w].size(); ++s)
            chart.SetIndicator(first + static_cast<int>(w), static_cast<int>(s), NewStudy(windows[w][s]));
    }
}

// The study kinds of the chart's windows, in order.
inline std::vector<std::vector<int>> WindowKinds(const CChart& chart)
{
    std::vector<std::vector<int>> kinds;
    for (int w = 0; w < chart.GetIndicatorWindowCount(); ++w) {
        std::vector<int> window;
        for (int s = 0; s < chart.GetIndicatorWindow(w)->GetIndicatorCount(); ++s)
            window.push_back(chart.GetIndicator(w, s)->m_studyId);
        kinds.push_back(window);
    }
    return kinds;
}

// A tool of the kind with anchors, style and its own extras away from the
// defaults.
inline DrawingTool* NewTool(CChart& chart, int kind, int seed = 0)
{
    std::unique_ptr<DrawingTool> tool = CreateDrawingTool(kind, &chart);
    tool->SetReference(COleDateTime(40123.0 + seed));
    for (int i = 0; i < 2 + seed % 3; ++i) {
        DrawingToolPoint p;
        p.barOffset = 0.25 * i;
        p.priceRatio = 1.0 + 0.01 * (i + seed);
        p.dayOffset = 3.0 * i;
        p.valid = true;
        tool->Points().push_back(p);
    }
    tool->SetFixedHandles(1);
    tool->SetForegroundPen(LOGPEN{2, {3, 0}, static_cast<COLORREF>(0x123456 + seed)});
    tool->SetFontColor(0x00FF00);
    tool->SetOptional(seed);
    tool->SetPane('A', seed % 2);
    if (auto* line = dynamic_cast<DrawingTool_Line*>(tool.get()); line && kind == TOOL_LINE)
        line->SetExtensionSpacings({5, 10, 15, 0, 0, 0, 0, 7});
    if (auto* multi = dynamic_cast<DrawingTool_MultiLine*>(tool.get()); multi && kind == TOOL_ONETWOTHREE)
        multi->SetLabels("20.3,40", "50", "127,", "161.8");
    if (auto* text = dynamic_cast<DrawingTool_Text*>(tool.get())) {
        text->SetText("Buy\r\nhere");
        text->SetCaretPos(2);
    }
    DrawingTool* raw = tool.release();
    chart.AddTool(raw);
    return raw;
}

// Every kind a chart can hold in its book section (all but the zoom rectangle).
inline std::vector<int> StorableToolKinds()
{
    std::vector<int> kinds;
    for (int kind = 0; kind < TOOL_KIND_COUNT; ++kind) {
        if (kind != TOOL_ZOOM)
            kinds.push_back(kind);
    }
    return kinds;
}

template <typename T>
T ReadLE(const Bytes& bytes, std::size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

template <typename T>
void WriteLE(Bytes& bytes, std::size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

} // namespace qrn::test
