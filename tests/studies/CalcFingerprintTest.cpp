// Fingerprints of every calculator: all series, progress indices, computed
// flags and signal records of each study kind, hashed over the real daily
// history, 100,000 generated bars and a set of short and degenerate runs,
// under three groups of settings and with a run resumed from its progress
// index. The expected values were taken from the calculators as they were
// before they were rewritten for speed; any change to a single bit of any
// series or mark changes a fingerprint.
//
// QRN_PRINT_FINGERPRINTS=1 prints the table as the code computes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "studies/IndSettings.h"
#include "studies/IndicatorCalc.h"
#include "tests/studies/IndCalcTestSupport.h"
#include "tests/studies/IndTestSupport.h"

using namespace qrn::test;

namespace {

// FNV-1a over 64-bit words.
class Fnv {
public:
    // One call folds in a whole 64-bit word, not a byte, so the result differs from a bytewise
    // FNV-1a of the same data. The multiplication wraps modulo 2^64, which is defined for unsigned
    // values.
    void Word(std::uint64_t w)
    {
        m_h ^= w;
        m_h *= 0x100000001b3ull;
    }
    void Doubles(const std::vector<double>& v)
    {
        // The length goes in first so that the borders between series count: {1}, {2, 3} and {1,
        // 2}, {3} hash differently, and an empty series still adds a word.
        Word(v.size());
        for (double x : v) {
            std::uint64_t w;
            // The raw bits are hashed, not the value, so 0.0 and -0.0 differ and a NaN is told
            // apart by its payload, where a comparison with == would miss both.
            std::memcpy(&w, &x, sizeof w);
            Word(w);
        }
    }
    std::uint64_t Get() const { return m_h; }

private:
    // A start other than zero makes leading zero words count; from zero, a zero word would leave
    // the hash at zero.
    std::uint64_t m_h = 0xcbf29ce484222325ull;
};

// A random walk of n bars with some flat bars (high = low), a few price gaps
// and bars without volume.
std::vector<PriceBar> GeneratedBars(int n)
{
    std::vector<Ohlcv> rows;
    // The seed is fixed and the generator is written out here, so the bars do not depend on a
    // library's random numbers. The state must not start at zero, since the shifts and xors would
    // keep it there. Each draw is a multiple of 0.00001 from 0 to 0.99999.
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    auto next = [&]() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<double>(state % 100000) / 100000.0;
    };
    double close = 50.0;
    for (int i = 0; i < n; ++i) {
        double open = close;
        // The draw is made on gap bars alone, so the number of draws differs from bar to bar.
        // Adding, dropping or reordering a draw shifts all later bars and with them the pinned
        // values. The first gap is at bar 500, so the 300-bar edge chart has none.
        if (i % 997 == 500)
            open = close * (next() < 0.5 ? 0.8 : 1.25); // a gap
        // A step lies between -0.75 and just under 0.75. The floor of 0.5 holds the close alone;
        // the low is taken from it afterwards and may lie deeper.
        close = std::max(0.5, open + (next() - 0.5) * 1.5);
        double high = std::max(open, close) + next() * 0.7;
        double low = std::min(open, close) - next() * 0.7;
        // Flattening comes after the draws for high and low, so it does not disturb the random
        // sequence, and it keeps the close, from which the next bar opens. Bar 17 is the first
        // flat one, inside even the 37-bar chart.
        if (i % 613 == 17)
            open = high = low = close; // a flat bar
        // Bars 3, 92, 181 and so on have no volume and use no draw. The others get 100 to 50099,
        // the fraction being cut off.
        const std::int64_t volume = i % 89 == 3 ? 0 : static_cast<std::int64_t>(100 + next() * 50000);
        rows.push_back({open, high, low, close, volume});
    }
    return MakeBars(rows);
}

