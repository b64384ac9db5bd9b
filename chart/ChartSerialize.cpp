// The chart's section of the book: symbol tag, time frame, the five intraday
// frames' minutes and offered flags, the look-and-overlay block, the indicator
// windows with their studies, the drawing tools, the notes and the closing tag.
//
// Reading never touches the chart until the whole section has been read: every
// field goes into a staging copy first, and only a section read to its end is
// committed. A damaged section (a count beyond its limit or beyond the bytes
// left, an unknown study or tool kind, a section cut short) leaves the chart as
// it was, frees everything read so far and reports false.
#include "chart/Chart.h"

#include "chart/IndicatorWindow.h"
#include "foundation/Log.h"
#include "foundation/PreferenceStore.h"
#include "platform/core/Archive.h"
#include "studies/IndSettings.h"
#include "studies/StudyId.h"
#include "tools/DrawingTool.h"
#include "tools/ToolFactory.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kFrameCount = 5;
// Books up to this version carry no notes.
constexpr int kLastVersionWithoutNotes = 13;
// The smallest tool record any version holds: tag length, kind, fixed handles,
// reference time, point count, two pens, font, font colour, flags, optional
// and the closing tag's length.
constexpr std::size_t kMinToolRecordBytes = 4 + 4 + 4 + 8 + 4 + 16 + 16 + 60 + 4 + 4 + 4 + 4;
// More tools than anyone draws on one chart: a count above it is damage.
constexpr std::int32_t kMaxTools = 100000;

[[noreturn]] void Damaged(const std::string& what)
{
    throw CArchiveException(CArchiveException::badLength, "damaged chart section: " + what);
}

bool ReadStudyFromBook(CP_IndSettings& study, CArchive& ar, int version)
{
    // Every failure of a study's own read is damage: a block cut short, or a
    // kind outside the table whose block length no book defines.
    if (!study.Serialize(ar, static_cast<unsigned char>(version)))
        Damaged("study");
    return true;
}

CChart::BookStudyReader g_studyReader = &ReadStudyFromBook;

bool IsStorableStudy(const CP_IndSettings* study)
{
    return study && IsValidStudyKind(study->m_studyId);
}

// The reader refuses the zoom rectangle and kinds outside the table, so the
// writer never stores them.
bool IsStorableTool(const DrawingTool* tool)
{
    return tool && tool->GetToolType() != TOOL_ZOOM && GetToolClass(tool->GetToolType()) != ToolClass::None;
}

} // namespace

// Everything a chart section holds, read and checked before the chart sees it.
struct StagedSection {
    StagedSection(const ChartPreferences& look, const std::string& notes) : look(look), notes(notes) {}

    int timeFrame = TIMEFRAME_DAILY;
    int minutes[kFrameCount] = {};
    bool showType[kFrameCount] = {};
    ChartPreferences look;
    std::vector<std::vector<std::unique_ptr<CP_IndSettings>>> windows;
    std::vector<std::unique_ptr<DrawingTool>> tools;
    std::string notes;
};

class ChartBookSection {
public:
    static bool Write(CChart& chart, CArchive& ar, int version);
    static bool Read(CChart& chart, CArchive& ar, int version);

private:
    static void WriteWindows(const CChart& chart, CArchive& ar, int version);
    static void WriteTools(const CChart& chart, CArchive& ar, int version);

    static void ReadFrames(CArchive& ar, StagedSection& staged);
    static void ReadWindows(CArchive& ar, int version, StagedSection& staged);
    static void ReadTools(CChart& chart, CArchive& ar, int version, StagedSection& staged);
    static void Commit(CChart& chart, StagedSection& staged);
    static void ReplaceWindows(CChart& chart, StagedSection& staged);
    static void ReplaceTools(CChart& chart, StagedSection& staged);
};

// ---- Writing -------------------------------------------------------------------

