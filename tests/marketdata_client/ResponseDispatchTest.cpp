// The response worker's handling of single records, with records built here.
#include "chart/ChartMessages.h"
#include "marketdata/KDSMessages.h"
#include "marketdata/KDSRecordAssembler.h"
#include "marketdata_client/KDSResponseDispatcher.h"
#include "foundation/TimeZoneConverter.h"
#include "tests/marketdata/ClientTestSupport.h"
#include "tests/support/FakeChartHost.h"

#include <limits>

namespace {

using namespace qrn::test;

// Runs single records through a real dispatcher against a fake book of charts. The dispatcher's
// clock, application mode and request posting are callbacks into this fixture, so a test steers it
// by assigning clock and mode. Results are then read from three places: the charts themselves, the
// requests gathered in posted, and the window messages in book.posted, which are waited for with
// PumpUntil.
class ResponseDispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The data folder is redirected before the dispatcher is built, so its construction
        // already runs against the temporary folder.
        SetDataFolderOverride(folder.Path());
        KDSResponseDispatcher::Services services;
        // The callbacks read the members when called, so a test may change clock or mode between
        // two Handle calls without building a new dispatcher.
        services.serverTime = [this] { return clock; };
        services.postRequest = [this](int kind, std::unique_ptr<KDSRequest> r) {
            // Stores a copy of the request, because the unique_ptr destroys the original once the
            // call is over.
            posted.emplace_back(kind, *r);
            return true;
        };
        services.appMode = [this] { return mode; };
        dispatcher = std::make_unique<KDSResponseDispatcher>(services);
    }
    void TearDown() override { SetDataFolderOverride({}); }

    // All four prices are equal and finite, so a test that spoils one of them knows what caused a
    // refusal. Daily bars leave hour and minute at zero; live ticks pass zeros for the date and
    // give just the time of day.
    static KDSDataRecord Bar(int y, int m, int d, int h = 0, int mi = 0)
    {
        KDSDataRecord r;
        r.year = static_cast<std::int16_t>(y);
        r.month = static_cast<std::int16_t>(m);
        r.day = static_cast<std::int16_t>(d);
        r.hour = static_cast<std::int16_t>(h);
        r.minute = static_cast<std::int16_t>(mi);
        r.open = r.high = r.low = r.close = 10.0;
        r.volume = 100;
        r.splitFactor = 10000;
        return r;
    }

    // A forex quote as the data server sends it: its date in the three date
    // bytes, its hour and minute apart.
    static KDSResponse ForexQuote(const std::string& symbol, const COleDateTime& at, double last)
    {
        KDSResponse q;
        q.SetType(KDSRequest::QUOTE_FX);
        q.SetSymbol(symbol);
        for (std::size_t field : {KDSResponse::kQuoteOpenAt, KDSResponse::kQuoteHighAt, KDSResponse::kQuoteLowAt,
                                  KDSResponse::kQuoteLastAt})
            q.Put<double>(field, last);
        q.Put<std::int16_t>(KDSResponse::kQuoteHourAt, static_cast<std::int16_t>(at.GetHour()));
        q.Put<std::int16_t>(KDSResponse::kQuoteMinuteAt, static_cast<std::int16_t>(at.GetMinute()));
        // The year travels as its distance from 2000 to fit a signed byte: 2026 is sent as 26.
        q.Put<std::int8_t>(KDSResponse::kQuoteFxDateAt, static_cast<std::int8_t>(at.GetYear() - 2000));
        q.Put<std::int8_t>(KDSResponse::kQuoteFxDateAt + 1, static_cast<std::int8_t>(at.GetMonth()));
        q.Put<std::int8_t>(KDSResponse::kQuoteFxDateAt + 2, static_cast<std::int8_t>(at.GetDay()));
        return q;
    }

    // The forex session of a new chart: 16:00 to 15:59 New York time.
    static void SetForexSession(CChart& chart)
    {
        SecurityInfo info = chart.GetSecurity();
        // 30 December 1899 is day zero of OLE dates, so these values hold a time of day and no
        // date. The close is earlier in the day than the open, which makes the session run over
        // midnight.
        info.m_marketOpen = COleDateTime(1899, 12, 30, 16, 0, 0);
        info.m_marketClose = COleDateTime(1899, 12, 30, 15, 59, 0);
        chart.SetSecurity(info);
    }

    COleDateTime clock{2026, 12, 10, 11, 0, 0};
    int mode = 0;
    TempDir folder;
    FakeBook book;
    // Declared after folder and book, so it is destroyed before them.
    std::unique_ptr<KDSResponseDispatcher> dispatcher;
    // The kind of each posted request with a copy of it, in posting order.
    std::vector<std::pair<int, KDSRequest>> posted;
};

