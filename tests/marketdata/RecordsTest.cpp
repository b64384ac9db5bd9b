#include "marketdata/KDSDataRecord.h"
#include "marketdata/KDSRequest.h"
#include "marketdata/QRNWorkerThreads.h"

#include <cstddef>
#include <gtest/gtest.h>

TEST(KDSRecords, DataRecordLayout)
{
    EXPECT_EQ(sizeof(KDSDataRecord), 52u);
    EXPECT_EQ(offsetof(KDSDataRecord, open), 12u);
    EXPECT_EQ(offsetof(KDSDataRecord, close), 36u);
    EXPECT_EQ(offsetof(KDSDataRecord, volume), 44u);
    EXPECT_EQ(offsetof(KDSDataRecord, openInterest), 48u);
}

TEST(KDSRecords, RequestStartsWithMarkerAndZeros)
{
    KDSRequest r;
    EXPECT_EQ(r.GetInt16(0), 1);
    for (size_t i = 2; i < KDSRequest::kSize; ++i)
        ASSERT_EQ(r.Data()[i], 0) << i;
    r.SetRequestType(13);
    r.SetSymbol("EURUSD");
    EXPECT_EQ(r.GetInt32(2), 13);
    EXPECT_EQ(r.GetSymbol(), "EURUSD");
    r.SetSymbol("ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(r.GetSymbol(), "ABCDEFGHIJKLMN");
    EXPECT_EQ(r.Data()[20], 0) << "the field after the symbol is untouched";
}

TEST(KDSRecords, ServerStatusAndClock)
{
    QRNWorkerThreads client;
    EXPECT_FALSE(client.IsLoggedOn());
    client.SetStatus(KDS_STATUS_LOGGED_ON_UPDATE);
    EXPECT_TRUE(client.IsLoggedOn());
    client.SetServerTime(COleDateTime(2008, 3, 14, 9, 31, 0));
    EXPECT_EQ(client.GetServerTime().GetMinute(), 31);
}