// Short and degenerate runs, one chart each.
std::vector<std::vector<PriceBar>> EdgeCharts()
{
    // The order of the charts is part of the result: all of them go into one hash per kind, and
    // into the explicit one, so adding or moving a chart changes every "edges/" value and
    // "explicit".
    std::vector<std::vector<PriceBar>> charts;
    charts.push_back({});
    charts.push_back(MakeCloses({12.5}));
    charts.push_back(MakeCloses({12.5, 13.0}));
    charts.push_back(MakeBars({{10, 11, 9, 10.5, 100}, {10.5, 12, 10, 11.5, 0}, {11.5, 11.5, 11.5, 11.5, 300}}));
    // Closes of zero make a ratio to the close divide by zero; the constant 7.25 of the next chart
    // leaves only the differences between closes at zero.
    charts.push_back(MakeCloses(std::vector<double>(40, 0.0), 0));
    charts.push_back(MakeCloses(std::vector<double>(40, 7.25), 0));
    // The walk is cut from 300 bars to 37, which still include the flat bar 17 and the bar 3
    // without volume.
    std::vector<PriceBar> walk = GeneratedBars(300);
    walk.resize(37);
    charts.push_back(walk);
    charts.push_back(GeneratedBars(300));
    return charts;
}

using Settings = std::function<void(IndSettingsFields&)>;

void ArrowsAll(IndSettingsFields& s, int mode)
{
    // The fields are separate members, so a list of pointers sets them in one loop. A field not
    // named here keeps its default in every settings group.
    for (int* m : {&s.VAL_INDICATOR_SHOW_ARROWS_AD, &s.VAL_INDICATOR_SHOW_ARROWS_CCI, &s.VAL_INDICATOR_SHOW_ARROWS_CMF,
                   &s.VAL_INDICATOR_SHOW_ARROWS_DMI, &s.VAL_INDICATOR_SHOW_ARROWS_KST, &s.VAL_INDICATOR_SHOW_ARROWS_MACD,
                   &s.VAL_INDICATOR_SHOW_ARROWS_MFI, &s.VAL_INDICATOR_SHOW_ARROWS_MOM, &s.VAL_INDICATOR_SHOW_ARROWS_PPO,
                   &s.VAL_INDICATOR_SHOW_ARROWS_PVO, &s.VAL_INDICATOR_SHOW_ARROWS_PRCR, &s.VAL_INDICATOR_SHOW_ARROWS_RSI,
                   &s.VAL_INDICATOR_SHOW_ARROWS_SRSI, &s.VAL_INDICATOR_SHOW_ARROWS_FSTO,
                   &s.VAL_INDICATOR_SHOW_ARROWS_SSTO, &s.VAL_INDICATOR_SHOW_ARROWS_TRIX, &s.VAL_INDICATOR_SHOW_ARROWS_ULT,
                   &s.VAL_INDICATOR_SHOW_ARROWS_PRCB})
        *m = mode;
}

