// The data server's byte stream: cut into 1127-byte records however it was
// split on its way, and each record handled as the response worker handles
// it (history, quotes, watch ticks, symbol details, look-up entries) for the
// charts of a book. Cutting in any pieces gives the same records as cutting
// the whole stream; the charts keep time-ordered bars inside the calendar
// with finite prices and no more bars than the records carried, and the
// price cache each writes reads back to the same file.
//
// Every record also goes through the connection's record checks: a record
// they pass holds the counts its type allows.
//
// The first byte chooses the piece size, the data mode and whether each
// record's symbol is replaced by one of the open charts' symbols (so that the
// payloads, not the symbol field, are what gets varied).
#include "fuzz/FuzzChartWorld.h"
#include "marketdata/KDSRecordAssembler.h"
#include "marketdata_client/KDSClientHost.h"
#include "marketdata_client/KDSResponseDispatcher.h"
#include "marketdata/connection/KDSRecordCheck.h"
#include "marketdata_ui/DLG_Lookup_Keyword.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kSymbols[] = {"IBM", "EURUSD", "^DJI"};

// The book's charts, one for each symbol. A chart is made, as a new chart of
// the book, when the first record for its symbol arrives: the dispatcher
// reaches charts only through FindChartForSymbol, so a chart no record names
// would stay as made, and making one reads its preferences and builds its
// studies, the most costly part of an input.
class FuzzBook : public KDSClientHost {
public:
    std::shared_ptr<CChart> FindChartForSymbol(const std::string& symbol) override
    {
        if (auto chart = FirstChartForSymbol(charts, symbol))
            return chart;
        for (const char* name : kSymbols) {
            if (symbol == name) {
                auto chart = std::make_shared<CChart>();
                chart->SetSymbol(symbol);
                charts[chart->GetChartId()] = chart;
                return chart;
            }
        }
        return nullptr;
    }
    TargetHandle MainWindow() override { return {}; }
    BookTime PlayToDate() override { return BookTime(COleDateTime(2100, 1, 1, 0, 0, 0)); }

    std::map<int, std::shared_ptr<CChart>> charts;
};

std::vector<KDSResponse> Assemble(const std::uint8_t* data, std::size_t size, std::size_t piece,
                                  std::size_t& held)
{
    std::vector<KDSResponse> records;
    KDSRecordAssembler assembler;
    for (std::size_t at = 0; at < size; at += piece)
        assembler.Feed(data + at, std::min(piece, size - at),
                       [&](const KDSResponse& record) { records.push_back(record); });
    held = assembler.Held();
    return records;
}

bool Ordered(const std::vector<PriceBar>& bars)
{
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const PriceBar& bar = bars[i];
        if (!COleDateTime::InRange(bar.GetTimeValue()))
            return false;
        if (!std::isfinite(bar.GetOpenValue()) || !std::isfinite(bar.GetHighValue()) ||
            !std::isfinite(bar.GetLowValue()) || !std::isfinite(bar.GetCloseValue()))
            return false;
        if (i > 0 && !(bars[i - 1].GetTimeValue() < bar.GetTimeValue()))
            return false;
    }
    return true;
}

std::vector<std::uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void CheckChart(CChart& chart, std::size_t historyRecords)
{
    {
        const auto daily = chart.Daily();
        QRN_FUZZ_ASSERT(Ordered(*daily));
        QRN_FUZZ_ASSERT(daily->size() <= historyRecords * KDSResponse::kHistoryRecordCapacity);
        QRN_FUZZ_ASSERT(chart.PendingDaily()->size() <= historyRecords * KDSResponse::kHistoryRecordCapacity);
    }
    {
        const auto intraday = chart.Intraday();
        QRN_FUZZ_ASSERT(Ordered(*intraday));
        QRN_FUZZ_ASSERT(intraday->size() <= historyRecords * KDSResponse::kHistoryRecordCapacity);
    }
    {
        const auto live = chart.Live();
        QRN_FUZZ_ASSERT(Ordered(*live));
    }
    const std::string path = chart.GetCacheFilePath();
    const std::vector<std::uint8_t> cached = ReadFile(path);
    if (!cached.empty()) {
        auto again = std::make_shared<CChart>();
        again->SetSymbol(chart.GetSymbolCopy());
        std::string error;
        QRN_FUZZ_ASSERT(again->ApplyCacheBytes(cached.data(), cached.size(), error));
        QRN_FUZZ_ASSERT(again->BuildCacheBytes() == cached);
        std::remove(path.c_str());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qrn::fuzz::ChartWorld::Get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const std::size_t kPieces[] = {1, 7, 52, 1126, 1127, 1128, 4096, 65536};
    const std::uint8_t flags = data[0];
    const std::size_t piece = kPieces[flags & 7];
    const int mode = (flags >> 3) & 1;
    const bool steer = flags & 0x10;
    ++data;
    --size;

    std::size_t held = 0, heldWhole = 0;
    std::vector<KDSResponse> records = Assemble(data, size, piece, held);
    QRN_FUZZ_ASSERT(records == Assemble(data, size, size + 1, heldWhole));
    QRN_FUZZ_ASSERT(held == heldWhole && held == size % KDSResponse::kSize);
    QRN_FUZZ_ASSERT(records.size() == size / KDSResponse::kSize);

    FuzzBook book;
    KDSResponseDispatcher::Services services;
    services.serverTime = [] { return COleDateTime(2024, 3, 4, 11, 0, 0); };
    services.postRequest = [](int, std::unique_ptr<KDSRequest>) { return false; };
    services.appMode = [mode] { return mode; };
    KDSResponseDispatcher dispatcher(services);

    std::size_t index = 0;
    for (KDSResponse& record : records) {
        if (steer)
            record.SetSymbol(kSymbols[index++ % std::size(kSymbols)]);
        if (KDSRecordCheck::Problem(record).empty() && record.GetError() == 0) {
            const std::int32_t type = record.GetType();
            if (type == KDSRequest::DAILYHISTORY || type == KDSRequest::INTRAHISTORY ||
                type == KDSRequest::DAILYHISTORY_FX || type == KDSRequest::INTRAHISTORY_FX)
                QRN_FUZZ_ASSERT(record.GetHistoryCount() >= 0 &&
                                record.GetHistoryCount() <= KDSResponse::kHistoryRecordCapacity);
            if (type == KDSRequest::LOOKUP)
                QRN_FUZZ_ASSERT(record.GetLookupCount() >= 0 && record.GetLookupCount() <= KDSResponse::kLookupCapacity);
        }
        dispatcher.Handle(record, book);
        if (record.GetType() == KDSRequest::LOOKUP) {
            for (int i = 0; i < KDSResponse::kLookupCapacity; ++i) {
                std::string symbol, name, exchange;
                const std::string entry = record.GetLookupEntry(i);
                if (ParseLookupEntry(entry, symbol, name, exchange))
                    QRN_FUZZ_ASSERT(symbol.size() <= entry.size() + 2 && name.size() <= entry.size());
            }
        }
    }
    for (auto& [id, chart] : book.charts)
        CheckChart(*chart, records.size());
    QCoreApplication::sendPostedEvents();
    return 0;
}