// The impossible date stands between two good bars, so the test also shows that the bar after it
// is still stored: three bars go in, two stay, and the second of them is the March one.
TEST_F(ResponseDispatchTest, AnIntradayRecordDatedThirtyFirstFebruaryIsSkipped)
{
    auto chart = book.AddChart("IBM");
    const std::vector<KDSDataRecord> bars = {Bar(2026, 2, 27, 10, 0), Bar(2026, 2, 31, 10, 1), Bar(2026, 3, 2, 10, 2)};
    KDSResponse r = KDSResponse::MakeHistoryAnswer(KDSRequest::INTRAHISTORY, "IBM", bars).front();
    dispatcher->Handle(r, book);
    const auto heldIntraday = chart->Intraday();
    // ASSERT rather than EXPECT, since the next line indexes the second bar and must not run with
    // fewer.
    ASSERT_EQ(heldIntraday->size(), 2u);
    EXPECT_EQ(heldIntraday[1].GetDate().GetMonth(), 3);
    ASSERT_EQ(posted.size(), 1u) << "live updates asked for after the last record";
    EXPECT_EQ(posted[0].first, KDS_REQUEST_WATCH);
    EXPECT_EQ(posted[0].second.GetInt32(KDSRequest::kActionAt), 1);
}

// A bar or quote with a price that is not a number is dropped (and logged);
// the other bars of the record are kept.
TEST_F(ResponseDispatchTest, BarsAndQuotesWithPricesThatAreNotNumbersAreDropped)
{
    auto chart = book.AddChart("IBM");
    std::vector<KDSDataRecord> days = {Bar(2026, 3, 2), Bar(2026, 3, 3), Bar(2026, 3, 4), Bar(2026, 3, 5)};
    // One NaN and one infinity, in different price fields, so both kinds of bad number and more
    // than the close are tried. 2 and 5 March stay sound.
    days[1].close = std::numeric_limits<double>::quiet_NaN();
    days[2].high = std::numeric_limits<double>::infinity();
    dispatcher->Handle(KDSResponse::MakeHistoryAnswer(KDSRequest::DAILYHISTORY, "IBM", days).front(), book);
    std::vector<KDSDataRecord> minutes = {Bar(2026, 3, 5, 10, 0), Bar(2026, 3, 5, 10, 1)};
    // Negative infinity in the low drops the 10:00 bar, which leaves the 10:01 bar as the only one
    // checked below.
    minutes[0].low = -std::numeric_limits<double>::infinity();
    dispatcher->Handle(KDSResponse::MakeHistoryAnswer(KDSRequest::INTRAHISTORY, "IBM", minutes).front(), book);
    {
        const auto daily = chart->Daily();
        ASSERT_EQ(daily->size(), 2u);
        // The second kept bar is that of 5 March, so the good bar after the two bad ones was not
        // lost with them.
        EXPECT_EQ(daily[1].GetDate().GetDay(), 5);
        const auto intraday = chart->Intraday();
        ASSERT_EQ(intraday->size(), 1u);
        EXPECT_EQ(intraday[0].GetDate().GetMinute(), 1);
    }

    KDSResponse quote;
    quote.SetType(KDSRequest::QUOTE);
    quote.SetSymbol("IBM");
    quote.Put<double>(KDSResponse::kQuoteLastAt, std::numeric_limits<double>::quiet_NaN());
    dispatcher->Handle(quote, book);
    EXPECT_EQ(chart->GetQuote().valid, 0);
    // The same quote object is sent again with just the last price changed, so that price alone
    // explains why the first was refused and this one is taken.
    quote.Put<double>(KDSResponse::kQuoteLastAt, 12.5);
    dispatcher->Handle(quote, book);
    EXPECT_EQ(chart->GetQuote().valid, 1);
    EXPECT_EQ(chart->GetQuote().last, 12.5);

    KDSResponse watch;
    watch.SetType(KDSRequest::WATCH);
    watch.SetSymbol("IBM");
    // A live tick carries a time but no date. Its open alone is spoiled here, and that is enough
    // to keep it out of the live data.
    KDSDataRecord tick = Bar(0, 0, 0, 10, 30);
    tick.open = std::numeric_limits<double>::quiet_NaN();
    watch.SetWatchRecord(tick);
    dispatcher->Handle(watch, book);
    const auto live = chart->Live();
    EXPECT_TRUE(live->empty());
}

