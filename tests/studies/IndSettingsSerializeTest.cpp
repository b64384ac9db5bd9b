#include "studies/IndSettings.h"
#include "studies/IndSettingsTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/core/Archive.h"
#include "tests/studies/IndTestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr unsigned char kBookVersion = 38;

Bytes Store(CP_IndSettings& ind, unsigned char version = kBookVersion)
{
    Bytes bytes;
    CArchive ar(bytes, CArchive::store);
    EXPECT_TRUE(ind.Serialize(ar, version));
    return bytes;
}

// Little-endian pieces of a hand-built block.
struct BlockBuilder {
    Bytes bytes;
    BlockBuilder& Int(std::int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    BlockBuilder& Byte(std::uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    BlockBuilder& Double(double v)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
        return *this;
    }
    BlockBuilder& Pen(int style, int width, COLORREF colour)
    {
        return Int(style).Int(width).Int(width).Int(static_cast<std::int32_t>(colour));
    }
};

// Gives every field of a kind a value unlike its factory value (periods stay
// inside their range, bools stay 0 or 1).
void Scramble(IndSettingsFields& s, int kind)
{
    int n = 0;
    for (const IndField& f : GetIndFields(kind)) {
        ++n;
        void* p = IndFieldAddress(s, f);
        switch (f.type) {
        case IndFieldType::Int: *static_cast<std::int32_t*>(p) = 300 + n; break;
        case IndFieldType::Bool: *static_cast<bool*>(p) = !*static_cast<bool*>(p); break;
        case IndFieldType::Bool4:
            for (int i = 0; i < 4; ++i)
                static_cast<bool*>(p)[i] = !static_cast<bool*>(p)[i];
            break;
        case IndFieldType::Pen:
        case IndFieldType::Pen4: {
            const int count = f.type == IndFieldType::Pen ? 1 : 4;
            for (int i = 0; i < count; ++i)
                static_cast<LOGPEN*>(p)[i] = LOGPEN{PS_DOT, {2, 2}, RGB(n, i, 7)};
            break;
        }
        case IndFieldType::Color: *static_cast<COLORREF*>(p) = RGB(n, 9, 9); break;
        case IndFieldType::Double4:
            for (int i = 0; i < 4; ++i)
                static_cast<double*>(p)[i] = n * 1.25 - i;
            break;
        case IndFieldType::Int4:
            for (int i = 0; i < 4; ++i)
                static_cast<std::int32_t*>(p)[i] = n + i;
            break;
        case IndFieldType::LegacyByte: break;
        default: ADD_FAILURE() << f.key << ": no study setting has this type"; break;
        }
    }
}

bool FieldEqual(const IndSettingsFields& a, const IndSettingsFields& b, const IndField& f)
{
    return std::memcmp(IndFieldAddress(a, f), IndFieldAddress(b, f), IndFieldBytes(f.type)) == 0;
}

class IndSerializeTest : public ::testing::Test {
protected:
    qrn::test::ScopedSettingsFolder m_settings;
};

TEST_F(IndSerializeTest, EachKindsBlockHasTheSizeOfItsFieldList)
{
    // Bytes with the 4-byte kind, kinds 0 to 26.
    const std::size_t expected[kStudyKindCount] = {144, 165, 161, 164, 172, 184, 125, 204, 198, 132, 173, 176, 172, 136,
                                                   136, 140, 136, 140, 156, 160, 172, 140, 161, 64, 36, 46, 4};
    for (int kind = 0; kind < kStudyKindCount; ++kind) {
        CP_IndSettings ind;
        ind.m_studyId = kind;
        EXPECT_EQ(Store(ind).size(), expected[kind]) << "kind " << kind;
        EXPECT_EQ(IndBlockBytes(kind, kBookVersion) + 4, expected[kind]) << "kind " << kind;
    }
}

TEST_F(IndSerializeTest, OlderBooksHoldShorterBlocks)
{
    EXPECT_EQ(IndBlockBytes(STUDY_CCI, 17), 157u - 9u);
    EXPECT_EQ(IndBlockBytes(STUDY_CCI, 18), 157u);
    EXPECT_EQ(IndBlockBytes(STUDY_DMI, 2), 168u - 4u + 1u);
    EXPECT_EQ(IndBlockBytes(STUDY_DMI, 3), 168u);
    EXPECT_EQ(IndBlockBytes(STUDY_KST, 4), 200u - 32u);
    EXPECT_EQ(IndBlockBytes(STUDY_MACD, 26), 194u - 1u);
    EXPECT_EQ(IndBlockBytes(STUDY_RBN, 29), 0u);
    EXPECT_EQ(IndBlockBytes(STUDY_RBN, 30), 42u);
}

TEST_F(IndSerializeTest, RsiBlockIsItsRawFieldsInOrder)
{
    CP_IndSettings ind;
    ind.m_studyId = STUDY_RSI;
    const COLORREF blue = RGB(65, 105, 225);
    BlockBuilder b;
    b.Int(16).Int(14).Int(0).Pen(0, 1, RGB(255, 182, 193));
    b.Byte(1).Byte(1).Byte(0).Byte(0);
    for (int i = 0; i < 4; ++i)
        b.Pen(0, 1, blue);
    b.Double(70).Double(30).Double(0).Double(0);
    b.Int(1).Int(static_cast<std::int32_t>(RGB(255, 182, 193)));
    EXPECT_EQ(Store(ind), b.bytes);
}

TEST_F(IndSerializeTest, EveryKindRoundTripsAtTheCurrentVersion)
{
    for (int kind = 0; kind < kStudyKindCount; ++kind) {
        CP_IndSettings written;
        written.m_studyId = kind;
        Scramble(written.m_settings, kind);
        const Bytes bytes = Store(written);

        CP_IndSettings read;
        const IndSettingsFields before = read.m_settings;
        CArchive ar(bytes.data(), bytes.size());
        ASSERT_TRUE(read.Serialize(ar, kBookVersion)) << "kind " << kind;
        EXPECT_EQ(ar.BytesLeft(), 0u);
        EXPECT_EQ(read.m_studyId, kind);
        for (const IndField& f : GetIndFields(kind)) {
            if (f.type == IndFieldType::LegacyByte)
                continue;
            // Block fields come from the book; the rest keep the reader's values.
            const IndSettingsFields& source = f.InBook() ? written.m_settings : before;
            EXPECT_TRUE(FieldEqual(read.m_settings, source, f)) << f.key;
        }
        for (int other = 0; other < 26; ++other) {
            if (other != kind) {
                EXPECT_TRUE(IndSettingsEqual(read.m_settings, before, other)) << "kind " << other;
            }
        }
    }
}

TEST_F(IndSerializeTest, CmfPeriodIsNotInTheBook)
{
    CP_IndSettings written;
    written.m_studyId = STUDY_CMF;
    written.m_settings.VAL_INDICATOR_PERIOD_CMF = 40;
    const Bytes bytes = Store(written);

    CP_IndSettings read;
    read.m_settings.VAL_INDICATOR_PERIOD_CMF = 9; // say, the user's saved default
    CArchive ar(bytes.data(), bytes.size());
    ASSERT_TRUE(read.Serialize(ar, kBookVersion));
    EXPECT_EQ(read.m_settings.VAL_INDICATOR_PERIOD_CMF, 9);
}

TEST_F(IndSerializeTest, VersionTwoDirectionalMovementBlock)
{
    const COLORREF c = RGB(1, 2, 3);
    BlockBuilder b;
    b.Int(STUDY_DMI).Int(20).Pen(0, 1, c).Pen(0, 1, c).Pen(0, 1, c);
    b.Byte(0xEE); // the spare byte of old books
    b.Byte(1).Byte(0).Byte(1).Byte(0);
    b.Byte(1).Byte(0).Byte(0).Byte(1);
    for (int i = 0; i < 4; ++i)
        b.Pen(0, 1, c);
    b.Double(31).Double(0).Double(0).Double(0);
    b.Int(2).Int(static_cast<std::int32_t>(c));
    b.Int(0x12345678); // whatever follows the block

    CP_IndSettings ind;
    CArchive ar(b.bytes.data(), b.bytes.size());
    ASSERT_TRUE(ind.Serialize(ar, 2));
    const IndSettingsFields& s = ind.m_settings;
    EXPECT_EQ(s.VAL_INDICATOR_PERIOD_DMI, 20);
    EXPECT_EQ(s.VAL_INDICATOR_PERIOD_DMIADX, 20);
    EXPECT_TRUE(s.BOOL_INDICATOR_RELATIVE_DMI);
    EXPECT_FALSE(s.BOOL_INDICATOR_TREND_DMI);
    EXPECT_TRUE(s.BOOL_INDICATOR_XPT_DMI);
    EXPECT_FALSE(s.BOOL_INDICATOR_TURNPT_DMI);
    EXPECT_TRUE(s.VAL_INDICATOR_SHOW_THRESH_DMI[3]);
    EXPECT_EQ(s.VAL_INDICATOR_THRESH_DMI[0], 31.0);
    EXPECT_EQ(s.VAL_INDICATOR_SHOW_ARROWS_DMI, 2);
    std::int32_t next = 0;
    ar >> next;
    EXPECT_EQ(next, 0x12345678);
}

TEST_F(IndSerializeTest, VersionTwentyNineRibbonBlockReadsNothing)
{
    BlockBuilder b;
    b.Int(STUDY_RBN).Int(STUDY_RSI);
    CP_IndSettings ind;
    const IndSettingsFields before = ind.m_settings;
    CArchive ar(b.bytes.data(), b.bytes.size());
    ASSERT_TRUE(ind.Serialize(ar, 29));
    EXPECT_EQ(ind.m_studyId, STUDY_RBN);
    EXPECT_EQ(ar.BytesLeft(), 4u); // the next study's kind follows at once
    EXPECT_TRUE(IndSettingsEqual(ind.m_settings, before, -1));
}

TEST_F(IndSerializeTest, OldBooksLeaveTheFieldsTheyLackAlone)
{
    struct Case {
        int kind;
        unsigned char version;
        const char* absentKey;
    };
    for (const Case c : {Case{STUDY_CCI, 17, "COLOR_INDICATOR_WCCI_Down"}, Case{STUDY_KST, 4, "LOGPEN_INDICATOR_KST_TRIG"},
                         Case{STUDY_MACD, 26, "BOOL_COLOR_MOVEMENT_MACD"}}) {
        CP_IndSettings written;
        written.m_studyId = c.kind;
        Scramble(written.m_settings, c.kind);
        const Bytes bytes = Store(written, c.version);
        EXPECT_EQ(bytes.size(), 4 + IndBlockBytes(c.kind, c.version));

        CP_IndSettings read;
        const IndSettingsFields before = read.m_settings;
        CArchive ar(bytes.data(), bytes.size());
        ASSERT_TRUE(read.Serialize(ar, c.version));
        EXPECT_EQ(ar.BytesLeft(), 0u);
        for (const IndField& f : GetIndFields(c.kind)) {
            if (f.key == std::string(c.absentKey)) {
                EXPECT_TRUE(FieldEqual(read.m_settings, before, f)) << f.key;
            } else if (f.InBookOfVersion(c.version)) {
                EXPECT_TRUE(FieldEqual(read.m_settings, written.m_settings, f)) << f.key;
            }
        }
    }
}

TEST_F(IndSerializeTest, ABlockCutShortFailsAndChangesNothing)
{
    CP_IndSettings written;
    written.m_studyId = STUDY_RSI;
    Scramble(written.m_settings, STUDY_RSI);
    const Bytes bytes = Store(written);
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        CP_IndSettings read;
        read.m_studyId = STUDY_VOL;
        const IndSettingsFields before = read.m_settings;
        CArchive ar(bytes.data(), length);
        EXPECT_FALSE(read.Serialize(ar, kBookVersion)) << "length " << length;
        EXPECT_EQ(read.m_studyId, STUDY_VOL);
        EXPECT_TRUE(IndSettingsEqual(read.m_settings, before, -1)) << "length " << length;
    }
}