// Factory settings with every arrow on; the other modes of each study; and
// short periods with the remaining modes.
std::vector<Settings> SettingGroups()
{
    // Each entry is applied to a fresh instance that already holds the defaults, so the groups do
    // not add up. Their order matters: the long generated run takes only the first one.
    return {
        [](IndSettingsFields& s) { ArrowsAll(s, 2); },
        [](IndSettingsFields& s) {
            ArrowsAll(s, 1);
            s.VAL_INDICATOR_CALC_ATR = 0;
            s.VAL_INDICATOR_CALC_RSI = 1;
            s.VAL_INDICATOR_CALC_SRSI = 2;
            // The flips here and below pick a mode other than the default whatever the default is:
            // 0 becomes 1, anything else becomes 0. They read the field first, so a changed
            // default changes the fingerprints of this group too.
            s.VAL_INDICATOR_CALC_FSTO = s.VAL_INDICATOR_CALC_FSTO == 0 ? 1 : 0;
            s.VAL_INDICATOR_CALC_SSTO = s.VAL_INDICATOR_CALC_SSTO == 0 ? 1 : 0;
            s.VAL_INDICATOR_CALC_MACD = s.VAL_INDICATOR_CALC_MACD == 0 ? 1 : 0;
            s.BOOL_INDICATOR_SHOW_TRIG_MACD = !s.BOOL_INDICATOR_SHOW_TRIG_MACD;
            s.VAL_INDICATOR_KST_TYPE = 0;
            s.VAL_INDICATOR_KST_DRAWN_TYPE = 0;
            s.VAL_INDICATOR_STYLE_TRIX = s.VAL_INDICATOR_STYLE_TRIX == 0 ? 1 : 0;
            s.BOOL_INDICATOR_TREND_DMI = false;
            s.BOOL_INDICATOR_TURNPT_DMI = true;
            s.VAL_INDICATOR_TYPE_CCI = s.VAL_INDICATOR_TYPE_CCI == 0 ? 1 : 0;
            s.BOOL_INDICATOR_SHOW_MOMMA = !s.BOOL_INDICATOR_SHOW_MOMMA;
            s.BOOL_INDICATOR_SHOW_ADMA = true;
            s.VAL_INDICATOR_CALC_PRCR = s.VAL_INDICATOR_CALC_PRCR == 0 ? 1 : 0;
            s.VAL_INDICATOR_PRCB_TYPE = 1;
            s.VAL_INDICATOR_BW_TYPE = 1;
            s.VAL_INDICATOR_GTR_TYPE = 0;
            s.VAL_INDICATOR_COMP_PPO = 4;
            s.VAL_INDICATOR_PRCB_DATA = 1;
            s.BOOL_INDICATOR_RBN_ARITH_OR_GEO = !s.BOOL_INDICATOR_RBN_ARITH_OR_GEO;
        },
        [](IndSettingsFields& s) {
            ArrowsAll(s, 2);
            s.VAL_INDICATOR_CALC_ATR = 1;
            s.VAL_INDICATOR_CALC_RSI = 2;
            s.VAL_INDICATOR_KST_TYPE = 1;
            s.VAL_INDICATOR_GTR_TYPE = 1;
            s.BOOL_INDICATOR_XPT_DMI = true;
            s.BOOL_INDICATOR_TREND_DMI = false;
            // Lengths this short, such as 2 for ATR and 3 for RSI, fit within the three-bar edge
            // chart, where longer ones would not.
            s.VAL_INDICATOR_PERIOD_ATR = 2;
            s.VAL_INDICATOR_PERIOD_RSI = 3;
            s.VAL_INDICATOR_PERIOD_MACD1 = 2;
            s.VAL_INDICATOR_PERIOD_MACD2 = 3;
            s.VAL_INDICATOR_PERIOD_MACDT = 2;
            s.VAL_INDICATOR_PERIOD_TRIX = 3;
            s.VAL_INDICATOR_SIGNAL_TRIX = 2;
            s.VAL_INDICATOR_PERIOD_PPO1 = 3;
            s.VAL_INDICATOR_PERIOD_PPO2 = 5;
            s.VAL_INDICATOR_PERIOD_PVO1 = 3;
            s.VAL_INDICATOR_PERIOD_PVO2 = 5;
            s.VAL_INDICATOR_PERIOD_DMI = 3;
            s.VAL_INDICATOR_PERIOD_DMIADX = 1;
            s.VAL_INDICATOR_PERIOD_FSTO = 3;
            s.VAL_INDICATOR_SMOOTHING_FSTO = 1;
            s.VAL_INDICATOR_PERIOD_SSTO = 4;
            s.VAL_INDICATOR_KSMOOTHING_SSTO = 1;
            s.VAL_INDICATOR_DSMOOTHING_SSTO = 2;
            s.VAL_INDICATOR_PERIOD_MFI = 2;
            s.VAL_INDICATOR_PRCB_PERIOD = 3;
            s.VAL_INDICATOR_BW_PERIOD = 2;
            s.VAL_INDICATOR_PERIOD_CCI = 3;
            s.VAL_INDICATOR_PERIOD_HVOL = 3;
            s.VAL_INDICATOR_PERIOD_CMF = 2;
            s.VAL_INDICATOR_KST_PERIOD1 = 1;
            s.VAL_INDICATOR_KST_OFFSET4 = 3;
            s.VAL_INDICATOR_KST_PERIOD_TRIG = 2;
            s.VAL_INDICATOR_RBN_BASE = 2;
            s.VAL_INDICATOR_RBN_INCR_MULT = 3;
        },
    };
}

