#include "studies/IndSettings.h"

#include <new>
#include <string_view>

#include "studies/ChartBar.h"
#include "studies/IndSettingsTable.h"

namespace {

IndCalculator g_calculators[kStudyKindCount] = {};
IndBarVolumeReader g_volumeReader = nullptr;

// The program's own calculators and volume reader, in place before first use.
struct BuiltInCalculators {
    BuiltInCalculators()
    {
        for (int kind = 0; kind < kStudyKindCount; ++kind)
            g_calculators[kind] = GetBuiltInIndCalculator(kind);
        g_volumeReader = &ReadChartBarVolume;
    }
} g_builtInCalculators;

bool IsSeriesId(int id)
{
    return id >= 0 && id < kIndSeriesCount;
}

// Series 1 and 44 belong to one calculator but are invalidated apart: the
// WAD page drops only the line, and its average is rebuilt with it.
bool IsGrouped(int id)
{
    return id != 1 && id != 44 && GetSeriesOwnerKind(id) >= 0;
}

// The arrow-mode field of each kind (null for kinds without arrows).
const IndField* FindArrowModeField(int kind)
{
    static const IndField* const* table = [] {
        static const IndField* fields[kStudySettingsKindCount] = {};
        constexpr std::string_view prefix = "VAL_INDICATOR_SHOW_ARROWS_";
        for (int k = 0; k < kStudySettingsKindCount; ++k) {
            for (const IndField& f : GetIndFields(k)) {
                if (std::string_view(f.key).substr(0, prefix.size()) == prefix)
                    fields[k] = &f;
            }
        }
        return fields;
    }();
    return kind >= 0 && kind < kStudySettingsKindCount ? table[kind] : nullptr;
}

} // namespace

CP_IndSettings::CP_IndSettings()
{
    // The series start empty, the flags clear and the progress indexes 0
    // (member initialisers); then the factory defaults of every kind with the
    // user's saved defaults read over them.
    LoadFactoryAndUserDefaults();
}

CP_IndSettings::~CP_IndSettings() = default;

CP_IndSettings* CP_IndSettings::Create()
{
    try {
        return new CP_IndSettings();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

double CP_IndSettings::GetValue(StudyChartSource* chart, unsigned series, int bar, int rsiPeriod, int rsiSmoothing)
{
    if (series >= static_cast<unsigned>(kIndSeriesCount))
        return 0.0;
    const int id = static_cast<int>(series);
    if (id == STUDY_VOL)
        return ReadBarVolume(chart, bar);
    if (!m_computed[id])
        RunCalculator(chart, id, rsiPeriod, rsiSmoothing);
    const std::vector<double>& values = m_series[id];
    if (bar < 0 || static_cast<std::size_t>(bar) >= values.size())
        return 0.0;
    return values[static_cast<std::size_t>(bar)];
}

double CP_IndSettings::ReadBarVolume(StudyChartSource* chart, int bar) const
{
    std::int64_t volume = 0;
    if (chart == nullptr || bar < 0 || g_volumeReader == nullptr || !g_volumeReader(*chart, bar, volume))
        return 0.0;
    return static_cast<double>(volume);
}

void CP_IndSettings::RunCalculator(StudyChartSource* chart, int series, int rsiPeriod, int rsiSmoothing)
{
    const int kind = GetSeriesOwnerKind(series);
    if (kind < 0 || chart == nullptr)
        return;
    IndCalculator calculator = g_calculators[kind];
    if (calculator != nullptr)
        calculator(*this, *chart, rsiPeriod, rsiSmoothing);
}

void CP_IndSettings::ClearOne(int id, bool clear)
{
    m_computed[id] = false;
    if (clear) {
        // The array keeps its memory: it is refilled as soon as it is read.
        m_series[id].clear();
    }
}

void CP_IndSettings::InvalidateSeries(int series, bool clear)
{
    if (series == -1) {
        for (int id = 0; id < kIndSeriesCount; ++id) {
            ClearOne(id, clear);
            if (clear)
                m_progress[id] = 0;
        }
        return;
    }
    if (!IsSeriesId(series))
        return;
    if (!IsGrouped(series)) {
        ClearOne(series, clear);
        if (clear)
            m_progress[series] = 0;
        return;
    }
    const int kind = GetSeriesOwnerKind(series);
    for (int id = 0; id < kIndSeriesCount; ++id) {
        if (GetSeriesOwnerKind(id) == kind && IsGrouped(id))
            ClearOne(id, clear);
    }
    if (clear)
        m_progress[kind] = 0;
}

bool CP_IndSettings::ArrowsOn(int kind) const
{
    const IndField* field = FindArrowModeField(kind);
    if (field == nullptr)
        return false;
    const auto mode = *static_cast<const std::int32_t*>(IndFieldAddress(m_settings, *field));
    return (mode == 1 && m_studyId == kind) || mode == 2;
}

namespace {

// Marks a record (a ChartBar, or a bar of a SignalStore) in the instance's cell.
template <class Record>
void MarkCell(Record& bar, int bit, int signal, int window, int slot)
{
    if (signal > 0)
        bar.SetUp(bit, window, slot);
    else if (signal < 0)
        bar.SetDown(bit, window, slot);
    else
        bar.ClearCell(bit, window, slot);
}

} // namespace

void CP_IndSettings::MarkSignal(ChartBar& bar, int kind, int signal) const
{
    const int bit = static_cast<int>(GetStudySignalBit(kind));
    if (bit != 0 && IsPlaced())
        MarkCell(bar, bit, signal, m_window, m_slot);
}

void CP_IndSettings::MarkSignal(SignalStore::Bar bar, int kind, int signal) const
{
    const int bit = static_cast<int>(GetStudySignalBit(kind));
    if (bit != 0 && IsPlaced())
        MarkCell(bar, bit, signal, m_window, m_slot);
}

IndCalculator CP_IndSettings::GetCalculator(int kind)
{
    return IsValidStudyKind(kind) ? g_calculators[kind] : nullptr;
}

IndCalculator CP_IndSettings::SetCalculator(int kind, IndCalculator calculator)
{
    if (!IsValidStudyKind(kind))
        return nullptr;
    IndCalculator previous = g_calculators[kind];
    g_calculators[kind] = calculator;
    return previous;
}

IndBarVolumeReader CP_IndSettings::SetBarVolumeReader(IndBarVolumeReader reader)
{
    IndBarVolumeReader previous = g_volumeReader;
    g_volumeReader = reader;
    return previous;
}

void CP_IndSettings::SetDefaults(int kind)
{
    SetIndFactoryDefaults(m_settings, kind);
}