TEST_F(ResponseDispatchTest, OutOfRangeCountsAreDroppedNotReadPast)
{
    auto chart = book.AddChart("IBM");
    // A full history record holds 21 bars, as the assembler test's split into 21, 21 and 8 shows,
    // so 22 is the first count too large. The others try a negative count and one far beyond any
    // buffer.
    for (std::int32_t count : {22, -1, 1 << 30}) {
        KDSResponse r = KDSResponse::MakeHistoryAnswer(KDSRequest::DAILYHISTORY, "IBM", {Bar(2026, 3, 2)}).front();
        // The false count is written over an otherwise sound one-bar answer, so nothing else in
        // the record can be the cause of its refusal.
        r.Put<std::int32_t>(KDSResponse::kHistoryCountAt, count);
        dispatcher->Handle(r, book);
        EXPECT_FALSE(chart->IsDataLoaded()) << count;
    }
    // A refused history must not ask for live updates either, as a good intraday history does.
    EXPECT_TRUE(posted.empty());
}

TEST_F(ResponseDispatchTest, ErrorsReachTheMainWindowWithChartIdAndCode)
{
    auto chart = book.AddChart("IBM");
    struct Case {
        std::int32_t type;
        std::int32_t error;
        // The expected message depends on the kind of the failed request, not on its error code:
        // 404 appears with two different messages.
        UINT message;
    } cases[] = {
        {KDSRequest::DAILYHISTORY, 404, RWM_DAILY_HIST_ERROR_MSG},
        {KDSRequest::INTRAHISTORY_FX, 500, RWM_INTRA_HIST_ERROR_MSG},
        {KDSRequest::SYMBOLSPEC, 404, RWM_SYMBOL_ERROR},
    };
    for (const Case& k : cases) {
        KDSResponse r;
        r.SetType(k.type);
        r.SetError(k.error);
        r.SetSymbol("IBM");
        dispatcher->Handle(r, book);
    }
    // The messages arrive through the message loop, so they must be pumped before they can be
    // counted. The ASSERT after it guards the indexing in the loop.
    PumpUntil([&] { return book.posted.size() == 3; });
    ASSERT_EQ(book.posted.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(book.posted[i].id, cases[i].message);
        // The chart id fills the upper 16 bits and the error code the lower 16. For a chart id of
        // 3 and error 404 that is 3 * 65536 + 404 = 197012.
        EXPECT_EQ(book.posted[i].wParam, (static_cast<WPARAM>(chart->GetChartId()) << 16) | cases[i].error);
    }
}