TEST_F(IndSerializeTest, AKindOutsideTheTableFails)
{
    for (std::int32_t kind : {27, -1, 1000, INT32_MIN}) {
        BlockBuilder b;
        b.Int(kind);
        b.bytes.resize(400, 0);
        CP_IndSettings ind;
        ind.m_studyId = STUDY_VOL;
        CArchive ar(b.bytes.data(), b.bytes.size());
        EXPECT_FALSE(ind.Serialize(ar, kBookVersion)) << kind;
        EXPECT_EQ(ind.m_studyId, STUDY_VOL);
    }
}

TEST_F(IndSerializeTest, StoringAnInstanceWithoutAKindWritesNothing)
{
    CP_IndSettings ind; // the creator never set the kind
    Bytes bytes;
    CArchive ar(bytes, CArchive::store);
    EXPECT_FALSE(ind.Serialize(ar, kBookVersion));
    EXPECT_TRUE(bytes.empty());
}

TEST_F(IndSerializeTest, DamagedPeriodsAreHeldToTheirRange)
{
    CP_IndSettings written;
    written.m_studyId = STUDY_GTR;
    written.m_settings.VAL_INDICATOR_GTR_PERIOD_JAWS = 0;
    written.m_settings.VAL_INDICATOR_GTR_PERIOD_TEETH = -5;
    written.m_settings.VAL_INDICATOR_GTR_PERIOD_LIPS = INT32_MAX;
    written.m_settings.VAL_INDICATOR_GTR_OFFSET_JAWS = -3;
    written.m_settings.VAL_INDICATOR_GTR_OFFSET_TEETH = 0;
    const Bytes bytes = Store(written);

    CP_IndSettings read;
    CArchive ar(bytes.data(), bytes.size());
    ASSERT_TRUE(read.Serialize(ar, kBookVersion));
    EXPECT_EQ(read.m_settings.VAL_INDICATOR_GTR_PERIOD_JAWS, 1);
    EXPECT_EQ(read.m_settings.VAL_INDICATOR_GTR_PERIOD_TEETH, 1);
    EXPECT_EQ(read.m_settings.VAL_INDICATOR_GTR_PERIOD_LIPS, kMaxStudyPeriod);
    EXPECT_EQ(read.m_settings.VAL_INDICATOR_GTR_OFFSET_JAWS, 0);
    EXPECT_EQ(read.m_settings.VAL_INDICATOR_GTR_OFFSET_TEETH, 0);
}

