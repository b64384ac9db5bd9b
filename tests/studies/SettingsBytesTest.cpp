// The files the settings write, byte for byte: a preferences block, a study
// block of every kind at several book versions, and the settings file after
// saving both. Each is pinned by its digest, and reading it back and writing
// again gives the same bytes.
#include "foundation/MD5Checksum.h"
#include "foundation/PreferenceStore.h"
#include "studies/IndSettings.h"
#include "studies/IndSettingsTable.h"
#include "tests/studies/ChartPrefsTestSupport.h"

#include <fstream>
#include <iterator>
#include <sstream>

using namespace chartprefs_test;

namespace {

using SettingsBytes = ChartPrefsTest;

// Binary mode keeps line ends as they are on disk, which the digest depends on. A file that cannot
// be opened gives an empty string, so callers check for that first.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Digest(const std::vector<std::uint8_t>& bytes)
{
    return CMD5Checksum::GetMD5OfBuffer(bytes.data(), bytes.size());
}

// Every field of the studies away from its factory value, in ranges the
// settings file keeps exactly.
void FillStudies(IndSettingsFields& s)
{
    // The count runs on across kinds, so a field's value depends on its place in the tables.
    // Adding or moving a row changes the values after it, and with them the pinned digests.
    int n = 0;
    for (int kind = 0; kind < 26; ++kind) {
        for (const IndField& f : GetIndFields(kind)) {
            ++n;
            void* p = IndFieldAddress(s, f);
            // Integers land in 2 to 51, so none is zero.
            if (f.type == IndFieldType::Int) {
                *static_cast<std::int32_t*>(p) = 2 + n % 50;
            } else if (f.type == IndFieldType::Bool) {
                *static_cast<bool*>(p) = n % 3 == 0;
            } else if (f.type == IndFieldType::Bool4) {
                // Neighbouring flags always differ: an odd n gives false, true, false, true.
                for (int i = 0; i < 4; ++i) static_cast<bool*>(p)[i] = (n + i) % 2 == 0;
            } else if (f.type == IndFieldType::Pen || f.type == IndFieldType::Pen4) {
                // One loop serves both pen types. For n = 7, pen 2 gets style 4, width 3 and the
                // colour RGB(7, 2, 7).
                const int count = f.type == IndFieldType::Pen ? 1 : 4;
                for (int i = 0; i < count; ++i)
                    static_cast<LOGPEN*>(p)[i] = LOGPEN{static_cast<UINT>((n + i) % 5), {1 + i, 1}, RGB(n % 256, i, 7)};
            } else if (f.type == IndFieldType::Color) {
                *static_cast<COLORREF*>(p) = RGB(n % 256, 3, 200);
            } else if (f.type == IndFieldType::Double4) {
                // Quarter steps are exact in binary: n = 3 gives 0.75, -0.25, -1.25 and -2.25.
                for (int i = 0; i < 4; ++i) static_cast<double*>(p)[i] = n * 0.25 - i;
            } else if (f.type == IndFieldType::Int4) {
                // These hold only 0 or 1, alternating: n = 4 gives 0, 1, 0, 1.
                for (int i = 0; i < 4; ++i) static_cast<std::int32_t*>(p)[i] = (n + i) % 2;
            }
        }
    }
}

// Appends the blocks of all 26 kinds to one archive with nothing between them, so a reader must
// take them in the same order and at the same version. Each kind gets the same settings; only the
// study id differs.
std::vector<std::uint8_t> StudyBlocks(const IndSettingsFields& settings, unsigned char version)
{
    std::vector<std::uint8_t> bytes;
    CArchive archive(bytes, CArchive::store);
    for (int kind = 0; kind < 26; ++kind) {
        CP_IndSettings ind;
        ind.m_settings = settings;
        ind.m_studyId = kind;
        ind.Serialize(archive, version);
    }
    return bytes;
}

TEST_F(SettingsBytes, PreferencesBlockIsPinnedAndRoundTripsExactly)
{
    ChartPreferences factory;
    const std::vector<std::uint8_t> factoryBlock = WriteBlock(factory);
    ChartPreferences filled;
    FillDistinct(filled, 23);
    const std::vector<std::uint8_t> filledBlock = WriteBlock(filled);
    EXPECT_EQ(Digest(factoryBlock), "5e4873e0275a766044aba1b392c0a0ad");
    EXPECT_EQ(Digest(filledBlock), "f10a46c2c9799a08b9bd352ff9c4074d");
    // The block of version 39 and before, then the Keltner show flag.
    const auto upTo39 = [](const std::vector<std::uint8_t>& block) {
        // The flag is the block's last byte, so cutting one byte leaves the older layout. This
        // holds only while nothing is written after it.
        return std::vector<std::uint8_t>(block.begin(), block.end() - 1);
    };
    EXPECT_EQ(Digest(upTo39(factoryBlock)), "3d4ff1bfff7a987891c3f2a399bec35c");
    EXPECT_EQ(Digest(upTo39(filledBlock)), "1b14d0bc94959326bc35c2228895ca18");

    ChartPreferences read;
    // Reading into a new object means a field the reader missed would write back its default, not
    // the filled value.
    ASSERT_TRUE(ReadBlock(read, filledBlock, chartprefs::kBookVersion));
    EXPECT_EQ(WriteBlock(read), filledBlock);
}

TEST_F(SettingsBytes, StudyBlocksArePinnedAndRoundTripExactly)
{
    IndSettingsFields filled;
    // Defaults come first because FillStudies writes only the fields that the tables name;
    // anything else keeps the value set here.
    SetIndFactoryDefaults(filled, -1);
    FillStudies(filled);
    std::string digests;
    for (unsigned char version : {2, 3, 17, 18, 26, 29, 30, 38}) {
        const std::vector<std::uint8_t> bytes = StudyBlocks(filled, version);
        digests += Digest(bytes) + " ";
        CArchive archive(bytes.data(), bytes.size());
        std::vector<std::uint8_t> again;
        CArchive out(again, CArchive::store);
        // The archive is read on from kind to kind, so a block that takes too few or too many
        // bytes shifts every block after it.
        for (int kind = 0; kind < 26; ++kind) {
            CP_IndSettings ind;
            ind.m_settings = filled;
            ASSERT_TRUE(ind.Serialize(archive, version)) << int(version) << " " << kind;
            ind.Serialize(out, version);
        }
        EXPECT_EQ(again, bytes) << int(version);
    }
    // One digest per version, in loop order. Versions 18 and 26 share one, as do 30 and 38, so the
    // bytes differ only between the other neighbours in the list.
    EXPECT_EQ(digests, "cb67ed43e986f8c998c3c3853f7be5ed a490b345a6505f9b6ee5bcc886bfb726 ce5794b43b0b08e79310889104d03273 50a6ff0ecb06a8aa022858c61e99e13d 50a6ff0ecb06a8aa022858c61e99e13d fc854bbd5a4c9b20e70b43b51ab98411 08f7ea787ae119189934aa13ad4c0c14 08f7ea787ae119189934aa13ad4c0c14 ");
}

// The chart's look, legend font and sessions (section 1) and the CCI's
// settings hold every kind of value the settings file keeps.
TEST_F(SettingsBytes, SettingsFileIsPinnedAndReadsBack)
{
    ChartPreferences chart;
    FillDistinct(chart, 31);
    chart.BOOL_OVERLAY_SHOW_T_ZONE = false; // the stocks mode never reads it back on
    ASSERT_TRUE(chart.SaveSettings(1, false));
    CP_IndSettings ind;
    FillStudies(ind.m_settings);
    ind.SaveSettings(STUDY_CCI);
    const std::string file = FileBytes(IniPath());
    // A missing file is reported here and not as a wrong digest.
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(CMD5Checksum::GetMD5OfBuffer(file), "1ba8aa41a88c2039cca0bae6e0cba90e");

    ChartPreferences chartRead;
    chartRead.LoadSettings(1, false);
    for (const chartprefs::SettingField& f : chartprefs::SettingFields()) {
        // FillDistinct also changed fields outside section 1. Those were not saved, so they are
        // left out of the comparison.
        if (chartprefs::SectionCovers(1, chartprefs::BlockOf(f))) {
            // Comparing raw bytes over the row's size lets one loop serve fields of every type.
            EXPECT_EQ(std::memcmp(FieldAddress(chartRead, f), FieldAddress(chart, f), f.size), 0) << f.key;
        }
    }
    CP_IndSettings indRead;
    indRead.LoadSettings(STUDY_CCI);
    // FillStudies changed all the kinds but only the CCI was saved, so the comparison is limited
    // to it.
    EXPECT_TRUE(IndSettingsEqual(indRead.m_settings, ind.m_settings, STUDY_CCI));
}

} // namespace