// The requests no server answered in time reach the main window for their
// charts; only the first of an outage is to be told, until a history comes
// whole again. Other errors are always told.
TEST_F(ResponseDispatchTest, OnlyTheFirstUnansweredRequestOfAnOutageIsTold)
{
    book.AddChart("IBM");
    book.AddChart("MSFT");
    const struct {
        std::int32_t type;
        const char* symbol;
        std::int32_t error;  // 0: a whole history answer
        // The expected lParam of the error message: 0 for an error to be told, kNoAnswerToldBefore
        // for one to be passed over. The history step posts no error, so its value is not used.
        LPARAM told;
    } steps[] = {
        {KDSRequest::DAILYHISTORY, "IBM", KDS_ERROR_NO_ANSWER, 0},
        {KDSRequest::DAILYHISTORY, "MSFT", KDS_ERROR_NO_ANSWER, kNoAnswerToldBefore},
        {KDSRequest::INTRAHISTORY, "IBM", KDS_ERROR_NO_ANSWER, kNoAnswerToldBefore},
        {KDSRequest::SYMBOLSPEC, "MSFT", KDS_ERROR_NO_ANSWER, kNoAnswerToldBefore},
        {KDSRequest::DAILYHISTORY, "IBM", 404, 0},
        {KDSRequest::DAILYHISTORY, "MSFT", 0, 0},
        {KDSRequest::SYMBOLSPEC, "IBM", KDS_ERROR_NO_ANSWER, 0},
        {KDSRequest::INTRAHISTORY, "MSFT", KDS_ERROR_NO_ANSWER, kNoAnswerToldBefore},
    };
    std::vector<LPARAM> expected;
    // The outage is shared by all charts and request kinds: after IBM's daily request, MSFT's
    // daily, IBM's intraday and MSFT's details are all marked as told before. MSFT's whole history
    // ends it, so the next unanswered request, although for IBM, is told again.
    for (const auto& step : steps) {
        if (step.error == 0) {
            // Every record of the answer is handled, since a long history may be split over
            // several and is whole only after the last.
            for (const KDSResponse& r : KDSResponse::MakeHistoryAnswer(step.type, step.symbol, {Bar(2026, 3, 2)}))
                dispatcher->Handle(r, book);
            continue;
        }
        KDSResponse r;
        r.SetType(step.type);
        r.SetError(step.error);
        r.SetSymbol(step.symbol);
        dispatcher->Handle(r, book);
        // Seven of the eight steps add a value here, which is also the number of messages waited
        // for below.
        expected.push_back(step.told);
    }
    std::vector<LPARAM> told;
    PumpUntil([&] {
        // The list is rebuilt from all posted messages at each check, so it has to be emptied
        // first or earlier values would be counted twice.
        told.clear();
        // Other messages in the book are passed over, so that just the errors are compared, in the
        // order they were handled.
        for (const Posted& p : book.posted)
            if (p.id == RWM_DAILY_HIST_ERROR_MSG || p.id == RWM_INTRA_HIST_ERROR_MSG || p.id == RWM_SYMBOL_ERROR)
                told.push_back(p.lParam);
        return told.size() == expected.size();
    });
    EXPECT_EQ(told, expected);
}

TEST_F(ResponseDispatchTest, DetailsWithoutStartDayAreNotFoundAndNewerVersionsClearBars)
{
    auto chart = book.AddChart("IBM");
    {
        const auto daily = chart->Daily();
        // Five default bars are enough, because the test looks only at whether they are kept or
        // cleared.
        daily->resize(5);
    }
    SecurityInfo info = chart->GetSecurity();
    // The chart starts at version 4, so a record with 4 is equal and one with 5 is newer.
    info.m_dataVersion = 4;
    chart->SetSecurity(info);
    // Builds a details record in which just the start month and the data version vary. The start
    // date is three 16-bit numbers, and a month of 0 makes it no date at all. The blanks around
    // the name are there to be trimmed.
    auto details = [](int month, int version) {
        KDSResponse r;
        r.SetType(KDSRequest::SYMBOLSPEC);
        r.SetSymbol("IBM");
        r.PutText(KDSResponse::kSpecNameAt, KDSResponse::kSpecNameWidth, "  INTL BUSINESS MACHINES ");
        r.Put<std::int16_t>(KDSResponse::kSpecStartDateAt, 5);
        r.Put<std::int16_t>(KDSResponse::kSpecStartDateAt + 2, static_cast<std::int16_t>(month));
        r.Put<std::int16_t>(KDSResponse::kSpecStartDateAt + 4, 1);
        r.Put<std::int32_t>(KDSResponse::kSpecDataVersionAt, version);
        return r;
    };
    // Month 0 makes this record count as not found, yet its name has already been stored by then.
    dispatcher->Handle(details(0, 5), book);
    EXPECT_EQ(chart->GetSecurity().m_name, "INTL BUSINESS MACHINES") << "stored before the refusal";
    EXPECT_FALSE(chart->HasSymbolSpec());
    dispatcher->Handle(details(3, 4), book);
    {
        const auto daily = chart->Daily();
        // The five bars also show that the refused record before, although it carried the newer
        // version 5, did not clear them.
        EXPECT_EQ(daily->size(), 5u) << "an equal version keeps the bars";
    }
    dispatcher->Handle(details(3, 5), book);
    {
        const auto daily = chart->Daily();
        EXPECT_TRUE(daily->empty());
    }
    EXPECT_TRUE(chart->HasSymbolSpec());
    EXPECT_EQ(chart->GetSecurity().m_dataVersion, 5);
    PumpUntil([&] { return book.posted.size() == 3; });
    // One message for each of the three records, in order: the refusal with code 404, then an
    // answer for each of the two accepted ones.
    ASSERT_EQ(book.posted.size(), 3u);
    EXPECT_EQ(book.posted[0].id, RWM_SYMBOL_ERROR);
    EXPECT_EQ(book.posted[0].wParam & 0xFFFF, 404u);
    EXPECT_EQ(book.posted[2].id, RWM_KDS_RESPOND_SYMBOLSPEC);
    EXPECT_EQ(book.posted[2].lParam, chart->GetChartId());
}

