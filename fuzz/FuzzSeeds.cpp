// Writes the first corpus of every fuzz target from the project's own
// writers: tool records and texts of every kind, price caches of stocks and
// forex in every frame, an intraday file, date, font and pen texts, books,
// account sections, web service answers and GIF pictures.
// Usage: FuzzSeeds <corpus folder>; one subfolder per target.
#include "account/Account.h"
#include "account/StoredForms.h"
#include "fuzz/FuzzChartWorld.h"
#include "foundation/TextForms.h"
#include "marketdata/KDSDataRecord.h"
#include "platform/core/Archive.h"
#include "shell/BookFile.h"
#include "tools/DrawingTool.h"
#include "tools/ToolFactory.h"
#include "tools/ToolType.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

std::string g_root;

void Seed(const std::string& target, const std::string& name, std::uint8_t first, const std::string& bytes)
{
    const std::string folder = g_root + "/" + target;
    ::mkdir(folder.c_str(), 0700);
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.put(static_cast<char>(first));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void SeedRaw(const std::string& target, const std::string& name, const std::string& bytes)
{
    const std::string folder = g_root + "/" + target;
    ::mkdir(folder.c_str(), 0700);
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::unique_ptr<DrawingTool> SampleTool(int kind)
{
    std::unique_ptr<DrawingTool> tool = CreateDrawingTool(kind, nullptr);
    tool->SetReference(COleDateTime(2024, 3, 4, 10, 30, 0));
    for (int i = 0; i < 3; ++i) {
        DrawingToolPoint p;
        p.Set(tool->GetReference(), COleDateTime(45355.4375 + i * 1.25), 100.0, 95.5 + i, 0.25 * i);
        tool->Points().push_back(p);
    }
    LOGFONT font = tool->GetFont();
    std::strcpy(font.lfFaceName, "Liberation Sans");
    tool->SetFont(font);
    return tool;
}

void SeedTools()
{
    for (int kind = 0; kind < TOOL_KIND_COUNT; ++kind) {
        std::unique_ptr<DrawingTool> tool = SampleTool(kind);
        std::vector<std::uint8_t> bytes;
        CArchive out(bytes, CArchive::store);
        tool->Serialize(out, 28);
        Seed("FuzzToolRecord", "kind" + std::to_string(kind), 8, std::string(bytes.begin(), bytes.end()));
        Seed("FuzzToolText", "kind" + std::to_string(kind), static_cast<std::uint8_t>(kind), tool->SerializeText("<GET>"));
    }
}

PriceBar SampleBar(const COleDateTime& t, double close, int split)
{
    PriceBar bar(t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(), 0, close - 0.5, close + 1,
                 close - 1, close, 1000, split, 0);
    return bar;
}

void SeedCaches()
{
    for (bool forex : {false, true}) {
        auto chart = std::make_shared<CChart>(false);
        chart->SetSymbol(forex ? "EURUSD" : "IBM");
        for (int d = 0; d < 40; ++d)
            chart->m_daily.push_back(SampleBar(COleDateTime(45300.0 + d * 1.0 + 0.395833), 10 + d, d < 20 ? 10000 : 20000));
        for (int m = 0; m < 120; ++m)
            chart->m_intraday.push_back(SampleBar(COleDateTime(45338.0 + 0.395833 + m / 1440.0), 30 + m * 0.01, 10000));
        const std::vector<std::uint8_t> bytes = chart->BuildCacheBytes();
        for (int frame = 0; frame < 8; ++frame)
            Seed("FuzzPriceCache", std::string(forex ? "forex" : "stock") + std::to_string(frame),
                 static_cast<std::uint8_t>(frame | (forex ? 0x80 : 0)), std::string(bytes.begin(), bytes.end()));
    }
}

void SeedIntradayFile()
{
    static const std::uint8_t magic[24] = {0x92, 'V', 'M', 'R', 0x0D, 0x0A, 'K', 'D', 'S', 'D', 'a', 't',
                                           'a',  'R', 'e', 'c', 'o',  'r',  'd', 0x1A, 0x0A, 0x00, 0, 0};
    std::string bytes(reinterpret_cast<const char*>(magic), sizeof magic);
    for (int m = 0; m < 20; ++m) {
        KDSDataRecord r;
        r.year = 2024, r.month = 3, r.day = 4, r.hour = 10, r.minute = static_cast<std::int16_t>(m);
        r.open = m % 3 ? 1.08 + m * 0.0001 : 0.0;
        r.high = m % 5 ? 1.09 : 0.0;
        r.low = 1.07;
        r.close = m % 4 ? 1.085 : 0.0;
        r.volume = 100 + m;
        char record[KDSDataRecord::kSize];
        r.ToBytes(record);
        bytes.append(record, sizeof record);
    }
    SeedRaw("FuzzIntradayFile", "minutes", bytes);
}

// An empty account section: a count of no symbols.
class EmptyAccount : public BookAccount {
public:
    void StoreToBook(CArchive& ar, int) const override { ar << std::int32_t{0}; }
    bool LoadFromBook(CArchive&, int) override { return false; }
    std::vector<std::string> GetSymbols() const override { return {}; }
};

void SeedBooks()
{
    EmptyAccount account;
    for (int mode : {0, 1}) {
        BookContents contents;
        contents.appMode = mode;
        contents.account = &account;
        for (const char* symbol : mode ? std::vector<const char*>{"EURUSD", "USDJPY"} : std::vector<const char*>{"IBM", "^DJI"}) {
            auto chart = std::make_shared<CChart>(true);
            chart->SetSymbol(symbol);
            for (int kind : {TOOL_LINE, TOOL_TEXT, TOOL_PITCHFORK})
                chart->AddTool(SampleTool(kind).release());  // the chart owns its tools
            contents.charts.push_back({chart, true});
        }
        const std::vector<std::uint8_t> bytes = BuildBookBytes(contents);
        Seed("FuzzBookFile", "book" + std::to_string(mode), static_cast<std::uint8_t>(mode),
             std::string(bytes.begin(), bytes.end()));
    }
}

void SeedTexts()
{
    const char* texts[] = {"2024-03-04 10:30:00", "3/4/2024", "March 4, 2024 10:30 PM", "10:30:15", "9999-12-31",
                           "0100-01-01 00:00:00", "Liberation Sans,-120,700,1,0,0,0", "A%2CB,10,400,0,0,0,0",
                           "E16941,0,1", "FF00FF,2,3"};
    int n = 0;
    for (const char* text : texts)
        SeedRaw("FuzzTexts", "text" + std::to_string(n++), text);
}

void SeedAccountSections()
{
    Account account;
    account.Reset(false);
    account.AddWithdrawal(COleDateTime(2024, 1, 5, 0, 0, 0), -100.0);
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
    SeedRaw("FuzzWebAnswers", "chart",
            "{\"chart\":{\"result\":[{\"meta\":{\"currency\":\"USD\",\"symbol\":\"IBM\","
            "\"exchangeName\":\"NYQ\"},\"timestamp\":[1704378600,1704465000,1704724200],"
            "\"events\":{\"splits\":{\"1704465000\":{\"date\":1704465000,\"numerator\":2,"
            "\"denominator\":1,\"splitRatio\":\"2:1\"}}},\"indicators\":{\"quote\":[{"
            "\"open\":[160.5,161.25,null],\"high\":[162,163.5,164],\"low\":[159.75,160,161],"
            "\"close\":[161,0,163.25],\"volume\":[100,200,300]}],\"adjclose\":[{\"adjclose\":"
            "[160.9,0,163.25]}]}}],\"error\":null}}\n");
    SeedRaw("FuzzWebAnswers", "error", "{\"chart\":{\"result\":null,\"error\":{\"code\":\"Not Found\"}}}\n");
}

void SeedGifs()
{
    // A 2x1 picture of two frames, each with its control extension.
    const std::string header("GIF89a\x02\x00\x01\x00\x80\x00\x00", 13);
    const std::string palette("\x00\x00\x00\xff\xff\xff", 6);
    const std::string control("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8);
    const std::string image("\x2c\x00\x00\x00\x00\x02\x00\x01\x00\x00\x02\x02\x44\x01\x00", 15);
    SeedRaw("FuzzGif", "two-frames", header + palette + control + image + control + image + ";");
}

} // namespace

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
    return 0;
}