// Marks left by an earlier run: bits in the instance's cell and elsewhere.
SignalStore StaleMarks(std::size_t n, int bit)
{
    // The strides 7, 11, 5 and 13 share no factor, so the marks meet in varying combinations: bar
    // 26 gets both of the last two. The study's own bit stands in its own cell, a further bit
    // stands in that cell as well, and both stand in the other cell. A calculator that clears or
    // writes more than before therefore shows in the hash.
    SignalStore marks(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (i % 7 == 3)
            marks[i].SetUp(bit, 3, 1);
        if (i % 11 == 5)
            marks[i].SetDown(bit, 3, 1);
        if (i % 5 == 1)
            marks[i].SetUp(bit | 0x1000000, 2, 0);
        if (i % 13 == 0)
            marks[i].SetDown(0x1000000, 3, 1);
    }
    return marks;
}

// The up and down masks of the instance's cell (3, 1) and of cell (2, 0).
void HashMarks(Fnv& h, const SignalStore& marks)
{
    // The masks are read from the record's raw bytes, which relies on its layout: the up masks
    // fill the first half, the down masks the second, each a grid of 32-bit cells stored row by
    // row with kColumns to a row. A change to ChartBar's layout has to be followed here. Marks in
    // cells other than these two do not reach the hash.
    constexpr std::size_t kDown = sizeof(ChartBar) / 2;
    constexpr std::size_t kOwn = (3 * ChartBar::kColumns + 1) * sizeof(std::uint32_t);
    constexpr std::size_t kOther = (2 * ChartBar::kColumns + 0) * sizeof(std::uint32_t);
    h.Word(marks.size());
    for (const ChartBar& record : marks) {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&record);
        std::uint32_t cells[4];
        std::memcpy(&cells[0], bytes + kOwn, 4);
        std::memcpy(&cells[1], bytes + kDown + kOwn, 4);
        std::memcpy(&cells[2], bytes + kOther, 4);
        std::memcpy(&cells[3], bytes + kDown + kOther, 4);
        // Up goes in the high half and down in the low half, so the same bit moved from up to down
        // shows: an up mask of 1 alone gives 0x100000000, a down mask of 1 alone gives 1.
        h.Word((static_cast<std::uint64_t>(cells[0]) << 32) | cells[1]);
        h.Word((static_cast<std::uint64_t>(cells[2]) << 32) | cells[3]);
    }
}

void HashInstance(Fnv& h, const CP_IndSettings& ind, int kind, const SignalStore& marks)
{
    // All series are hashed, not just those of the given kind, so a calculator that writes into
    // another study's series or sets its flag changes the fingerprint.
    for (int id = 0; id < kIndSeriesCount; ++id) {
        h.Doubles(ind.Series(id));
        h.Word(ind.IsComputed(id) ? 1u : 0u);
    }
    // A negative progress index wraps to a large unsigned value, which is well defined and still
    // distinct from every other index.
    h.Word(static_cast<std::uint64_t>(ind.GetProgress(kind)));
    HashMarks(h, marks);
}