// In the layout of the book's version; a version whose look-and-overlay block
// cannot be laid out is refused before anything is written.
bool ChartBookSection::Write(CChart& chart, CArchive& ar, int version)
{
    if (!ChartPreferences::CanStoreAtVersion(version)) {
        QRN_LOG_ERROR("A chart section cannot be stored at book version %d.\n", version);
        return false;
    }
    const std::string symbol = chart.GetSymbolCopy();
    ar.WriteString("<" + symbol + ">");
    ar << static_cast<std::int32_t>(chart.GetTimeFrame());
    for (int minutes : chart.m_customMinutes)
        ar << static_cast<std::int32_t>(minutes);
    for (bool offered : chart.m_showType)
        ar << offered;
    chart.MutablePrefs().Serialize(ar, version);
    WriteWindows(chart, ar, version);
    WriteTools(chart, ar, version);
    if (version > kLastVersionWithoutNotes)
        ar.WriteString(chart.m_notes);
    ar.WriteString("</" + symbol + ">");
    return true;
}

// Windows in order, each with its studies in slot order. An instance without a
// study kind writes nothing, so it is left out of its window's count, and a
// window left without studies is left out altogether.
void ChartBookSection::WriteWindows(const CChart& chart, CArchive& ar, int version)
{
    std::vector<std::vector<CP_IndSettings*>> windows;
    for (int w = 0; w < chart.GetIndicatorWindowCount(); ++w) {
        const IndicatorWindow* window = chart.GetIndicatorWindow(w);
        std::vector<CP_IndSettings*> studies;
        for (int s = 0; s < window->GetIndicatorCount(); ++s) {
            if (CP_IndSettings* study = window->GetIndicator(s); IsStorableStudy(study))
                studies.push_back(study);
        }
        if (!studies.empty())
            windows.push_back(std::move(studies));
    }
    ar << static_cast<std::int32_t>(windows.size());
    for (const std::vector<CP_IndSettings*>& studies : windows) {
        ar << static_cast<std::int32_t>(studies.size());
        for (CP_IndSettings* study : studies)
            study->Serialize(ar, static_cast<unsigned char>(version));
    }
}

void ChartBookSection::WriteTools(const CChart& chart, CArchive& ar, int version)
{
    std::int32_t count = 0;
    for (const DrawingTool* tool : chart.m_tools)
        count += IsStorableTool(tool) ? 1 : 0;
    ar << count;
    for (DrawingTool* tool : chart.m_tools) {
        if (IsStorableTool(tool))
            tool->Serialize(ar, version);
    }
}

// ---- Reading -------------------------------------------------------------------

bool ChartBookSection::Read(CChart& chart, CArchive& ar, int version)
{
    // Every study and tool starts from the user's defaults of its kind: one
    // batch answers their repeated settings reads.
    const PrefReadBatch batch;
    try {
        if (version < 0 || version > 255)
            Damaged("book version " + std::to_string(version));
        StagedSection staged(chart.Prefs(), chart.m_notes);
        ReadFrames(ar, staged);
        if (!staged.look.Serialize(ar, version))
            Damaged("chart look");
        ReadWindows(ar, version, staged);
        ReadTools(chart, ar, version, staged);
        if (version > kLastVersionWithoutNotes)
            ar.ReadString(staged.notes);
        std::string closingTag;
        ar.ReadString(closingTag);  // not checked: the book's own markers frame the section
        Commit(chart, staged);
        return true;
    } catch (const CArchiveException& e) {
        QRN_LOG_ERROR("Chart [ %s ] not read from the book: %s\n", chart.GetSymbolCopy().c_str(), e.what());
    } catch (const std::bad_alloc&) {
        QRN_LOG_ERROR("Chart [ %s ] not read from the book: out of memory\n", chart.GetSymbolCopy().c_str());
    }
    return false;
}

// Time frame, minutes and offered frames. Every chart opens in a frame of a day
// or longer; stocks offer no intraday frames.
void ChartBookSection::ReadFrames(CArchive& ar, StagedSection& staged)
{
    std::int32_t frame = 0;
    ar >> frame;
    if (frame > TIMEFRAME_MONTHLY)
        Damaged("time frame " + std::to_string(frame));
    staged.timeFrame = frame <= TIMEFRAME_INTRADAY_LAST ? TIMEFRAME_DAILY : frame;
    for (int& minutes : staged.minutes) {
        std::int32_t value = 0;
        ar >> value;
        minutes = value;
    }
    for (bool& offered : staged.showType)
        ar >> offered;
    // Stock charts offer the intraday frames only while the data server
    // serves the stocks, and then every one of them.
    if (!CChart::IsForexAppMode()) {
        const bool stocksIntraday = CChart::StocksFromDataServer();
        for (bool& offered : staged.showType)
            offered = stocksIntraday;
    }
}

