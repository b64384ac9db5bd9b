/*
 * Pins the byte layout of the records exchanged with the data server: the 52-byte bar, the
 * 512-byte request and the 1127-byte response that carries bars, look-up entries or a logon's
 * time. Expected bytes are placed by literal offset and compared with what the record classes
 * write, so a field that moves is noticed even when its setter and getter still agree. Other
 * checks go through the getters, above all for texts that fill their field and for indexes past
 * the end. The last two tests cover the error texts and the client's status and clock.
 */
#include "marketdata/KDSDataRecord.h"
#include "marketdata/KDSRequest.h"
#include "marketdata/KDSResponse.h"
#include "marketdata/QRNWorkerThreads.h"

#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Bytes of a record built by hand from the layout.
class Image {
public:
    // The size is fixed here and every byte starts as zero. The writers below don't check their
    // offsets, so a value must fit within this size.
    explicit Image(std::size_t size) : m_bytes(size, '\0') {}
    // Callers name T themselves, because it sets how many bytes are written: a plain 2008 would be
    // taken as a four-byte int and run over the next 16-bit field.
    template <typename T>
    Image& At(std::size_t offset, T value)
    {
        std::memcpy(m_bytes.data() + offset, &value, sizeof(T));
        return *this;
    }
    // Writes no terminator; the NUL after a text is a zero left by the constructor.
    Image& Text(std::size_t offset, const std::string& text)
    {
        std::memcpy(m_bytes.data() + offset, text.data(), text.size());
        return *this;
    }
    const std::string& Str() const { return m_bytes; }

private:
    std::string m_bytes;
};

// The other prices are derived from the close so that all four differ: 1.25 gives open 0.25, high
// 2.25 and low -0.75, which are exact in binary. Minute and second are left at the zero of a new
// record.
KDSDataRecord Record(int day, double close, int volume, int split = 10000)
{
    KDSDataRecord r;
    r.year = 2008;
    r.month = 3;
    r.day = static_cast<int16_t>(day);
    r.hour = 20;
    r.open = close - 1;
    r.high = close + 1;
    r.low = close - 2;
    r.close = close;
    r.volume = volume;
    r.splitFactor = split;
    return r;
}

} // namespace

TEST(KDSRecords, DataRecordBytesFollowTheLayout)
{
    // The negative volume shows that the sign survives, and the split differs from the helper's
    // default.
    KDSDataRecord r = Record(14, 1.25, -3, 20000);
    r.minute = 31;
    r.second = 59;
    // Six 16-bit fields take 12 bytes, four doubles 32 and two 32-bit integers 8, which makes 52
    // with no padding. The doubles therefore start at 12, which is not a multiple of eight.
    const std::string expected = Image(52)
                                     .At<int16_t>(0, 2008)
                                     .At<int16_t>(2, 3)
                                     .At<int16_t>(4, 14)
                                     .At<int16_t>(6, 20)
                                     .At<int16_t>(8, 31)
                                     .At<int16_t>(10, 59)
                                     .At<double>(12, 0.25)
                                     .At<double>(20, 2.25)
                                     .At<double>(28, -0.75)
                                     .At<double>(36, 1.25)
                                     .At<int32_t>(44, -3)
                                     .At<int32_t>(48, 20000)
                                     .Str();
    // Holds no terminator, so the length is given when a string is made from it.
    char bytes[52];
    r.ToBytes(bytes);
    EXPECT_EQ(std::string(bytes, 52), expected);
    const KDSDataRecord back = KDSDataRecord::FromBytes(expected.data());
    EXPECT_EQ(std::memcmp(&back, &r, 52), 0);
    const KDSDataRecord zero;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&zero), 52), std::string(52, '\0'));
}

TEST(KDSRecords, RequestStartsWithMarkerAndZeros)
{
    KDSRequest r;
    EXPECT_EQ(r.GetMarker(), 1);
    // Apart from the marker, a new request is zero throughout, so a field nobody sets is sent as
    // zero.
    EXPECT_EQ(r.ToBytes(), Image(512).At<int16_t>(0, 1).Str());
    r.SetRequestType(13);
    r.SetSymbol("EURUSD");
    EXPECT_EQ(r.GetInt32(2), 13);
    EXPECT_EQ(r.GetSymbol(), "EURUSD");
}