TEST_F(ResponseDispatchTest, UnterminatedSymbolsMatchNoChart)
{
    book.AddChart("ABCDEFGHIJKLMNOP");
    KDSResponse r = KDSResponse::MakeHistoryAnswer(KDSRequest::DAILYHISTORY, "X", {Bar(2026, 3, 2)}).front();
    // Fills the whole symbol field, leaving no terminating zero, so reading it as a plain C string
    // would run on into the bytes behind it.
    std::memset(r.Data() + KDSResponse::kSymbolAt, 'A', KDSResponse::kSymbolWidth);
    dispatcher->Handle(r, book);  // read within its 16 bytes, never further
    EXPECT_TRUE(posted.empty());
}

// Fills one request with more than any one kind needs, then checks what BuildWireRequest lets
// through for each kind and application mode. Fields that do not belong to the kind must come out
// as zero, so stale data in a posted request does not reach the server.
TEST(WireRequestTest, EachKindCopiesOnlyItsFields)
{
    KDSRequest posted;
    posted.SetRequestType(KDSRequest::QUOTE);
    // Sixteen letters, longer than the wire takes: the expected symbol is cut to its first 13,
    // ending at M.
    posted.SetSymbol("ABCDEFGHIJKLMNOP");
    posted.PutInt32(KDSRequest::kActionAt, 1);
    posted.PutInt16(KDSRequest::kRecordTypeAt, 3);
    posted.PutInt32(100, 77);  // not a field of any kind but logon
    struct Case {
        int kind;
        int mode;
        std::int32_t type;
        // A watch carries the request's symbol, while a logoff carries the program's own
        // identifier, which depends on the mode. The mode also turns the QUOTE of a watch into
        // QUOTE_FX.
        std::string ident;
    } cases[] = {
        {KDS_REQUEST_WATCH, 0, KDSRequest::QUOTE, "ABCDEFGHIJKLM"},
        {KDS_REQUEST_WATCH, 1, KDSRequest::QUOTE_FX, "ABCDEFGHIJKLM"},
        {KDS_REQUEST_LOGOFF, 0, KDSRequest::LOGOFF, "QRNKV-S"},
        {KDS_REQUEST_LOGOFF, 1, KDSRequest::LOGOFF, "QRNKV-FX"},
    };
    for (const Case& k : cases) {
        const KDSRequest wire = BuildWireRequest(k.kind, &posted, k.mode);
        EXPECT_EQ(wire.GetRequestType(), k.type);
        EXPECT_EQ(wire.GetSymbol(), k.ident);
        EXPECT_EQ(wire.GetInt32(100), 0) << "undefined bytes are zero";
        EXPECT_EQ(wire.GetMarker(), 1);
    }
    // A logoff takes nothing from the posted request, so nullptr is allowed for it. The user name
    // reads back the same identifier that GetSymbol gives for a logoff above.
    const KDSRequest logoff = BuildWireRequest(KDS_REQUEST_LOGOFF, nullptr, 1);
    EXPECT_EQ(logoff.GetUserName(), "QRNKV-FX");
    const KDSRequest watch = BuildWireRequest(KDS_REQUEST_WATCH, &posted, 0);
    // The watch keeps the action and record type, the two fields the loop above does not check.
    EXPECT_EQ(watch.GetInt32(KDSRequest::kActionAt), 1);
    EXPECT_EQ(watch.GetInt16(KDSRequest::kRecordTypeAt), 3);

    KDSRequest logon;
    logon.SetUserName("trader7");
    logon.SetPasswordDigest(CMD5Checksum::GetMD5OfBuffer(std::string("secret")));
    // Four different bytes, so a swapped byte order would show in the version that comes out.
    logon.SetProgramVersion(0x01020304);
    const KDSRequest wireLogon = BuildWireRequest(KDS_REQUEST_LOGON, &logon, 0);
    // A logon names the program where a watch has its symbol; the password digest and the version
    // are copied over unchanged.
    EXPECT_EQ(wireLogon.GetSymbol(), "QRNKV-S");
    EXPECT_EQ(wireLogon.GetPasswordDigest(), CMD5Checksum::GetMD5OfBuffer(std::string("secret")));
    EXPECT_EQ(wireLogon.GetProgramVersion(), 0x01020304u);
}