std::unique_ptr<CP_IndSettings> Instance(int kind, const Settings& settings)
{
    std::unique_ptr<CP_IndSettings> ind(CP_IndSettings::Create());
    ind->SetDefaults(-1);
    ind->m_studyId = kind;
    // Window 3 and slot 1 must agree with the cell StaleMarks fills and with kOwn in HashMarks;
    // otherwise the study's own marks would go unhashed.
    ind->m_window = 3;
    ind->m_slot = 1;
    // The group comes after SetDefaults because it overrides the defaults and, where it flips a
    // mode, reads them.
    settings(ind->m_settings);
    return ind;
}

// One kind over one chart under the first `groups` settings groups: a run
// from bar 0, a second run over the same bars, and a run resumed from the
// progress index after more bars arrive.
void HashKind(Fnv& h, int kind, const std::vector<PriceBar>& bars, std::size_t groups = 3)
{
    const int bit = static_cast<int>(GetStudySignalBit(kind));
    const std::vector<Settings> all = SettingGroups();
    // The second condition caps a count larger than the number of groups.
    for (std::size_t g = 0; g < groups && g < all.size(); ++g) {
        const Settings& settings = all[g];
        std::unique_ptr<CP_IndSettings> ind = Instance(kind, settings);
        StudyChart chart(bars);
        chart.marks = StaleMarks(bars.size(), bit);
        indcalc::RunStudy(*ind, chart.View(), kind);
        HashInstance(h, *ind, kind, chart.marks);
        // The same instance and chart are used again without resetting progress or marks, so this
        // pins what a repeated run does on top of its own results.
        indcalc::RunStudy(*ind, chart.View(), kind);
        HashInstance(h, *ind, kind, chart.marks);

        // The last ninth of the bars is held back: 37 bars give a head of 33, and 100,000 give
        // 88,889. With fewer than nine bars nothing is held back, and the resumed run gets no new
        // bars.
        const std::size_t head = bars.size() - bars.size() / 9;
        std::unique_ptr<CP_IndSettings> resumed = Instance(kind, settings);
        StudyChart early(std::vector<PriceBar>(bars.begin(), bars.begin() + static_cast<std::ptrdiff_t>(head)));
        early.marks = StaleMarks(head, bit);
        indcalc::RunStudy(*resumed, early.View(), kind);
        StudyChart later(bars);
        later.marks = StaleMarks(bars.size(), bit);
        // The first `head` records carry over what the early run left, while the added bars keep
        // their stale marks. The copy fits because `head` is never more than the number of bars.
        std::copy(early.marks.begin(), early.marks.end(), later.marks.begin());
        indcalc::RunStudy(*resumed, later.View(), kind);
        // The resumed result is pinned as it is and not compared with the full run, so a
        // difference between the two is not reported as such.
        HashInstance(h, *resumed, kind, later.marks);
    }
}