TEST(KDSRecords, SymbolFieldHoldsThirteenCharactersAndItsNul)
{
    KDSRequest r;
    r.SetSymbol("ABCDEFGHIJKLM");
    EXPECT_EQ(r.GetSymbol(), "ABCDEFGHIJKLM");
    // The symbol starts at 6, so 13 characters end at 18 and the NUL stands at 19.
    EXPECT_EQ(r.Data()[19], 0) << "the NUL of a 13-character symbol";
    r.SetSymbol("ABCDEFGHIJKLMN");
    EXPECT_EQ(r.GetSymbol(), "ABCDEFGHIJKLM") << "a 14-character symbol is cut";
    r.SetSymbol("XY");
    // The field held 13 characters before, so a setter that copied only "XY" and a NUL would leave
    // the old letters behind them.
    EXPECT_EQ(r.ToBytes().substr(6, 14), std::string("XY") + std::string(12, '\0')) << "no old characters remain";
    EXPECT_EQ(r.Data()[20], 0) << "the exchange code stays zero";
}

TEST(KDSRecords, FirstStocksDailyRequestIsTheLaidOutRecord)
{
    KDSRequest r;
    r.SetRequestType(KDSRequest::DAILYHISTORY);
    r.SetSymbol("GOOG");
    r.SetDate(2008, 3, 14);
    r.SetDays(-1);
    const std::string expected = Image(512)
                                     .At<int16_t>(0, 1)
                                     .At<int32_t>(2, 3)
                                     .Text(6, "GOOG")
                                     .At<int16_t>(22, 2008)
                                     .At<int16_t>(24, 3)
                                     .At<int16_t>(26, 14)
                                     .At<int32_t>(28, -1)
                                     .Str();
    EXPECT_EQ(r.ToBytes(), expected);

    KDSRequest fx;
    fx.SetRequestType(KDSRequest::INTRAHISTORY_FX);
    fx.SetSymbol("EURUSD");
    fx.SetDate(2008, 3, 8);
    // The hour and minute take offsets 28 and 30, the same four bytes that hold the count of days
    // in the stock's daily request above. A request may set one or the other, as its type demands.
    fx.SetHourMinute(14, 5);
    EXPECT_EQ(fx.ToBytes(), Image(512)
                                .At<int16_t>(0, 1)
                                .At<int32_t>(2, 14)
                                .Text(6, "EURUSD")
                                .At<int16_t>(22, 2008)
                                .At<int16_t>(24, 3)
                                .At<int16_t>(26, 8)
                                .At<int16_t>(28, 14)
                                .At<int16_t>(30, 5)
                                .Str());
}

TEST(KDSRecords, LogonRequestCarriesNameDigestAndVersion)
{
    KDSRequest r;
    r.SetRequestType(KDSRequest::LOGON);
    r.SetSymbol("QRNKV-FX");
    r.SetUserName("trader7");
    r.SetPasswordDigest("5eb65d433a752f20d1da4eb86c784c8a");
    r.SetProgramVersion(0x01020304);
    // No type is placed at offset 2 because the logon type is zero. The digest's 32 characters
    // fill 150 to 181 and the version follows at 182, so the digest has no terminator and must be
    // read by its length.
    const std::string expected = Image(512)
                                     .At<int16_t>(0, 1)
                                     .Text(6, "QRNKV-FX")
                                     .Text(22, "trader7")
                                     .Text(150, "5eb65d433a752f20d1da4eb86c784c8a")
                                     .At<uint32_t>(182, 0x01020304)
                                     .Str();
    EXPECT_EQ(r.ToBytes(), expected);
    EXPECT_EQ(r.GetPasswordDigest(), "5eb65d433a752f20d1da4eb86c784c8a");
    EXPECT_EQ(r.GetUserName(), "trader7");
    // The name field runs from 22 to 149, so 127 characters fit before the NUL; the digest begins
    // at the very next byte.
    r.SetUserName(std::string(300, 'u'));
    EXPECT_EQ(r.GetUserName().size(), 127u);
    EXPECT_EQ(r.Data()[149], 0) << "a long name keeps its NUL and leaves the digest alone";
    EXPECT_EQ(r.GetPasswordDigest(), "5eb65d433a752f20d1da4eb86c784c8a");
}