TEST(RecordAssemblerTest, AnySplitOfTheStreamGivesTheSameRecords)
{
    // Fifty bars need three records: two full ones of 21 and a last one of 8.
    std::vector<KDSDataRecord> bars(50);
    for (std::size_t i = 0; i < bars.size(); ++i)
        bars[i].close = static_cast<double>(i);
    std::string stream;
    for (const KDSResponse& r : KDSResponse::MakeHistoryAnswer(KDSRequest::DAILYHISTORY, "IBM", bars))
        stream += r.ToBytes();
    // From one byte at a time up to the whole stream at once, so a record may be spread over many
    // pieces and one piece may hold several records or parts of two.
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1126}, std::size_t{1128}, stream.size()}) {
        // A new assembler for each piece size, so bytes held back in one pass cannot hide an error
        // in the next.
        KDSRecordAssembler assembler;
        std::vector<int> counts;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            // The last piece is cut to what remains, since most piece sizes need not divide the
            // stream evenly.
            const std::size_t n = std::min(piece, stream.size() - at);
            assembler.Feed(reinterpret_cast<const std::uint8_t*>(stream.data() + at), n,
                           [&](const KDSResponse& r) { counts.push_back(r.GetHistoryCount()); });
        }
        EXPECT_EQ(counts, (std::vector<int>{21, 21, 8})) << piece;
        // Nothing may be left waiting once the stream ends on a whole record.
        EXPECT_EQ(assembler.Held(), 0u);
    }
}

// A forex quote is dated at the open of the session it falls in: the session
// that opened at 16:00 New York time the day before, for a quote before 16:00.
// Around the open, over midnight, and on the days daylight saving time begins
// (8 March 2026) and ends (1 November 2026).
TEST_F(ResponseDispatchTest, AForexQuoteIsDatedAtTheOpenOfItsSession)
{
    mode = 1;
    auto chart = book.AddChart("EURUSD");
    SetForexSession(*chart);
    // The open itself belongs to the new session: 15:59 on 10 March falls in the session of the
    // 9th, 16:00 in that of the 10th. The clock change days add 03:00 on 8 March, right after the
    // skipped hour, and 01:30 on 1 November, which happens twice that night and belongs to 31
    // October's session both times.
    struct Case {
        COleDateTime at;
        COleDateTime session;
    } cases[] = {
        {{2026, 3, 10, 15, 59, 0}, {2026, 3, 9, 16, 0, 0}},  {{2026, 3, 10, 16, 0, 0}, {2026, 3, 10, 16, 0, 0}},
        {{2026, 3, 10, 0, 0, 0}, {2026, 3, 9, 16, 0, 0}},    {{2026, 3, 10, 23, 59, 0}, {2026, 3, 10, 16, 0, 0}},
        {{2026, 3, 8, 3, 0, 0}, {2026, 3, 7, 16, 0, 0}},     {{2026, 3, 8, 16, 0, 0}, {2026, 3, 8, 16, 0, 0}},
        {{2026, 3, 9, 1, 30, 0}, {2026, 3, 8, 16, 0, 0}},    {{2026, 3, 9, 15, 59, 0}, {2026, 3, 8, 16, 0, 0}},
        {{2026, 11, 1, 1, 30, 0}, {2026, 10, 31, 16, 0, 0}}, {{2026, 11, 1, 16, 0, 0}, {2026, 11, 1, 16, 0, 0}},
        {{2026, 11, 2, 9, 0, 0}, {2026, 11, 1, 16, 0, 0}},   {{2026, 11, 2, 16, 0, 0}, {2026, 11, 2, 16, 0, 0}},
        {{2026, 3, 16, 8, 0, 0}, {2026, 3, 15, 16, 0, 0}},
    };
    for (const Case& k : cases) {
        // The server clock still stands in December 2026 here, so the session must be worked out
        // from the quote's own date and not from the clock.
        dispatcher->Handle(ForexQuote("EURUSD", k.at, 1.25), book);
        EXPECT_EQ(chart->GetQuote().time, k.session) << k.at.Format("%Y-%m-%d %H:%M");
    }
    // A stock's session does not run over midnight: its quote keeps its day.
    mode = 0;
    // At 10:05 a forex quote would go back to 9 March. The stock quote, sent at the same moment,
    // has to stay on the 10th.
    clock = COleDateTime(2026, 3, 10, 10, 5, 0);
    auto stock = book.AddChart("IBM");
    KDSResponse quote = ForexQuote("IBM", clock, 12.5);
    quote.SetType(KDSRequest::QUOTE);
    dispatcher->Handle(quote, book);
    EXPECT_EQ(stock->GetQuote().time.GetDay(), 10);
}

