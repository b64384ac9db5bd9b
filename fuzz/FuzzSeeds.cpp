// Writes the first corpus of every fuzz target from the project's own
// writers: tool records and texts of every kind, price caches of stocks and
// forex in every frame, an intraday file, date, font and pen texts, books,
// account sections, web service answers, GIF pictures and data-server
// record streams and settings files.
// Usage: FuzzSeeds <corpus folder>; one subfolder per target.
#include "account/Account.h"
#include "account/StoredForms.h"
#include "fuzz/FuzzChartWorld.h"
#include "foundation/DataFolder.h"
#include "foundation/PreferenceStore.h"
#include "foundation/TextForms.h"
#include "marketdata/KDSDataRecord.h"
#include "marketdata/KDSResponse.h"
#include "platform/core/Archive.h"
#include "platform/framework/UserRegistry.h"
#include "shell/BookFile.h"
#include "tools/DrawingTool.h"
#include "tools/ToolFactory.h"
#include "tools/ToolType.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Folder named on the command line. main sets it and creates it before any seeder runs. Seed and
// SeedRaw build each path from it, and SeedSettings and SeedRegistry also place their working
// folders under it.
std::string g_root;

// Writes one seed as a leading byte followed by the payload. The byte carries what the target
// needs to know about the payload, such as a tool kind, a chart frame or a version offset, so its
// meaning differs from target to target.
void Seed(const std::string& target, const std::string& name, std::uint8_t first, const std::string& bytes)
{
    // mkdir makes one level only, so g_root must already exist. For a folder left by an earlier
    // seed the call fails and changes nothing, which is why its result is not needed here.
    const std::string folder = g_root + "/" + target;
    ::mkdir(folder.c_str(), 0700);
    // Opening truncates, so a second seed with the same target and name replaces the first. Binary
    // mode and the counted write keep zero bytes and line ends as given.
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.put(static_cast<char>(first));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Like Seed but without the leading byte. Callers whose target expects flags or length bytes put
// them at the front of the text themselves, as SeedDataServer, SeedSettings and SeedRegistry do.
void SeedRaw(const std::string& target, const std::string& name, const std::string& bytes)
{
    const std::string folder = g_root + "/" + target;
    ::mkdir(folder.c_str(), 0700);
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Builds a tool of the given kind with three points and a named font, for both SeedTools and
// SeedBooks. The kind must be one that CreateDrawingTool can make, because the result is used at
// once.
std::unique_ptr<DrawingTool> SampleTool(int kind)
{
    std::unique_ptr<DrawingTool> tool = CreateDrawingTool(kind, nullptr);
    // The reference has to be set before the loop, since each point is set against the tool's
    // reference. Day number 45355.4375 is the same moment, 4 March 2024 10:30; steps of 1.25 days
    // put the next points at 5 March 16:30 and 6 March 22:30.
    tool->SetReference(COleDateTime(2024, 3, 4, 10, 30, 0));
    for (int i = 0; i < 3; ++i) {
        DrawingToolPoint p;
        p.Set(tool->GetReference(), COleDateTime(45355.4375 + i * 1.25), 100.0, 95.5 + i, 0.25 * i);
        tool->Points().push_back(p);
    }
    // The font is fetched, changed and handed back through SetFont. The face name takes 16 bytes
    // with its terminator, well within the 32 characters of lfFaceName.
    LOGFONT font = tool->GetFont();
    std::strcpy(font.lfFaceName, "Liberation Sans");
    tool->SetFont(font);
    return tool;
}

void SeedTools()
{
    // Kinds run from 0 without gaps up to TOOL_KIND_COUNT, so a kind added below that limit gets
    // its seeds without a change here.
    for (int kind = 0; kind < TOOL_KIND_COUNT; ++kind) {
        std::unique_ptr<DrawingTool> tool = SampleTool(kind);
        std::vector<std::uint8_t> bytes;
        CArchive out(bytes, CArchive::store);
        tool->Serialize(out, 28);
        // The two targets get different leading bytes: the record seed has the fixed value 8,
        // while the text seed carries the kind itself. The byte vector is read while the archive
        // is still open, so this depends on Serialize having put everything into it.
        Seed("FuzzToolRecord", "kind" + std::to_string(kind), 8, std::string(bytes.begin(), bytes.end()));
        Seed("FuzzToolText", "kind" + std::to_string(kind), static_cast<std::uint8_t>(kind), tool->SerializeText("<GET>"));
    }
}

// Derives the prices from the close so that the bar is consistent: a close of 10 gives 9.5, 11, 9
// and 10, with open and close inside the range of high and low.
PriceBar SampleBar(const COleDateTime& t, double close, int split)
{
    PriceBar bar(t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(), 0, close - 0.5, close + 1,
                 close - 1, close, 1000, split, 0);
    return bar;
}

void SeedCaches()
{
    // Both passes build the same bars; the symbol is what differs in the chart, and the top bit of
    // the leading byte in the seeds.
    for (bool forex : {false, true}) {
        auto chart = std::make_shared<CChart>(false);
        chart->SetSymbol(forex ? "EURUSD" : "IBM");
        // Forty days in a row from 9 January 2024, at about 9:30. The split value changes from
        // 10000 to 20000 at the 21st bar, so the cache holds a change of split factor in the
        // middle of its history.
        for (int d = 0; d < 40; ++d)
            chart->Daily()->push_back(SampleBar(COleDateTime(45300.0 + d * 1.0 + 0.395833), 10 + d, d < 20 ? 10000 : 20000));
        // One bar a minute for two hours (1/1440 of a day each) on day 45338, which is also the
        // day of the daily bar with d = 38, so the two series overlap.
        for (int m = 0; m < 120; ++m)
            chart->Intraday()->push_back(SampleBar(COleDateTime(45338.0 + 0.395833 + m / 1440.0), 30 + m * 0.01, 10000));
        const std::vector<std::uint8_t> bytes = chart->BuildCacheBytes();
        // The eight files of a chart hold the same cache bytes and differ in the leading byte
        // alone: the frame in the low three bits and 0x80 for forex. Frame 5 of the forex chart is
        // written with 0x85.
        for (int frame = 0; frame < 8; ++frame)
            Seed("FuzzPriceCache", std::string(forex ? "forex" : "stock") + std::to_string(frame),
                 static_cast<std::uint8_t>(frame | (forex ? 0x80 : 0)), std::string(bytes.begin(), bytes.end()));
    }
}

void SeedIntradayFile()
{
    static const std::uint8_t magic[24] = {0x92, 'V', 'M', 'R', 0x0D, 0x0A, 'K', 'D', 'S', 'D', 'a', 't',
                                           'a',  'R', 'e', 'c', 'o',  'r',  'd', 0x1A, 0x0A, 0x00, 0, 0};
    // The length is passed explicitly because the header contains zero bytes, at which a plain C
    // string would end. The records follow it directly.
    std::string bytes(reinterpret_cast<const char*>(magic), sizeof magic);
    for (int m = 0; m < 20; ++m) {
        KDSDataRecord r;
        r.year = 2024, r.month = 3, r.day = 4, r.hour = 10, r.minute = static_cast<std::int16_t>(m);
        // Zero prices fall in different combinations: open at every third minute, high at every
        // fifth, close at every fourth. Minute 0 lacks all three, minute 12 lacks open and close
        // but has a high of 1.09. The low is never zero.
        r.open = m % 3 ? 1.08 + m * 0.0001 : 0.0;
        r.high = m % 5 ? 1.09 : 0.0;
        r.low = 1.07;
        r.close = m % 4 ? 1.085 : 0.0;
        r.volume = 100 + m;
        // Each record takes exactly kSize bytes, and the records are joined with nothing between
        // them.
        char record[KDSDataRecord::kSize];
        r.ToBytes(record);
        bytes.append(record, sizeof record);
    }
    SeedRaw("FuzzIntradayFile", "minutes", bytes);
}

// An empty account section: a count of no symbols.
class EmptyAccount : public BookAccount {
public:
    // The explicit 32-bit type fixes the width of the stored count, whatever the archive would do
    // with a plain literal.
    void StoreToBook(CArchive& ar, int) const override { ar << std::int32_t{0}; }
    bool LoadFromBook(CArchive&, int) override { return false; }
    std::vector<std::string> GetSymbols() const override { return {}; }
};

void SeedBooks()
{
    // Declared outside the loop because BookContents holds a plain pointer to it, which must stay
    // valid until BuildBookBytes has run.
    EmptyAccount account;
    for (int mode : {0, 1}) {
        BookContents contents;
        contents.appMode = mode;
        contents.account = &account;
        // Both branches name the vector type so that the conditional has one type; the temporary
        // vector lives until the loop ends.
        for (const char* symbol : mode ? std::vector<const char*>{"EURUSD", "USDJPY"} : std::vector<const char*>{"IBM", "^DJI"}) {
            auto chart = std::make_shared<CChart>(true);
            chart->SetSymbol(symbol);
            for (int kind : {TOOL_LINE, TOOL_TEXT, TOOL_PITCHFORK})
                chart->AddTool(SampleTool(kind).release());  // the chart owns its tools
            contents.charts.push_back({chart, true});
        }
        const std::vector<std::uint8_t> bytes = BuildBookBytes(contents);
        // The leading byte repeats the appMode stored in the contents, so the two must be changed
        // together.
        Seed("FuzzBookFile", "book" + std::to_string(mode), static_cast<std::uint8_t>(mode),
             std::string(bytes.begin(), bytes.end()));
    }
}

void SeedTexts()
{
    // Dates and times in several notations, years at both ends of the range, font texts and short
    // hexadecimal texts. The second font writes the comma of its name as %2C, so it still splits
    // into seven fields like the first.
    const char* texts[] = {"2024-03-04 10:30:00", "3/4/2024", "March 4, 2024 10:30 PM", "10:30:15", "9999-12-31",
                           "0100-01-01 00:00:00", "Liberation Sans,-120,700,1,0,0,0", "A%2CB,10,400,0,0,0,0",
                           "E16941,0,1", "FF00FF,2,3"};
    // Files are numbered by position, text0 to text9, so a text inserted in the middle renames the
    // seeds after it.
    int n = 0;
    for (const char* text : texts)
        SeedRaw("FuzzTexts", "text" + std::to_string(n++), text);
}

void SeedAccountSections()
{
    Account account;
    account.Reset(false);
    account.AddWithdrawal(COleDateTime(2024, 1, 5, 0, 0, 0), -100.0);
    // The leading byte is the distance from the current version, here 0 and 3, not the version
    // itself. It therefore stays the same when kBookVersionCurrent rises, though the file names
    // change.
    for (int version : {kBookVersionCurrent, kBookVersionCurrent - 3}) {
        std::vector<std::uint8_t> bytes;
        CArchive ar(bytes, CArchive::store);
        account.Serialize(ar, version);
        Seed("FuzzAccountSection", "section" + std::to_string(version),
             static_cast<std::uint8_t>(kBookVersionCurrent - version), std::string(bytes.begin(), bytes.end()));
    }
}

void SeedWebAnswers()
{
    // Three bars, two on successive days and the third after a weekend. The second has a close of
    // 0 and a 2:1 split at its own timestamp; the third has a null open. One answer thus covers a
    // missing value, a zero price and an event.
    SeedRaw("FuzzWebAnswers", "chart",
            "{\"chart\":{\"result\":[{\"meta\":{\"currency\":\"USD\",\"symbol\":\"IBM\","
            "\"exchangeName\":\"NYQ\"},\"timestamp\":[1704378600,1704465000,1704724200],"
            "\"events\":{\"splits\":{\"1704465000\":{\"date\":1704465000,\"numerator\":2,"
            "\"denominator\":1,\"splitRatio\":\"2:1\"}}},\"indicators\":{\"quote\":[{"
            "\"open\":[160.5,161.25,null],\"high\":[162,163.5,164],\"low\":[159.75,160,161],"
            "\"close\":[161,0,163.25],\"volume\":[100,200,300]}],\"adjclose\":[{\"adjclose\":"
            "[160.9,0,163.25]}]}}],\"error\":null}}\n");
    SeedRaw("FuzzWebAnswers", "error", "{\"chart\":{\"result\":null,\"error\":{\"code\":\"Not Found\"}}}\n");
    // A company name with control characters written raw, as JSON does not allow.
    SeedRaw("FuzzWebAnswers", "control-name",
            "{\"chart\":{\"result\":[{\"meta\":{\"longName\":\"Acme\x01" "Corp\tInc\",\"symbol\":\"IBM\"},"
            "\"timestamp\":[1704378600],\"indicators\":{\"quote\":[{\"open\":[160.5],\"high\":[162],"
            "\"low\":[159.75],\"close\":[161],\"volume\":[100]}]}}],\"error\":null}}\n");
    // A regular trading period from the least to the largest 64-bit count of seconds.
    SeedRaw("FuzzWebAnswers", "period-extremes",
            "{\"chart\":{\"result\":[{\"meta\":{\"symbol\":\"9999.T\",\"exchangeName\":\"JPX\","
            "\"exchangeTimezoneName\":\"Asia/Tokyo\",\"regularMarketTime\":1704378600,"
            "\"currentTradingPeriod\":{\"regular\":{\"start\":-9223372036854775808,"
            "\"end\":9223372036854775807}}},\"timestamp\":[1704378600],\"indicators\":{\"quote\":[{"
            "\"open\":[160.5],\"high\":[162],\"low\":[159.75],\"close\":[161],\"volume\":[100]}],"
            "\"adjclose\":[{\"adjclose\":[160.9]}]}}],\"error\":null}}\n");
}

// Makes a bar around the given close, for history and watch records alike. The fields are 16 bits
// wide, hence the casts.
KDSDataRecord ServerBar(int y, int m, int d, int h, int mi, double close)
{
    KDSDataRecord r;
    r.year = static_cast<std::int16_t>(y);
    r.month = static_cast<std::int16_t>(m);
    r.day = static_cast<std::int16_t>(d);
    r.hour = static_cast<std::int16_t>(h);
    r.minute = static_cast<std::int16_t>(mi);
    r.open = close - 0.25;
    r.high = close + 0.5;
    r.low = close - 0.5;
    r.close = close;
    r.volume = 1000 + mi;
    // The factor depends on the day of the month alone. The daily series of SeedDataServer changes
    // at its 15th bar, while the minute bars of 4 March and the watch record with day 0 all have
    // 10000.
    r.splitFactor = d < 15 ? 10000 : 20000;
    return r;
}

// Joins the records in the order given, with no separator, as one continuous byte stream.
std::string Stream(const std::vector<KDSResponse>& records)
{
    std::string bytes;
    for (const KDSResponse& r : records)
        bytes += r.ToBytes();
    return bytes;
}

void SeedDataServer()
{
    std::vector<KDSDataRecord> days, minutes;
    // Days 1 to 28 exist in every month, so each date is valid; the closes run from 101 to 128.
    for (int d = 1; d <= 28; ++d)
        days.push_back(ServerBar(2024, 2, d, 0, 0, 100 + d));
    for (int m = 0; m < 30; ++m)
        minutes.push_back(ServerBar(2024, 3, 4, 10, m, 1.08 + m * 0.0001));
    const std::vector<KDSResponse> daily = KDSResponse::MakeHistoryAnswer(KDSRequest::DAILYHISTORY, "IBM", days);
    const std::vector<KDSResponse> intraday =
        KDSResponse::MakeHistoryAnswer(KDSRequest::INTRAHISTORY_FX, "EURUSD", minutes);

    KDSResponse quote;
    quote.SetType(KDSRequest::QUOTE);
    quote.SetSymbol("IBM");
    // The template argument sets how many bytes are stored at the offset, so it has to match the
    // width of the field. A plain 100 or 10 is an int and would not by itself say that two bytes
    // are meant.
    quote.Put<double>(KDSResponse::kQuoteOpenAt, 101.5);
    quote.Put<double>(KDSResponse::kQuoteHighAt, 103.0);
    quote.Put<double>(KDSResponse::kQuoteLowAt, 100.25);
    quote.Put<double>(KDSResponse::kQuoteLastAt, 102.75);
    quote.Put<std::int32_t>(KDSResponse::kQuoteVolumeAt, 5000);
    quote.Put<std::int16_t>(KDSResponse::kQuoteMultiplierAt, 100);
    quote.Put<std::int16_t>(KDSResponse::kQuoteHourAt, 10);
    quote.Put<std::int16_t>(KDSResponse::kQuoteMinuteAt, 30);
    // The date is three single bytes in a row, year without century, month and day: 24, 3, 4. A
    // full year would not fit in eight bits.
    quote.Put<std::int8_t>(KDSResponse::kQuoteFxDateAt, 24);
    quote.Put<std::int8_t>(KDSResponse::kQuoteFxDateAt + 1, 3);
    quote.Put<std::int8_t>(KDSResponse::kQuoteFxDateAt + 2, 4);

    KDSResponse watch;
    watch.SetType(KDSRequest::WATCH);
    watch.SetSymbol("IBM");
    // The record has a time but zeros for the date; 10:31 is one minute after the quote's time.
    watch.SetWatchRecord(ServerBar(0, 0, 0, 10, 31, 102.5));

    KDSResponse spec;
    spec.SetType(KDSRequest::SYMBOLSPEC);
    spec.SetSymbol("IBM");
    spec.PutText(KDSResponse::kSpecNameAt, KDSResponse::kSpecNameWidth, "International Business Machines ");
    spec.PutRawText(KDSResponse::kSpecCusipAt, KDSResponse::kSpecCusipWidth, "459200101");
    spec.PutRawText(KDSResponse::kSpecIndustryGroupAt, KDSResponse::kSpecIndustryGroupWidth, "357");
    // Year, month and day are three 16-bit values side by side, so the offset grows by 2: 1962, 1,
    // 1.
    for (int i = 0; i < 3; ++i)
        spec.Put<std::int16_t>(KDSResponse::kSpecStartDateAt + 2 * static_cast<std::size_t>(i),
                               static_cast<std::int16_t>(i == 0 ? 1962 : 1));
    spec.Put<std::int32_t>(KDSResponse::kSpecSharesOutstandingAt, 900000);
    spec.Put<std::uint8_t>(KDSResponse::kSpecMarketCodeAt, 1);
    spec.Put<std::int32_t>(KDSResponse::kSpecSicCodeAt, 3571);
    spec.Put<std::int32_t>(KDSResponse::kSpecDataVersionAt, 3);

    KDSResponse lookup;
    lookup.SetType(KDSRequest::LOOKUP);
    // The count must agree with the entries set below, which are numbered from 0.
    lookup.Put<std::int32_t>(KDSResponse::kLookupCountAt, 2);
    lookup.SetLookupEntry(0, "IBM INTERNATIONAL BUSINESS MACHINES (N)");
    lookup.SetLookupEntry(1, "IBMX SOME OTHER NAME (Q)");

    KDSResponse logon;
    logon.SetType(KDSRequest::LOGON);
    const int time[6] = {2024, 3, 4, 14, 30, 0};
    logon.SetServerTime(time);

    // Flags: piece size (low three bits), data mode (bit 3), symbols as sent (bit 4 clear).
    SeedRaw("FuzzDataServer", "daily", std::string(1, '\x04') + Stream(daily) + Stream({quote, watch}));
    // 0x0a is binary 01010: a piece size of 2 with the data mode bit set.
    SeedRaw("FuzzDataServer", "intraday-forex", std::string(1, '\x0a') + Stream(intraday) + Stream({quote}));
    SeedRaw("FuzzDataServer", "spec", std::string(1, '\x01') + Stream({logon, spec, lookup}) + Stream(daily));
    // 0x15 is binary 10101: a piece size of 5, data mode clear, and bit 4 set, which the other
    // three seeds leave clear.
    SeedRaw("FuzzDataServer", "steered", std::string(1, '\x15') + Stream(daily) + Stream(intraday));
}

// Returns the whole file unchanged, or an empty string if it cannot be opened.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A settings file as the preference store writes it, a value of every type
// under the fuzz target's names.
void SeedSettings()
{
    const std::string folder = g_root + "/settings-data";
    ::mkdir(folder.c_str(), 0700);
    // Must come before the first SetPref, so that the store writes into this folder and
    // GetIniFilePath names the file there.
    SetDataFolderOverride(folder);
    // The values include hard cases for a text form: very large and very small reals, a negative
    // zero, and the limits of 32-bit and 16-bit integers.
    const double d = 1.25, da[3] = {0.1, -2.5e-7, 1e300};
    const float f = 0.3f, fa[3] = {1.5f, -0.0f, 3.4e38f};
    const int i = -42, ia[3] = {1, 2, 2147483647};
    const std::int16_t sh = -7, sha[3] = {1, -32768, 32767};
    const BYTE b = 200, ba[3] = {0, 128, 255}, lb = 1, lba[3] = {1, 0, 1};
    const COLORREF c = RGB(10, 200, 30), ca[3] = {RGB(1, 2, 3), 0, 0xFFFFFF};
    LOGPEN pen{};
    pen.lopnStyle = 2;
    pen.lopnWidth.x = 3;
    pen.lopnColor = RGB(255, 0, 128);
    const LOGPEN pens[3] = {pen, pen, pen};
    LOGFONT font{};
    font.lfHeight = -12;
    font.lfWeight = 700;
    font.lfItalic = 1;
    std::strcpy(font.lfFaceName, "Liberation Sans");
    // Cleared first, so that the parts not set below are zero in the file and do not vary between
    // runs.
    ToolStyleRecord tool{};
    tool.foreground = pen;
    tool.background = pen;
    tool.font = font;
    tool.fontColor = RGB(0, 0, 255);
    tool.flags = 5;
    tool.optional[2] = 0xFFFFFFFFu;
    // Every type is stored under the same name, so the file has to keep one name apart by type.
    // The size passed is that of one element; the last argument is 3 for arrays and -1 for single
    // values.
    for (const char* name : {"VAL_CHART_TYPE", "VAL_FUZZ"}) {
        SetPref(name, &d, sizeof d, PREF_DOUBLE, -1);
        SetPref(name, da, sizeof da[0], PREF_DOUBLE_ARRAY, 3);
        SetPref(name, &f, sizeof f, PREF_FLOAT, -1);
        SetPref(name, fa, sizeof fa[0], PREF_FLOAT_ARRAY, 3);
        SetPref(name, &i, sizeof i, PREF_INT, -1);
        SetPref(name, ia, sizeof ia[0], PREF_INT_ARRAY, 3);
        SetPref(name, &b, 1, PREF_BYTE, -1);
        SetPref(name, ba, 1, PREF_BYTE_ARRAY, 3);
        SetPref(name, &i, sizeof i, PREF_BOOL, -1);
        SetPref(name, &lb, 1, PREF_LITTLE_BOOL, -1);
        SetPref(name, lba, 1, PREF_LITTLE_BOOL_ARRAY, 3);
        SetPref(name, &pen, sizeof pen, PREF_LOGPEN, -1);
        SetPref(name, pens, sizeof pen, PREF_LOGPEN_ARRAY, 3);
        SetPref(name, &font, sizeof font, PREF_LOGFONT, -1);
        SetPref(name, &c, sizeof c, PREF_COLORREF, -1);
        SetPref(name, ca, sizeof c, PREF_COLORREF_ARRAY, 3);
        SetPref(name, &tool, sizeof tool, PREF_TOOL, -1);
        SetPref(name, &sh, sizeof sh, PREF_SHORT, -1);
        SetPref(name, sha, sizeof sh, PREF_SHORT_ARRAY, 3);
    }
    SetPrefString("VAL_FUZZ", "/home/user/Books/My Book.QRNKV");
    // Read after the last write and while the override is still in force. The seeds below reuse
    // this text with different bytes in front.
    const std::string text = FileText(GetIniFilePath());
    // The two leading zeros are the length of an empty value part, so the target takes all the
    // rest as the file.
    SeedRaw("FuzzSettings", "store", std::string(2, '\0') + text);
    // A value part: a double (type 0) and a font (type 13) for the first name.
    std::string values(1, '\0');
    // The target takes the type from the selector byte modulo its table size and the name from the
    // quotient, so 0 and 13 both mean the first name. Reordering that table changes what these
    // bytes select.
    values.append(reinterpret_cast<const char*>(&da[1]), sizeof(double));
    values += '\x0d';
    values.append(reinterpret_cast<const char*>(&font), sizeof font);
    // One selector and 8 bytes, then one selector and 60 bytes, make 70, which fits in the first
    // length byte. A value part above 255 bytes would need the second byte too.
    const char length[2] = {static_cast<char>(values.size()), 0};
    SeedRaw("FuzzSettings", "values", std::string(length, 2) + values + text);
    // The file behind one byte-order mark, and behind two (the second is text).
    const std::string mark = "\xEF\xBB\xBF";
    SeedRaw("FuzzSettings", "mark", std::string(2, '\0') + mark + text);
    SeedRaw("FuzzSettings", "two-marks", std::string(length, 2) + values + mark + mark + text);
    // Written by hand for forms the store does not need: spaces around the key, a repeated
    // section, an empty key, a section without its closing bracket, and mixed line ends.
    SeedRaw("FuzzSettings", "hand", std::string(2, '\0') +
                                        "; comment\r\n[DOUBLES]\r\n  key = 1.5 \r\n[INTS]\n[INTS]\nk=1\n=v\n[x\n");
    qrn::fuzz::UsePrivateDataFolder();
}

// A registry file as UserRegistry writes it.
void SeedRegistry()
{
    const std::string folder = g_root + "/registry-data";
    ::mkdir(folder.c_str(), 0700);
    UserRegistry registry(folder);
    const char* key = "Software\\Kalvenor\\QRN KV\\Settings";
    // Tab, line break, backslash and trailing blanks are characters that a line-based file can
    // lose unless they are written in some protected form.
    registry.WriteString(key, "", "C:\\Books\ta\r\nb  ");
    registry.WriteString(key, "Name", "Caf\xc3\xa9 \v\f");
    registry.WriteDword(key, "TOOLBARSTATE_1", 0xDEADBEEF);
    // Both value names also exist under the first key with another type: TOOLBARSTATE_1 is a
    // number there and bytes here, Name a text there and a number here. A mix-up of keys would
    // show.
    registry.WriteBinary("Toolbars", "TOOLBARSTATE_1", {0, 1, 2, 255});
    registry.WriteDword("Toolbars", "Name", 7);
    const std::string text = FileText(registry.FilePath());
    SeedRaw("FuzzRegistry", "registry", std::string(2, '\0') + text);
    // A value part: a text at the first key's default value, bytes at the second key's.
    const std::string values{'\x00', '\x03', 'a', '\\', ' ', '\x02', '\x02', '\x01', '\x02'};
    // The value part is 9 bytes long, so the length bytes are 9 and 0. The brace list above keeps
    // its zero byte, which a string literal without a count would not.
    SeedRaw("FuzzRegistry", "values", std::string(1, static_cast<char>(values.size())) + '\0' + values + text);
}

void SeedGifs()
{
    // A 2x1 picture of two frames, each with its control extension.
    const std::string header("GIF89a\x02\x00\x01\x00\x80\x00\x00", 13);
    // The counts here and in the neighbouring strings are needed because the data contains zero
    // bytes; each must be updated when its string is edited.
    const std::string palette("\x00\x00\x00\xff\xff\xff", 6);
    const std::string control("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8);
    const std::string image("\x2c\x00\x00\x00\x00\x02\x00\x01\x00\x00\x02\x02\x44\x01\x00", 15);
    // Control and image repeated give the two frames, and the semicolon is the GIF trailer. The
    // file is 13 + 6 + 2 × 23 + 1 = 66 bytes.
    SeedRaw("FuzzGif", "two-frames", header + palette + control + image + control + image + ";");
}

} // namespace

// Returns 2 without a folder argument. SeedSettings moves the process-wide data folder, so a
// seeder placed after it runs with the folder it leaves behind; SeedRegistry does, but passes a
// folder of its own.
int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    g_root = argv[1];
    ::mkdir(g_root.c_str(), 0700);
    qrn::fuzz::ChartWorld::Get();
    SeedTools();
    SeedCaches();
    SeedIntradayFile();
    SeedTexts();
    SeedBooks();
    SeedAccountSections();
    SeedWebAnswers();
    SeedGifs();
    SeedDataServer();
    SeedSettings();
    SeedRegistry();
    return 0;
}