TEST(KDSRecords, ResponseHeaderAndBoundedTexts)
{
    KDSResponse r;
    EXPECT_EQ(r.ToBytes(), Image(1127).At<int16_t>(0, 1).Str());
    r.SetType(KDSRequest::SYMBOLSPEC);
    r.SetError(KDS_ERROR_NOT_FOUND);
    r.SetSymbol("IBM");
    // A response has its error at 6, so its symbol starts at 10 and not at 6 as in a request.
    EXPECT_EQ(r.ToBytes().substr(0, 26), Image(26).At<int16_t>(0, 1).At<int32_t>(2, 7).At<int32_t>(6, 404).Text(10, "IBM").Str());

    // A peer that fills the symbol and the name without terminators.
    std::memset(r.Data() + KDSResponse::kSymbolAt, 'S', 16);
    std::memset(r.Data() + KDSResponse::kSpecNameAt, 'N', 80);
    // A non-zero byte in another field, so that a read of the name that ran on into it would
    // return more than the 80 letters.
    r.Data()[KDSResponse::kSpecCusipAt] = 'C';
    EXPECT_EQ(r.GetSymbol(), std::string(16, 'S'));
    EXPECT_EQ(r.GetText(KDSResponse::kSpecNameAt, KDSResponse::kSpecNameWidth), std::string(80, 'N'));
}

TEST(KDSRecords, HistoryAnswerOfFiftyBarsComesInThreeRecords)
{
    std::vector<KDSDataRecord> bars;
    for (int i = 0; i < 50; ++i)
        bars.push_back(Record(1 + i % 28, 100 + i, 1000 * i));
    // A record holds 21 bars, so 50 bars are split as 21, 21 and 8. Each record repeats the total
    // of 50 beside its own count.
    const auto answer = KDSResponse::MakeHistoryAnswer(KDSRequest::DAILYHISTORY_FX, "EURUSD", bars);
    ASSERT_EQ(answer.size(), 3u);
    const int counts[] = {21, 21, 8};
    // Runs on across the records, so the bars must come back in their order with none lost or
    // repeated where one record ends and the next begins.
    int next = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(answer[i].GetType(), 13);
        EXPECT_EQ(answer[i].GetSymbol(), "EURUSD");
        EXPECT_EQ(answer[i].GetHistoryTotal(), 50);
        EXPECT_EQ(answer[i].GetHistoryCount(), counts[i]);
        EXPECT_EQ(answer[i].GetHistoryMore(), i < 2);
        for (int k = 0; k < counts[i]; ++k, ++next) {
            const KDSDataRecord got = answer[i].GetHistoryRecord(k);
            EXPECT_EQ(std::memcmp(&got, &bars[next], 52), 0) << next;
        }
    }
    // Record 1 of the first answer lies at 34 + 52.
    const double close1 = bars[1].close;
    // The header takes 34 bytes, a bar 52, and the close lies 36 into its bar, so this reads
    // offset 122.
    EXPECT_EQ(answer[0].Get<double>(34 + 52 + 36), close1);
    // The 21 bars end at 34 + 21 * 52 = 1126, so the flag for more records is the last byte of the
    // 1127.
    EXPECT_EQ(answer[0].Data()[1126], 1);
    EXPECT_EQ(answer[2].Data()[1126], 0);
    // The last record holds bars 0 to 7, so 8 is the first unused place.
    const int16_t unusedYear = answer[2].GetHistoryRecord(8).year;
    const int16_t beyondYear = answer[2].GetHistoryRecord(21).year;
    EXPECT_EQ(unusedYear, 0) << "unused records are zero";
    EXPECT_EQ(beyondYear, 0) << "no record beyond the 21";

    // A history without bars still makes one record, so the asker gets an answer with a count of
    // zero instead of silence.
    const auto empty = KDSResponse::MakeHistoryAnswer(KDSRequest::DAILYHISTORY, "IBM", {});
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].GetHistoryCount(), 0);
    EXPECT_EQ(empty[0].GetHistoryTotal(), 0);
    EXPECT_FALSE(empty[0].GetHistoryMore());
}