// The first quote of a forex day that opened yesterday at 16:00 updates that
// day's bar; it does not open a bar for the next day (whose session starts at
// 16:00), and the ticks after it join the same bar.
TEST_F(ResponseDispatchTest, AForexQuoteBeforeTheOpenJoinsTheBarOfItsSession)
{
    mode = 1;
    FakeChartHost host;
    // The mode is set both in the fixture, which the dispatcher asks, and in the host's program.
    host.Program().SetAppMode(1);
    FakeChartHost::SetActiveDocument(&host);
    auto chart = book.AddChart("EURUSD");
    SetForexSession(*chart);
    chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
    {
        const auto daily = chart->Daily();
        for (int day : {5, 8, 9}) {  // Thursday, Sunday, Monday
            // Each bar is stamped at the 16:00 open of its session, with a high of 1.21, well
            // below the prices sent later.
            PriceBar bar(2026, 3, day, 16, 0, 0, 1.20, 1.21, 1.19, 1.20, 0, 10000, 0);
            daily->push_back(bar);
        }
    }
    chart->SetDataLoaded(true);
    chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
    ASSERT_EQ(chart->Bars()->size(), 3u);

    clock = COleDateTime(2026, 3, 10, 10, 0, 0);  // Tuesday morning
    // Tuesday 10:00 lies in the session opened on Monday at 16:00, so Monday's bar takes the price
    // and the count stays at three.
    dispatcher->Handle(ForexQuote("EURUSD", clock, 1.30), book);
    KDSResponse watch;
    watch.SetType(KDSRequest::WATCH);
    watch.SetSymbol("EURUSD");
    // The tick has no date, only 10:05, so it too has to be placed in Monday's session.
    KDSDataRecord tick = Bar(0, 0, 0, 10, 5);
    tick.open = tick.high = tick.low = tick.close = 1.31;
    watch.SetWatchRecord(tick);
    dispatcher->Handle(watch, book);
    chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
    {
        const auto heldBars = chart->Bars();
        ASSERT_EQ(heldBars->size(), 3u);
        EXPECT_EQ(heldBars->back().GetDate(), COleDateTime(2026, 3, 9, 16, 0, 0));
        // The quote alone would raise the high to 1.30; going above that takes the tick at 1.31,
        // so both have joined the bar.
        EXPECT_GT(heldBars->back().GetHighValue(), 1.30);
    }

    clock = COleDateTime(2026, 3, 10, 16, 1, 0);  // the next session has opened
    dispatcher->Handle(ForexQuote("EURUSD", clock, 1.32), book);
    chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
    {
        const auto heldBars = chart->Bars();
        ASSERT_EQ(heldBars->size(), 4u);
        // The quote came at 16:01, but its new bar carries the 16:00 open of the session.
        EXPECT_EQ(heldBars->back().GetDate(), COleDateTime(2026, 3, 10, 16, 0, 0));
    }
    FakeChartHost::SetActiveDocument(nullptr);
}