TEST_F(IndSerializeTest, ThresholdsThatAreNotFiniteTakeTheirFactoryValues)
{
    CP_IndSettings written;
    written.m_studyId = STUDY_RSI;
    written.m_settings.VAL_INDICATOR_THRESH_RSI[0] = std::numeric_limits<double>::quiet_NaN();
    written.m_settings.VAL_INDICATOR_THRESH_RSI[1] = -std::numeric_limits<double>::infinity();
    written.m_settings.VAL_INDICATOR_THRESH_RSI[2] = 55.5;
    written.m_settings.VAL_INDICATOR_THRESH_RSI[3] = std::numeric_limits<double>::infinity();
    const Bytes bytes = Store(written);

    CP_IndSettings read;
    CArchive ar(bytes.data(), bytes.size());
    ASSERT_TRUE(read.Serialize(ar, kBookVersion));
    const double* levels = read.m_settings.VAL_INDICATOR_THRESH_RSI;
    EXPECT_EQ(levels[0], 70.0);
    EXPECT_EQ(levels[1], 30.0);
    EXPECT_EQ(levels[2], 55.5) << "a finite level is kept";
    EXPECT_EQ(levels[3], 0.0);
}

TEST_F(IndSerializeTest, ABoolByteOtherThanOneReadsAsTrue)
{
    BlockBuilder b;
    b.Int(STUDY_RBN).Int(5).Int(10).Byte(7).Pen(0, 1, 0).Pen(0, 1, 0).Byte(0);
    CP_IndSettings ind;
    CArchive ar(b.bytes.data(), b.bytes.size());
    ASSERT_TRUE(ind.Serialize(ar, kBookVersion));
    EXPECT_TRUE(ind.m_settings.BOOL_INDICATOR_RBN_ARITH_OR_GEO);
    EXPECT_FALSE(ind.m_settings.BOOL_INDICATOR_RBN_SCALED);
    const Bytes again = Store(ind);
    EXPECT_EQ(again[12], 1);
}

} // namespace
