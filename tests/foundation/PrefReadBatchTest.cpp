// Batches of preference reads: repeated reads are answered from memory until a
// write on the thread or the end of the batch.
#include "SettingsFolder.h"

#include "foundation/DataFolder.h"
#include "foundation/PreferenceStore.h"

#include <gtest/gtest.h>

using qrn::test::SettingsFolder;

namespace {

class PrefReadBatchTest : public ::testing::Test {
protected:
    // Changes the stored value behind the store's back, as another program would.
    static void StoreOutside(int value)
    {
        qrn::test::WriteFileBytes(GetIniFilePath(),
                                  "[INTS]\n" + EncodePrefKey("VAL_BATCHED") + "=" + std::to_string(value) + "\n");
    }
    static int Read(int start = 0)
    {
        int value = start;
        GetPref("VAL_BATCHED", &value, sizeof value, PREF_INT, 1);
        return value;
    }

    SettingsFolder m_settings;
};

TEST_F(PrefReadBatchTest, RepeatedReadsComeFromMemoryUntilTheBatchEnds)
{
    StoreOutside(5);
    {
        const PrefReadBatch batch;
        EXPECT_EQ(Read(), 5);
        StoreOutside(9);
        EXPECT_EQ(Read(), 5);
        {
            const PrefReadBatch inner;
            EXPECT_EQ(Read(), 5);
        }
        EXPECT_EQ(Read(), 5);  // the outer batch still remembers
    }
    EXPECT_EQ(Read(), 9);
}

TEST_F(PrefReadBatchTest, AWriteInTheBatchIsSeenByTheNextRead)
{
    const PrefReadBatch batch;
    EXPECT_EQ(Read(), 0);
    int value = 12;
    ASSERT_EQ(SetPref("VAL_BATCHED", &value, sizeof value, PREF_INT, 1), 1);
    EXPECT_EQ(Read(), 12);
    StoreOutside(3);
    EXPECT_EQ(Read(), 12);
    SetPrefString("STRING_BATCHED", "y");  // any write forgets
    EXPECT_EQ(Read(), 3);
}

TEST_F(PrefReadBatchTest, AnAbsentKeyGivesBackEachStartingValue)
{
    const PrefReadBatch batch;
    EXPECT_EQ(Read(4), 4);
    EXPECT_EQ(Read(7), 7);
    EXPECT_EQ(Read(4), 4);
    int refused = 1;
    EXPECT_EQ(GetPref("VAL_BATCHED", &refused, sizeof refused, 12, 1), 0);  // no such type code
    EXPECT_EQ(refused, 1);
}

} // namespace