// A time of day sent without its date lands on the day that puts it nearest
// the server clock, also when the clock has just passed midnight.
TEST(NearestMoment, TakesTheDayNearestTheServerClock)
{
    // At 00:00:30 a time of 23:59:59 is 31 seconds back on the day before, but almost a day ahead
    // on the same day, so the day before wins. The other rows cross a year end and a month end. In
    // the last, midnight plus one second is 11:59:59 back from noon and 12:00:01 ahead on the next
    // day, so it stays on the same day.
    struct Case {
        COleDateTime clock;
        int hour, minute, second;
        COleDateTime expected;
    } cases[] = {
        {{2026, 12, 10, 11, 0, 0}, 10, 59, 30, {2026, 12, 10, 10, 59, 30}},
        {{2026, 12, 10, 0, 0, 30}, 23, 59, 59, {2026, 12, 9, 23, 59, 59}},
        {{2026, 12, 31, 23, 59, 50}, 0, 0, 5, {2027, 1, 1, 0, 0, 5}},
        {{2026, 3, 1, 0, 1, 0}, 23, 58, 0, {2026, 2, 28, 23, 58, 0}},
        {{2026, 12, 10, 12, 0, 0}, 0, 0, 1, {2026, 12, 10, 0, 0, 1}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(KDSResponseDispatcher::NearestMoment(k.clock, k.hour, k.minute, k.second), k.expected)
            << k.clock.Format("%Y-%m-%d %H:%M:%S");
}

// Daily bars are stamped at the session open passed from New York time to UTC
// and back; only an open in the hour the clock skips moves (to the hour after).
TEST_F(ResponseDispatchTest, DailyBarsKeepTheSessionOpenExceptInTheSkippedHour)
{
    // One day before the clock change, the day itself and the day after, so a shift that lasted
    // beyond the change would show as well.
    const std::vector<KDSDataRecord> days = {Bar(2026, 3, 6), Bar(2026, 3, 8), Bar(2026, 3, 9)};
    for (int openHour : {2, 9}) {
        // Each open hour has its own chart and symbol in the shared book, so the second history is
        // not added to the first chart.
        auto chart = book.AddChart(openHour == 2 ? "EARLY" : "IBM");
        SecurityInfo info = chart->GetSecurity();
        info.m_marketOpen = COleDateTime(1899, 12, 30, openHour, 30, 0);
        info.m_marketClose = COleDateTime(1899, 12, 30, 16, 0, 0);
        chart->SetSecurity(info);
        dispatcher->Handle(KDSResponse::MakeHistoryAnswer(KDSRequest::DAILYHISTORY, chart->GetSymbolCopy(), days).front(),
                           book);
        const auto daily = chart->Daily();
        ASSERT_EQ(daily->size(), 3u);
        EXPECT_EQ(daily[0].GetDate(), COleDateTime(2026, 3, 6, openHour, 30, 0));
        // At 02:30 on 8 March 2026 New York has no such time, so the bar lands at 03:30. With the
        // 09:30 open the same day is unchanged.
        EXPECT_EQ(daily[1].GetDate(), COleDateTime(2026, 3, 8, openHour == 2 ? 3 : 9, 30, 0));
        EXPECT_EQ(daily[2].GetDate(), COleDateTime(2026, 3, 9, openHour, 30, 0));
    }
}

// What the dispatcher's shortcut rests on: New York's clock never skips a time
// from 04:00 on, so such a time comes back unchanged from UTC.
TEST(NewYorkTime, TimesFromFourInTheMorningComeBackUnchangedFromUtc)
{
    int moved = 0;
    for (int year = 1990; year <= 2040; ++year)
        for (int month : {3, 4, 10, 11})  // the months New York's clock has changed in
            for (int day = 1; day <= 28; ++day)
                for (int hour : {4, 9, 16}) {
                    const COleDateTime t(year, month, day, hour, 0, 0);
                    // Counts the times that moved instead of checking each one, so a fault gives a
                    // single number and not thousands of failures.
                    moved += ConvertUtcToNewYork(ConvertNewYorkToUtc(t)) == t ? 0 : 1;
                }
    EXPECT_EQ(moved, 0);
    // The counter-check: a time inside the skipped hour must not come back the same, which shows
    // that the round trip above can detect a move.
    const COleDateTime skipped(2026, 3, 8, 2, 30, 0);
    EXPECT_NE(ConvertUtcToNewYork(ConvertNewYorkToUtc(skipped)), skipped);
}

} // namespace
