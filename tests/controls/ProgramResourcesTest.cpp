// The pictures, animations and sounds the program asks for by number are
// built into it: the source is read for every such request, and each number
// is found among the program's resources with the shape its user expects.
#include "controls/CFontPreviewCombo.h"
#include "controls/CPictureEx.h"
#include "platform/framework/StringTable.h"
#include "resources/ProgramResources.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace {

struct Request {
    std::string kind;
    UINT id = 0;
    std::string where;
    bool operator<(const Request& o) const { return std::tie(kind, id) < std::tie(o.kind, o.id); }
};

std::string ReadText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

std::string Trim(std::string s)
{
    const auto first = s.find_first_not_of(" \t");
    const auto last = s.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

// The file's text followed by the constants (constexpr lines) of the
// project's headers it includes itself, where the names it uses may be given
// their values.
std::string TextWithItsHeaders(const QString& path)
{
    std::string text = ReadText(path);
    const std::string own = text;
    const std::regex include("#include \"([A-Za-z_0-9/]+\\.h)\"");
    for (std::sregex_iterator m(own.begin(), own.end(), include), end; m != end; ++m) {
        std::istringstream header(ReadText(QString(QRN_SOURCE_DIR "/") + QString::fromStdString((*m)[1].str())));
        for (std::string line; std::getline(header, line);) {
            if (line.find("constexpr") != std::string::npos) {
                text.push_back('\n');
                text.append(line);
            }
        }
    }
    return text;
}

// A number, or a name given a number in the text (a file and its headers).
std::optional<UINT> NumberOf(const std::string& token, const std::string& file)
{
    if (std::regex_match(token, std::regex("[0-9]+")))
        return static_cast<UINT>(std::stoul(token));
    std::smatch m;
    if (std::regex_search(file, m, std::regex("\\b" + token + "\\s*=\\s*([0-9]+)\\s*;")))
        return static_cast<UINT>(std::stoul(m[1].str()));
    return std::nullopt;
}

// A text literal, or a name given a text in the text (a file and its headers).
std::optional<std::string> TextOf(const std::string& token, const std::string& file)
{
    std::smatch m;
    if (std::regex_match(token, m, std::regex("\"([^\"]*)\"")))
        return m[1].str();
    if (std::regex_search(file, m, std::regex("\\b" + token + "(\\[\\])?\\s*=\\s*\"([^\"]*)\"")))
        return m[2].str();
    return std::nullopt;
}

// Every request of the program's code for a numbered picture, animation or
// sound whose number the code names: animations (CPictureEx::LoadFromResource),
// sounds (PlayResource) and the files looked up by kind and number.
std::set<Request> RequestsInTheSource()
{
    const std::regex animation("LoadFromResource\\(\\s*([A-Za-z_0-9]+)\\s*,\\s*([^)]+)\\)");
    const std::regex sound("PlayResource\\(\\s*([A-Za-z_0-9]+)\\s*\\)");
    const std::regex lookup("FindResourcePath\\(\\s*(\"[^\"]+\"|[A-Za-z_0-9]+)\\s*,\\s*([A-Za-z_0-9]+)\\s*\\)");
    std::set<Request> found;
    for (const char* folder : {"app", "account_ui", "chart", "controls", "marketdata_ui", "painter", "prefs", "shell",
                               "shell_ui"}) {
        QDirIterator it(QString(QRN_SOURCE_DIR "/") + folder, {"*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const std::string text = ReadText(path);
            const std::string names = TextWithItsHeaders(path);
            const std::string where = path.toStdString().substr(std::string(QRN_SOURCE_DIR).size() + 1);
            auto add = [&](const std::optional<std::string>& kind, const std::optional<UINT>& id) {
                if (kind && id)
                    found.insert({*kind, *id, where});
            };
            for (std::sregex_iterator m(text.begin(), text.end(), animation), end; m != end; ++m)
                add(TextOf(Trim((*m)[2].str()), names), NumberOf((*m)[1].str(), names));
            for (std::sregex_iterator m(text.begin(), text.end(), sound), end; m != end; ++m)
                add(std::string("wave"), NumberOf((*m)[1].str(), names));
            for (std::sregex_iterator m(text.begin(), text.end(), lookup), end; m != end; ++m)
                add(TextOf((*m)[1].str(), names), NumberOf((*m)[2].str(), names));
        }
    }
    return found;
}

TEST(ProgramResources, EveryNumberedPictureAnimationAndSoundTheCodeAsksForIsBuiltIn)
{
    LoadProgramResources();
    const std::set<Request> requests = RequestsInTheSource();
    // The reading of the source finds the requests it is there for.
    const std::set<std::pair<std::string, UINT>> expected{
        {"ANIMATED-GIF", 1441}, {"ANIMATED-GIF", 1438}, {"wave", 1440}, {"bitmaps", 1141}, {"bitmaps", 1448}};
    std::set<std::pair<std::string, UINT>> seen;
    for (const Request& r : requests)
        seen.insert({r.kind, r.id});
    for (const auto& e : expected)
        EXPECT_TRUE(seen.count(e)) << "the source asks for " << e.first << " " << e.second << " nowhere";
    for (const Request& r : requests) {
        const auto bytes = LoadResourceBytes(r.kind, r.id);
        EXPECT_TRUE(bytes && !bytes->empty()) << r.kind << " " << r.id << " (asked for in " << r.where
                                              << ") is not among the program's resources";
    }
}

TEST(ProgramResources, TheAnimationsLoopTheirFramesAtTheirSizes)
{
    struct Case {
        UINT id;
        QSize size;
        int frames;
        int waitMs;
    } cases[] = {{1441, {298, 31}, 55, 70}, {1438, {126, 120}, 10, 300}};
    for (const Case& c : cases) {
        CPictureEx picture;
        ASSERT_TRUE(picture.LoadFromResource(c.id, "ANIMATED-GIF")) << c.id;
        EXPECT_EQ(picture.GetSize(), c.size) << c.id;
        ASSERT_EQ(picture.GetFrameCount(), c.frames) << c.id;
        EXPECT_EQ(picture.CurrentWaitMs(), c.waitMs) << c.id;
        const GifFrame& frame = picture.Frames()[static_cast<std::size_t>(c.frames / 2)];
        EXPECT_EQ(frame.disposal, 2u) << c.id << ": every frame restores the background";
        EXPECT_EQ(QSize(frame.width, frame.height), c.size) << c.id;
        // Frames differ from one another: the picture moves.
        EXPECT_NE(picture.Frames().front().picture, frame.picture) << c.id;
    }
}

// The animations have a transparent background: in every frame the corners
// are see-through, so a dialog shows its own background round them.
TEST(ProgramResources, TheAnimationsLieOnATransparentBackground)
{
    for (const UINT id : {1441u, 1438u}) {
        CPictureEx picture;
        ASSERT_TRUE(picture.LoadFromResource(id, "ANIMATED-GIF")) << id;
        ASSERT_GT(picture.GetFrameCount(), 0) << id;
        for (std::size_t n = 0; n < picture.Frames().size(); ++n) {
            const QImage& frame = picture.Frames()[n].picture;
            for (const QPoint corner : {QPoint(0, 0), QPoint(frame.width() - 1, frame.height() - 1)})
                EXPECT_EQ(qAlpha(frame.pixel(corner)), 0) << id << " frame " << n << " at " << corner.x() << ","
                                                          << corner.y();
        }
    }
}

TEST(ProgramResources, TheCornerSoundIsAShortPcmWave)
{
    LoadProgramResources();
    const auto wave = LoadResourceBytes("wave", 1440);
    ASSERT_TRUE(wave.has_value());
    ASSERT_GT(wave->size(), 44u);
    EXPECT_EQ(wave->substr(0, 4), "RIFF");
    EXPECT_EQ(wave->substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(wave->substr(36, 4), "data");
}

TEST(FontPreviewCombo, TrueTypeFacesShowTheProgramsMarkAndOthersNone)
{
    CFontPreviewCombo combo;
    combo.SetFaceSource([] { return std::vector<FontFace>{{"Arial", true}, {"Tahoma", false}}; });
    combo.Init();
    ASSERT_EQ(combo.count(), 2);
    ASSERT_FALSE(combo.TrueTypeMark().isNull());
    EXPECT_EQ(combo.TrueTypeMark().width(), 15);
    EXPECT_EQ(qAlpha(combo.TrueTypeMark().pixel(0, 12)), 0) << "white is transparent";
    const QRgb markBlue = qRgb(0x1f, 0x3f, 0x8f);
    auto marked = [&](int index) {
        const QImage item = combo.RenderItem(index, QSize(220, 22), false);
        for (int y = 4; y < 17; ++y)
            for (int x = 5; x < 20; ++x)
                if ((item.pixel(x, y) & 0xFFFFFF) == (markBlue & 0xFFFFFF))
                    return true;
        return false;
    };
    EXPECT_TRUE(marked(0)) << "Arial is a TrueType face";
    EXPECT_FALSE(marked(1)) << "Tahoma is not";
}

} // namespace