// The explicit-argument forms other calculators and the overlays call.
void HashExplicitForms(Fnv& h, const std::vector<PriceBar>& bars)
{
    for (const Settings& settings : SettingGroups()) {
        // One instance serves all the calls below as the holder of the settings; its kind does not
        // select the calculator, the function called does.
        std::unique_ptr<CP_IndSettings> ind = Instance(STUDY_ATR, settings);
        StudyChart chart(bars);
        // A start of 5 lies beyond the end of the charts with one, two and three bars, and even 0
        // is past the end of the empty one.
        for (int start : {0, 5}) {
            for (int period : {-1, 1, 3, 14}) {
                std::vector<double> out;
                indcalc::CalcATR(*ind, chart.View(), start, period, &out);
                h.Doubles(out);
                // The vector is reused, so it is emptied before each call to keep one calculator's
                // values out of the next one's hash.
                out.clear();
                indcalc::CalcROC(*ind, chart.View(), start, period, &out);
                h.Doubles(out);
                out.clear();
                indcalc::CalcMomentum(*ind, chart.View(), start, period, &out);
                h.Doubles(out);
                for (int smoothing : {0, 1, 2}) {
                    out.clear();
                    indcalc::CalcRSI(*ind, chart.View(), start, period, smoothing, &out);
                    h.Doubles(out);
                }
                out.clear();
                // In C++ the remainder keeps the sign of the dividend, so for the periods -1, 1, 3
                // and 14 this argument is -1, 1, 1 and 0.
                indcalc::CalcBandwidth(*ind, chart.View(), start, period, period % 2, 3, 200, &out);
                h.Doubles(out);
            }
            std::vector<double> tr, mfv;
            indcalc::CalcTrueRange(chart.View(), start, tr);
            indcalc::CalcMoneyFlowVolume(chart.View(), start, mfv);
            h.Doubles(tr);
            h.Doubles(mfv);
        }
        std::vector<double> closes;
        // Taking 50 off gives the smoothing negative input as well: a close of 12.5 becomes -37.5.
        for (const PriceBar& b : bars)
            closes.push_back(b.GetCloseValue() - 50.0);
        for (int type : {0, 1, 2}) {
            // This replaces the type the settings group chose, so all three types are run under
            // each group.
            ind->m_settings.VAL_INDICATOR_KST_TYPE = type;
            for (int start : {0, 4}) {
                for (int period : {1, 3, 10}) {
                    std::vector<double> out;
                    indcalc::SmoothKST(*ind, start, period, closes, out);
                    h.Doubles(out);
                }
            }
        }
    }
}

std::vector<int> Kinds()
{
    std::vector<int> kinds;
    // Kinds left out here get no fingerprint. The pinned table holds 25 kinds, numbered 0 to 25
    // without 22.
    for (int kind = 0; kind < kStudyKindCount; ++kind)
        if (kind != STUDY_VOL && kind != STUDY_PROFILE)
            kinds.push_back(kind);
    return kinds;
}

using Table = std::map<std::string, std::uint64_t>;

// The fingerprints of the kinds in [first, last), and of the explicit forms
// when asked.
Table Compute(int first, int last, bool explicitForms)
{
    // Declared first, the folder is destroyed last, after all the calculations below.
    ScopedSettingsFolder folder;
    const std::vector<PriceBar> daily = LoadDailyHistory();
    const std::vector<std::vector<PriceBar>> edges = EdgeCharts();
    Table table;
    std::vector<int> kinds;
    for (int kind : Kinds())
        if (kind >= first && kind < last)
            kinds.push_back(kind);
    // The long run is built only when a kind falls in the range, and once for all of them.
    if (!kinds.empty()) {
        const std::vector<PriceBar> generated = GeneratedBars(100000);
        for (int kind : kinds) {
            // Separate hashes for the three kinds of data let a failing name tell which data
            // brought out the change; the edge charts share one hash, so it does not tell which
            // chart.
            Fnv d, g, e;
            HashKind(d, kind, daily);
            HashKind(g, kind, generated, 1); // the long run with factory settings only
            for (const std::vector<PriceBar>& bars : edges)
                HashKind(e, kind, bars);
            const std::string name = std::to_string(kind);
            table["daily/" + name] = d.Get();
            table["generated/" + name] = g.Get();
            table["edges/" + name] = e.Get();
        }
    }
    if (explicitForms) {
        Fnv x;
        HashExplicitForms(x, daily);
        for (const std::vector<PriceBar>& bars : edges)
            HashExplicitForms(x, bars);
        table["explicit"] = x.Get();
    }
    return table;
}