TEST(KDSRecords, LogonLookupWatchAndQuotePayloads)
{
    KDSResponse logon;
    const int time[6] = {2008, 3, 14, 9, 31, 5};
    logon.SetServerTime(time);
    int read[6] = {};
    logon.GetServerTime(read);
    EXPECT_EQ(std::vector<int>(read, read + 6), std::vector<int>(time, time + 6));
    // The six parts of the time are 16-bit values from 1020 on, so the seconds, the sixth, lie at
    // 1030.
    EXPECT_EQ(logon.Get<int16_t>(1020), 2008);
    EXPECT_EQ(logon.Get<int16_t>(1030), 5);

    KDSResponse lookup;
    // The count is put by itself and doesn't follow from the entries: it says 2 while places 0 and
    // 9 are filled.
    lookup.Put<int32_t>(KDSResponse::kLookupCountAt, 2);
    lookup.SetLookupEntry(0, "ABC ALPHA BETA CORP (T)");
    lookup.SetLookupEntry(9, "LAST ENTRY (N)");
    EXPECT_EQ(lookup.GetLookupCount(), 2);
    EXPECT_EQ(lookup.GetLookupEntry(0), "ABC ALPHA BETA CORP (T)");
    EXPECT_EQ(lookup.ToBytes().substr(31, 3), "ABC");
    // Entries are 81 bytes apart from offset 30, with the text starting one byte in, so the tenth
    // begins at 30 + 729 + 1 = 760.
    EXPECT_EQ(lookup.ToBytes().substr(30 + 9 * 81 + 1, 4), "LAST");
    // Places run from 0 to 9; an index past them gives an empty text.
    EXPECT_EQ(lookup.GetLookupEntry(10), "");

    KDSResponse watch;
    KDSDataRecord bar = Record(0, 1.5, 7);
    bar.hour = 10;
    bar.minute = 5;
    watch.SetWatchRecord(bar);
    // The bar starts at 26 in the response, so its hour, 6 bytes in, is at 32. In the same way the
    // close is at 26 + 36 = 62 and the volume at 26 + 44 = 70.
    EXPECT_EQ(watch.Get<int16_t>(32), 10);
    EXPECT_EQ(watch.Get<int16_t>(34), 5);
    EXPECT_EQ(watch.Get<double>(62), 1.5);
    EXPECT_EQ(watch.Get<int32_t>(70), 7);
    const double close = watch.GetWatchRecord().close;
    EXPECT_EQ(close, 1.5);
}

TEST(KDSRecords, ErrorTexts)
{
    // Code 6 has an empty text of its own, unlike 8 and -1, which get the text for unknown codes.
    const struct {
        int code;
        const char* text;
    } cases[] = {{0, "(Error: OK) "},          {1, "(Error: Try Later) "},
                 {2, "(Error: Disabled) "},    {3, "(Error: Not Logged In) "},
                 {4, "(Error: Not Authorized) "}, {5, "(Error: Reset) "},
                 {6, ""},                      {7, "(Error: Duplicate User) "},
                 {404, "(Error: Not Found) "}, {500, "(Error: Internal Server Error) "},
                 {8, "(Error: Unknown) "},     {-1, "(Error: Unknown) "}};
    for (const auto& c : cases)
        EXPECT_STREQ(KDSErrorText(c.code), c.text) << c.code;
}

TEST(KDSRecords, ServerStatusAndClock)
{
    QRNWorkerThreads client;
    EXPECT_FALSE(client.IsLoggedOn());
    // The update status counts as logged on too, so callers should ask IsLoggedOn and not compare
    // with a single status.
    client.SetStatus(KDS_STATUS_LOGGED_ON_UPDATE);
    EXPECT_TRUE(client.IsLoggedOn());
    client.SetServerTime(COleDateTime(2008, 3, 14, 9, 31, 0));
    EXPECT_EQ(client.GetServerTime().GetMinute(), 31);
}