// Windows and slots close up over dropped studies: a stored window none of
// whose studies is kept takes no place.
void ChartBookSection::ReadWindows(CArchive& ar, int version, StagedSection& staged)
{
    std::int32_t windowCount = 0;
    ar >> windowCount;
    if (windowCount < 0 || windowCount > CChart::kMaxIndicatorWindows)
        Damaged("window count " + std::to_string(windowCount));
    for (std::int32_t w = 0; w < windowCount; ++w) {
        std::int32_t studyCount = 0;
        ar >> studyCount;
        if (studyCount < 0 || studyCount > CChart::kMaxStudiesPerWindow)
            Damaged("study count " + std::to_string(studyCount));
        std::vector<std::unique_ptr<CP_IndSettings>> kept;
        for (std::int32_t s = 0; s < studyCount; ++s) {
            std::unique_ptr<CP_IndSettings> study(CP_IndSettings::Create());
            if (!study)
                throw std::bad_alloc();
            if (g_studyReader(*study, ar, version))
                kept.push_back(std::move(study));
        }
        if (!kept.empty())
            staged.windows.push_back(std::move(kept));
    }
}

// Each record's class comes from its stored kind; a kind the table does not
// hold leaves the rest of the section unreadable, so it fails the section.
void ChartBookSection::ReadTools(CChart& chart, CArchive& ar, int version, StagedSection& staged)
{
    std::int32_t toolCount = 0;
    ar >> toolCount;
    if (toolCount < 0 || toolCount > kMaxTools ||
        static_cast<std::size_t>(toolCount) > ar.BytesLeft() / kMinToolRecordBytes)
        Damaged("tool count " + std::to_string(toolCount));
    staged.tools.reserve(static_cast<std::size_t>(toolCount));
    for (std::int32_t t = 0; t < toolCount; ++t)
        staged.tools.push_back(ReadDrawingTool(ar, version, &chart));
}

// ---- Committing ----------------------------------------------------------------

void ChartBookSection::Commit(CChart& chart, StagedSection& staged)
{
    // The one step that can run out of memory comes before any change.
    chart.m_tools.reserve(staged.tools.size());
    chart.m_ownedTools.reserve(staged.tools.size());

    staged.look.VAL_CHART_TYPE = staged.timeFrame;
    static_cast<ChartPrefsData&>(chart.MutablePrefs()) = static_cast<const ChartPrefsData&>(staged.look);
    chart.MutablePrefs().InvalidateOverlay(-1, true);
    for (int i = 0; i < kFrameCount; ++i) {
        chart.m_customMinutes[i] = staged.minutes[i];
        chart.m_showType[i] = staged.showType[i];
    }
    ReplaceWindows(chart, staged);
    ReplaceTools(chart, staged);
    chart.m_notes = std::move(staged.notes);
}

void ChartBookSection::ReplaceWindows(CChart& chart, StagedSection& staged)
{
    chart.ClearIndicatorWindows();
    for (std::size_t w = 0; w < staged.windows.size(); ++w) {
        std::vector<std::unique_ptr<CP_IndSettings>>& studies = staged.windows[w];
        for (std::size_t s = 0; s < studies.size(); ++s) {
            if (chart.SetIndicator(static_cast<int>(w), static_cast<int>(s), studies[s].get()))
                studies[s].release();
        }
    }
    chart.m_selWindow = chart.GetIndicatorWindowCount() > 0 ? 0 : -1;
}

void ChartBookSection::ReplaceTools(CChart& chart, StagedSection& staged)
{
    chart.m_newTool.reset();
    chart.m_selTool = nullptr;
    chart.m_tools.clear();
    chart.m_ownedTools.clear();
    for (std::unique_ptr<DrawingTool>& tool : staged.tools)
        chart.ListTool(std::move(tool));
}

// ---- The chart's operation -------------------------------------------------------

bool CChart::Serialize(CArchive& ar, int version)
{
    if (ar.IsStoring())
        return ChartBookSection::Write(*this, ar, version);
    return ChartBookSection::Read(*this, ar, version);
}

CChart::BookStudyReader CChart::SetBookStudyReader(BookStudyReader reader)
{
    BookStudyReader previous = g_studyReader;
    g_studyReader = reader ? reader : &ReadStudyFromBook;
    return previous;
}