// The keys sort as text, so "daily/10" comes before "daily/2". The computed table is the same map
// type, so it prints in this order and form. Each suite prints only its own share, so a full table
// is gathered from all of them.
const Table kExpected = {
    {"daily/0", 0x47d2b1dfe68b09d4ull},
    {"daily/1", 0xf00ede56f9374102ull},
    {"daily/10", 0x5a7537fc85df4718ull},
    {"daily/11", 0xde05ec82c679da62ull},
    {"daily/12", 0xb63ee75257e71688ull},
    {"daily/13", 0x2ec49cd47d55c46eull},
    {"daily/14", 0x5a619cd5fade31c3ull},
    {"daily/15", 0xa16efdad27b2ee8dull},
    {"daily/16", 0x078f64e055600e31ull},
    {"daily/17", 0xe4632c7fedd74dc9ull},
    {"daily/18", 0xe28015a2bc0c27aaull},
    {"daily/19", 0x19b85a45e208b588ull},
    {"daily/2", 0x4f3bb3735980ca06ull},
    {"daily/20", 0x77ea0dc9b6fa04e0ull},
    {"daily/21", 0xf547a5c26c95dd2full},
    {"daily/23", 0x9c4ea0300cc1953bull},
    {"daily/24", 0xb8194a4a16e7d313ull},
    {"daily/25", 0xd439f4b0b7b8091aull},
    {"daily/3", 0x506cd3973b018581ull},
    {"daily/4", 0x31ccba026f6b2754ull},
    {"daily/5", 0x4cc64924c5cc4e62ull},
    {"daily/6", 0xfec40304bd5beae5ull},
    {"daily/7", 0x9f3c2894e8e12c5aull},
    {"daily/8", 0x53e675907aaade29ull},
    {"daily/9", 0xd901ad19fb5cd363ull},
    {"edges/0", 0x98867a724cbac9b4ull},
    {"edges/1", 0x290aaa9037f9e94eull},
    {"edges/10", 0x3eda3eadaf90597aull},
    {"edges/11", 0x0534a253eaef6920ull},
    {"edges/12", 0x4e3eb56a213aa22full},
    {"edges/13", 0x8132a002595b5a8full},
    {"edges/14", 0x4c1f93f4e9b70ce5ull},
    {"edges/15", 0xd5eb530a95c46928ull},
    {"edges/16", 0xb069191a36a20a51ull},
    {"edges/17", 0xcb660ad220ac54b1ull},
    {"edges/18", 0x47bccf75f72b0435ull},
    {"edges/19", 0x1d2d4bd167ec919cull},
    {"edges/2", 0x1225beb9a5a154e3ull},
    {"edges/20", 0x8327b8ad468e89a7ull},
    {"edges/21", 0xadd32f79dbfcbe81ull},
    {"edges/23", 0xc31739f6a0def8eeull},
    {"edges/24", 0x3facae06542b5666ull},
    {"edges/25", 0xabb6bab5281fead4ull},
    {"edges/3", 0x20975dbc0a027be9ull},
    {"edges/4", 0x119b542fc117ae4aull},
    {"edges/5", 0x320b8f167fbd1572ull},
    {"edges/6", 0xc2c7771b22ae6b01ull},
    {"edges/7", 0x045a3d3798325bf9ull},
    {"edges/8", 0xc96c55feed1555adull},
    {"edges/9", 0xb5f840ff1facf46dull},
    {"explicit", 0x9ebeafa96f2f68ccull},
    {"generated/0", 0x78da9045819695bcull},
    {"generated/1", 0x755cf011173601daull},
    {"generated/10", 0x0a4f0e10cb992bafull},
    {"generated/11", 0xd21240dd71303fd4ull},
    {"generated/12", 0xe06b76281c21f2eeull},
    {"generated/13", 0x1c891a035322d4c5ull},
    {"generated/14", 0xad3ff29ff87e204bull},
    {"generated/15", 0xd050e8aa83398c8aull},
    {"generated/16", 0x9a37971335d7bca8ull},
    {"generated/17", 0xa20077bc9d3a8fa2ull},
    {"generated/18", 0x929b380ff9ded40dull},
    {"generated/19", 0xdf4fbe0822f4a321ull},
    {"generated/2", 0x92bf4233f5af1758ull},
    {"generated/20", 0xfd4656544e24b361ull},
    {"generated/21", 0xa667d4cc01be8a0dull},
    {"generated/23", 0x0c9f553f2f3c499dull},
    {"generated/24", 0x48e41e0dad337b4dull},
    {"generated/25", 0xff99fb060fdb2fd4ull},
    {"generated/3", 0xea03214260cea181ull},
    {"generated/4", 0xb5a93a95500af86bull},
    {"generated/5", 0xb0ba4d3c2d61aa52ull},
    {"generated/6", 0xacde05bf2d176b74ull},
    {"generated/7", 0x9802eb3f8fd9cdd4ull},
    {"generated/8", 0x8f18197cc603369aull},
    {"generated/9", 0x9c4633e887c724f9ull},
};

// The name's kind, or -1 for the explicit forms.
int KindOfName(const std::string& name)
{
    // "daily/10" gives 10 and "explicit", having no slash, gives -1. Text after the slash that
    // does not start with a number makes std::stoi throw.
    const std::size_t slash = name.find('/');
    return slash == std::string::npos ? -1 : std::stoi(name.substr(slash + 1));
}

// Every fingerprint of the kinds in [first, last) (and of the explicit forms
// when asked) is as pinned. The kinds are split over several suites so that
// they run side by side.
void ExpectPinned(int first, int last, bool explicitForms)
{
    const Table actual = Compute(first, last, explicitForms);
    // Printing comes before the checks, so the computed values appear even when a check fails.
    if (std::getenv("QRN_PRINT_FINGERPRINTS") != nullptr) {
        for (const auto& [name, value] : actual)
            std::printf("    {\"%s\", 0x%016llxull},\n", name.c_str(), static_cast<unsigned long long>(value));
    }
    std::size_t expected = 0;
    for (const auto& [name, value] : kExpected) {
        const int kind = KindOfName(name);
        // For the range 7 to 13 without explicit forms, "daily/7" is checked, while "edges/13" and
        // "explicit" are skipped.
        if (kind < 0 ? !explicitForms : (kind < first || kind >= last))
            continue;
        ++expected;
        const auto found = actual.find(name);
        // A missing name ends the check at once, since there is no value to compare; a wrong value
        // does not, so all changed fingerprints are listed in one run.
        ASSERT_NE(found, actual.end()) << name;
        EXPECT_EQ(found->second, value) << name;
    }
    // The loop above sees pinned names only; the count catches a computed one that has no pin.
    // Kinds 0 to 6 give 7 times 3 plus the explicit one, 22 in all.
    EXPECT_EQ(actual.size(), expected);
}

TEST(CalcFingerprintKinds0To6, EverySeriesAndMarkAsBefore)
{
    // The ranges of the four suites must meet without a gap, each starting where the one before
    // ends. The explicit forms are asked for here alone, so that they are computed once.
    ExpectPinned(0, 7, true);
}

TEST(CalcFingerprintKinds7To12, EverySeriesAndMarkAsBefore)
{
    ExpectPinned(7, 13, false);
}

TEST(CalcFingerprintKinds13To18, EverySeriesAndMarkAsBefore)
{
    ExpectPinned(13, 19, false);
}

TEST(CalcFingerprintKinds19Up, EverySeriesAndMarkAsBefore)
{
    // The upper end is only a bound above the kinds in use. A newly added kind with a number below
    // 1000 lands here and fails the count until it is pinned.
    ExpectPinned(19, 1000, false);
}

TEST(CalcFingerprint, EveryPinnedKindIsComputed)
{
    std::size_t kinds = 0;
    // Each kind has one "daily/" entry, so counting these counts the pinned kinds; rfind from
    // position 0 tests for the prefix. Only the numbers of kinds are compared here, while the
    // suites above match the names.
    for (const auto& [name, value] : kExpected)
        kinds += name.rfind("daily/", 0) == 0 ? 1 : 0;
    EXPECT_EQ(kinds, Kinds().size());
}

} // namespace
