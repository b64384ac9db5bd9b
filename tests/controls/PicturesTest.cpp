/*
 * Tests the GIF block walker, the animated picture control, the picture holder and the picture
 * list on small pictures generated here. WalkGif() gives the layout from which CutGifFrame()
 * builds one-frame files, and the same kind of generated GIF then goes through CPictureEx, so
 * walker and control can be held against each other. Results are mostly judged by pixels read back
 * from what was drawn; the animation test also needs a running event loop. Failed loads are
 * checked for what they leave behind, which differs from call to call.
 */
#include "controls/CPictureEx.h"
#include "controls/GifBlocks.h"
#include "controls/OlePicture.h"
#include "controls/PictureList.h"

#include "GifTestData.h"
#include "platform/framework/DisplayMetrics.h"
#include "tests/support/TestData.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <iostream>
#include <random>

namespace {

using qrn::test::MakeGif;
using qrn::test::TempDir;
using qrn::test::TestGifFrame;
using qrn::test::WriteFileBytes;

// Three frames on a 4 by 4 canvas: 2 by 2 at the top left, 2 by 2 at the top right and a strip
// over the lower half. Each brace gives left, top, width, height, colour index, delay in
// hundredths of a second, disposal and whether a control extension is written. Tests below rely on
// these numbers, such as delay 30 and disposal 1 of frame 1.
std::string ThreeFrames()
{
    return MakeGif(4, 4, {{0, 0, 2, 2, 1, 2, 2, true}, {2, 0, 2, 2, 2, 30, 1, true}, {0, 2, 4, 2, 3, 7, 3, true}});
}

// PNG loses nothing, so the tests may compare pixels exactly. The bytes contain zeros and must
// travel with their size, not as a C string.
std::string PngBytes(QColor colour, int w = 2, int h = 2)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// ---- block walker -------------------------------------------------------------------

TEST(GifBlocks, FindsEveryFrameWithItsDelayDisposalAndPlace)
{
    const std::string gif = ThreeFrames();
    const GifLayout layout = WalkGif(gif);
    ASSERT_TRUE(layout.isGif);
    EXPECT_EQ(layout.width, 4);
    EXPECT_EQ(layout.height, 4);
    // Four colours of three bytes each.
    EXPECT_EQ(layout.globalTableSize, 12u);
    ASSERT_EQ(layout.frames.size(), 3u);
    EXPECT_EQ(layout.frames[1].left, 2);
    EXPECT_EQ(layout.frames[1].delay, 30u);
    EXPECT_EQ(layout.frames[1].disposal, 1u);
    EXPECT_EQ(layout.frames[2].top, 2);
    EXPECT_EQ(layout.frames[2].width, 4);
    EXPECT_EQ(layout.frames[2].disposal, 3u);
    // A frame's span begins at its control extension (0x21), not at the image block, so a frame
    // cut out by its span keeps its delay and disposal.
    EXPECT_EQ(gif[layout.frames[0].start], '\x21');
    const std::string cut = CutGifFrame(gif, layout, layout.frames[1]);
    // The 14 are 6 bytes of signature, 7 of screen descriptor and 1 of trailer; the 12 are the
    // colour table. The frame's own blocks lie between table and trailer.
    EXPECT_EQ(cut.size(), 14 + 12 + (layout.frames[1].end - layout.frames[1].start));
    EXPECT_EQ(cut.back(), '\x3B');
    // Header (13 bytes) and colour table (12) are copied unchanged, since the frame's pixels are
    // indexes into that table.
    EXPECT_EQ(cut.substr(0, 25), gif.substr(0, 25));
    QImage frame = QImage::fromData(QByteArray(cut.data(), static_cast<qsizetype>(cut.size())), "GIF");
    ASSERT_FALSE(frame.isNull());
}

TEST(GifBlocks, FramesWithoutControlExtensionAndWaits)
{
    const std::string gif = MakeGif(2, 2, {{0, 0, 2, 2, 1, 0, 0, false}, {0, 0, 2, 2, 2, 0, 0, false}}, false);
    const GifLayout layout = WalkGif(gif);
    ASSERT_EQ(layout.frames.size(), 2u);
    // With no control extension there is no delay to read: the walker stores kGifNoDelay, and the
    // span begins at the image separator 0x2C.
    EXPECT_EQ(layout.frames[0].delay, kGifNoDelay);
    EXPECT_EQ(gif[layout.frames[0].start], '\x2C');
    // Hundredths of a second become milliseconds: 5 gives 50 and 30 gives 300. Delays of 0 and 4,
    // or none at all, give 100, so a 4 waits longer than a 5. 60000 would be ten minutes and is
    // held to 10000 ms.
    EXPECT_EQ(GifFrameWaitMs(0), 100);
    EXPECT_EQ(GifFrameWaitMs(4), 100);
    EXPECT_EQ(GifFrameWaitMs(5), 50);
    EXPECT_EQ(GifFrameWaitMs(30), 300);
    EXPECT_EQ(GifFrameWaitMs(kGifNoDelay), 100);
    EXPECT_EQ(GifFrameWaitMs(60000), 10000);
}

TEST(GifBlocks, TruncatedFilesGiveTheirWholeFrames)
{
    const std::string gif = ThreeFrames();
    const GifLayout whole = WalkGif(gif);
    // Cut inside the third image, inside its control extension, and just
    // after the second image.
    EXPECT_EQ(WalkGif(std::string_view(gif).substr(0, whole.frames[2].end - 3)).frames.size(), 2u);
    EXPECT_EQ(WalkGif(std::string_view(gif).substr(0, whole.frames[2].start + 4)).frames.size(), 2u);
    EXPECT_EQ(WalkGif(std::string_view(gif).substr(0, whole.frames[1].end)).frames.size(), 2u);
    // One byte short of the 13 that signature and screen descriptor take.
    EXPECT_EQ(WalkGif(std::string_view(gif).substr(0, 12)).frames.size(), 0u);
    EXPECT_FALSE(WalkGif("GIF88a-------------").isGif);
    std::string unknown = gif;
    unknown[whole.frames[1].start] = '\x55'; // no block of the format: the walk ends
    // Frame 0 lies before the bad byte and is kept; frame 2 is intact but no longer reached.
    EXPECT_EQ(WalkGif(unknown).frames.size(), 1u);
}

// Mutated and truncated files: the walker, the frame cutter and the control
// must stay inside the data (the sanitizers watch) and never fail loudly.
TEST(GifBlocksFuzz, MutatedFilesNeverReadOutsideTheirData)
{
    const std::vector<std::string> seeds{ThreeFrames(),
                                         MakeGif(3, 3, {{0, 0, 3, 3, 2, 0, 2, false}, {1, 1, 2, 2, 1, 3, 3, true}}),
                                         MakeGif(1, 1, {{0, 0, 1, 1, 3, 5, 0, true}}, false)};
    // A fixed seed repeats the same mutations on every run, so a failure can be reproduced.
    std::mt19937 random(20261213);
    // One control takes all the loads, so each also runs over what the load before it left.
    CPictureEx picture;
    int loaded = 0;
    for (const std::string& seed : seeds) {
        // Every length from empty up to and including the whole file.
        for (std::size_t cut = 0; cut <= seed.size(); ++cut) {
            const std::string part = seed.substr(0, cut);
            const GifLayout layout = WalkGif(part);
            for (const GifFrameSpan& f : layout.frames)
                EXPECT_LE(f.end, part.size());
            loaded += picture.LoadFromGlobal(part) ? 1 : 0;
        }
        for (int round = 0; round < 1500; ++round) {
            std::string mutated = seed;
            const int edits = 1 + static_cast<int>(random() % 6);
            for (int e = 0; e < edits; ++e) {
                // Edits start behind the 6-byte signature; a damaged signature would be turned
                // away before the block walk is reached.
                const std::size_t at = 6 + random() % (mutated.size() - 6);
                switch (random() % 3) {
                case 0: mutated[at] = static_cast<char>(random() & 0xFF); break;
                case 1: mutated.erase(at, 1 + random() % 4); break;
                default: mutated.insert(at, 1, static_cast<char>(random() & 0xFF)); break;
                }
                // An erase can shrink the file to its bare signature, and the next edit would then
                // take a remainder by zero.
                if (mutated.size() <= 6)
                    break;
            }
            const GifLayout layout = WalkGif(mutated);
            for (const GifFrameSpan& f : layout.frames) {
                EXPECT_LE(f.start, f.end);
                EXPECT_LE(f.end, mutated.size());
                const std::string cut = CutGifFrame(mutated, layout, f);
                // The sum from the first test must hold for damaged files too, with whatever table
                // size the walker settled on.
                EXPECT_EQ(cut.size(), 14 + layout.globalTableSize + (f.end - f.start));
            }
            // The walker and cutter see all 1500 mutations of a seed, the control every tenth, 150
            // in all.
            if (round % 10 == 0)
                loaded += picture.LoadFromGlobal(mutated) ? 1 : 0;
        }
    }
    // Keeps the test from passing merely because the control refused everything.
    EXPECT_GT(loaded, 0);
}

// ---- animated picture ---------------------------------------------------------------

TEST(CPictureEx, OneImageIsAStillPicture)
{
    CPictureEx picture;
    ASSERT_TRUE(picture.LoadFromGlobal(MakeGif(2, 2, {{0, 0, 2, 2, 2, 0, 0, true}})));
    EXPECT_TRUE(picture.IsGIF());
    EXPECT_FALSE(picture.IsAnimatedGIF());
    // GetFrameCount() counts animation frames, so a GIF of one image gives 0 and not 1.
    EXPECT_EQ(picture.GetFrameCount(), 0);
    picture.show();
    // Draw() answers true for a still picture; for an animation it answers false, as it also does
    // with nothing loaded.
    EXPECT_TRUE(picture.Draw());
    EXPECT_EQ(QColor(picture.MemoryPicture().pixel(1, 1)), QColor(0, 255, 0));
    EXPECT_EQ(picture.size(), QSize(2, 2));
}

TEST(CPictureEx, AnimatesResumesWhereItStoppedAndDisposes)
{
    CPictureEx picture;
    ASSERT_TRUE(picture.LoadFromGlobal(ThreeFrames()));
    ASSERT_EQ(picture.GetFrameCount(), 3);
    EXPECT_EQ(picture.size(), QSize(4, 4));
    // A COLORREF holds red in its lowest byte, unlike QRgb, so the channels are taken out one by
    // one.
    const QColor face(GetRValue(SystemColor(COLOR_BTNFACE)), GetGValue(SystemColor(COLOR_BTNFACE)),
                      GetBValue(SystemColor(COLOR_BTNFACE)));
    picture.show();
    EXPECT_FALSE(picture.Draw()); // animation started
    EXPECT_TRUE(picture.IsPlaying());
    EXPECT_EQ(picture.CurrentWaitMs(), 100); // delay 2 hundredths
    EXPECT_EQ(QColor(picture.MemoryPicture().pixel(0, 0)), QColor(255, 0, 0));
    EXPECT_FALSE(picture.Draw()); // no second animation
    // Frame 0 waits 100 ms, and the 2000 leave room for a slow machine. qWaitFor() runs events
    // meanwhile, so the control can advance.
    EXPECT_TRUE(QTest::qWaitFor([&] { return picture.CurrentFrame() == 1; }, 2000));
    ASSERT_EQ(picture.CurrentFrame(), 1);
    // Frame 0 (disposal 2) was cleared to the background; frame 1 is drawn.
    EXPECT_EQ(QColor(picture.MemoryPicture().pixel(0, 0)), face);
    // Frame 1 starts at x = 2 and is 2 wide, so (3, 0) is inside it.
    EXPECT_EQ(QColor(picture.MemoryPicture().pixel(3, 0)), QColor(0, 255, 0));
    EXPECT_EQ(picture.CurrentWaitMs(), 300);
    picture.Stop();
    EXPECT_FALSE(picture.IsPlaying());
    // Longer than the 300 ms of frame 1, so an animation still running would have moved on by now.
    QTest::qWait(350);
    EXPECT_EQ(picture.CurrentFrame(), 1);
    // Drawing again resumes at frame 1 instead of going back to frame 0.
    EXPECT_FALSE(picture.Draw());
    EXPECT_EQ(picture.CurrentFrame(), 1);
    EXPECT_TRUE(picture.IsPlaying());

    // A new load stops the animation first.
    ASSERT_TRUE(picture.LoadFromGlobal(PngBytes(Qt::blue, 5, 3)));
    EXPECT_FALSE(picture.IsPlaying());
    EXPECT_FALSE(picture.IsGIF());
    EXPECT_EQ(picture.size(), QSize(5, 3));
    EXPECT_TRUE(picture.Draw());
    EXPECT_EQ(QColor(picture.MemoryPicture().pixel(4, 2)), QColor(0, 0, 255));
}

TEST(CPictureEx, AGifCutInsideItsThirdImageAnimatesTheFirstTwo)
{
    const std::string gif = ThreeFrames();
    const GifLayout layout = WalkGif(gif);
    CPictureEx picture;
    ASSERT_TRUE(picture.LoadFromGlobal(gif.substr(0, layout.frames[2].end - 4)));
    EXPECT_EQ(picture.GetFrameCount(), 2);
    // 30 bytes leave 5 behind the header and colour table, too few for any image, so the load
    // fails and drops the earlier picture.
    EXPECT_FALSE(picture.LoadFromGlobal(gif.substr(0, 30)));
    EXPECT_FALSE(picture.Draw()); // nothing loaded
    EXPECT_FALSE(picture.LoadFromGlobal("not a picture at all"));
    EXPECT_FALSE(picture.LoadFromResource(1441, ""));
}

// ---- picture holder -----------------------------------------------------------------

TEST(OlePicture, LoadsByExtensionOrProbesTheKnownOnes)
{
    TempDir dir;
    // PNG bytes under a .jpeg name, and later under .BMP: the content decides how a file is
    // decoded, the name just whether it is found.
    WriteFileBytes(dir.File("red.jpeg"), PngBytes(Qt::red));
    WriteFileBytes(dir.File("green.Gif"), MakeGif(2, 2, {{0, 0, 2, 2, 2, 0, 0, true}}));
    WriteFileBytes(dir.File("flag.BMP"), PngBytes(Qt::red));
    WriteFileBytes(dir.File("flag.GIF"), MakeGif(2, 2, {{0, 0, 2, 2, 3, 0, 0, true}}));

    OlePicture p;
    ASSERT_TRUE(p.Load(dir.File("red.jpeg")));
    EXPECT_EQ(p.GetImage()->pixelColor(0, 0), QColor(255, 0, 0));
    ASSERT_TRUE(p.Load(dir.File("green.Gif")));
    EXPECT_EQ(p.GetImage()->pixelColor(0, 0), QColor(0, 255, 0));
    ASSERT_TRUE(p.Load(dir.File("flag"))); // .BMP, then .GIF: the last one counts
    EXPECT_EQ(p.GetImage()->pixelColor(0, 0), QColor(0, 0, 255));

    EXPECT_FALSE(p.Load(dir.File("missing")));
    EXPECT_FALSE(p.Load(dir.File("missing.gif")));
    ASSERT_FALSE(p.IsEmpty()); // left as it was
    EXPECT_EQ(p.GetImage()->pixelColor(0, 0), QColor(0, 0, 255));
}

TEST(OlePicture, SharesCopiesAndRefusesMetafiles)
{
    OlePicture a;
    // Both start at 1, so the zeros below prove that the failing call writes them.
    LONG w = 1, h = 1;
    EXPECT_FALSE(a.GetSizeHimetric(w, h));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    const std::string png = PngBytes(Qt::red, 32, 32);
    ASSERT_TRUE(a.LoadFromMemory(png.data(), png.size()));
    ASSERT_TRUE(a.GetSizeHimetric(w, h));
    // 32 pixels at 96 dpi are about 847 units of a hundredth of a millimetre (32 * 2540 / 96), and
    // converting back must give 32 again.
    EXPECT_EQ(OleHimetricToPixels(w, 96), 32);
    OlePicture b = a;
    EXPECT_EQ(a.UseCount(), 2);
    const std::string other = PngBytes(Qt::green);
    ASSERT_TRUE(a.LoadFromMemory(other.data(), other.size()));
    EXPECT_EQ(b.UseCount(), 1); // the first picture now belongs to b alone
    // Empty input leaves the holder's picture in place: the stream written below still carries the
    // second one.
    EXPECT_FALSE(a.LoadFromMemory(png.data(), 0));

    // The explicit length keeps the zero bytes, at which a C string would end.
    const std::string placeable("\xD7\xCD\xC6\x9A\x00\x00\x00\x00\x00\x00", 10);
    EXPECT_TRUE(IsMetafile(placeable));
    // Unlike the empty input above, a refused metafile clears the holder: b had a picture until
    // this call.
    EXPECT_FALSE(b.LoadFromMemory(placeable.data(), placeable.size()));
    EXPECT_TRUE(b.IsEmpty());
    // 44 bytes just reach the end of the signature, 4 characters at offset 40; the record type 1
    // stands at the front.
    std::string emf(44, '\0');
    emf[0] = 1;
    emf.replace(40, 4, " EMF");
    EXPECT_TRUE(IsMetafile(emf));
    EXPECT_FALSE(b.CreateFromEnhMetaFile(nullptr, false));

    QByteArray saved;
    QBuffer out(&saved);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(a.SaveToStream(&out));
    // Saving gives back the very bytes that were loaded.
    EXPECT_EQ(saved.toStdString(), other);
    EXPECT_EQ(a.SavedSize(), other.size());
}

// ---- picture list -------------------------------------------------------------------

TEST(PictureList, NamesPerViewLazyLoadsAndHighlight)
{
    TempDir dir;
    // The prefix carries its slash, so that cutting it from a path leaves "us.bmp" and not
    // "/us.bmp".
    const std::string folder = dir.Path() + "/";
    WriteFileBytes(folder + "us.bmp", PngBytes(Qt::red, 8, 8));
    WriteFileBytes(folder + "broken.png", "not a picture");
    PictureList list;
    list.InitColumns();
    list.SetFolderPrefix(folder);
    ASSERT_EQ(list.AddFile(folder + "us.bmp"), 0);
    ASSERT_EQ(list.AddFile(folder + "broken.png"), 1);
    // An overlong path is not refused: it becomes row 2, with its first 259 characters kept.
    EXPECT_EQ(list.AddFile(std::string(300, 'x')), 2);
    EXPECT_EQ(list.ItemData(2)->path.size(), 259u);
    EXPECT_EQ(list.DisplayText(0), "us.bmp");
    list.SetView(PictureList::LV_VIEW_DETAILS);
    EXPECT_EQ(list.DisplayText(0), folder + "us.bmp");
    list.SetView(PictureList::LV_VIEW_ICON);
    list.resize(400, 300);
    list.show();
    QCoreApplication::processEvents();
    // repaint() paints at once, without waiting for the event loop, so the records can be checked
    // on the next line.
    list.viewport()->repaint();
    EXPECT_TRUE(list.ItemData(0)->loaded);
    EXPECT_FALSE(list.ItemData(0)->picture.IsEmpty());
    // A file that cannot be decoded counts as loaded with an empty picture, which keeps later
    // paints from trying it again.
    EXPECT_TRUE(list.ItemData(1)->loaded);
    EXPECT_TRUE(list.ItemData(1)->picture.IsEmpty());
    const int loads = list.LoadCount();
    list.viewport()->repaint();
    EXPECT_EQ(list.LoadCount(), loads); // never loaded twice

    list.setFocus();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.IconRect(1).center());
    EXPECT_EQ(list.GetSelectedText(), folder + "broken.png");
    const QImage shot = list.viewport()->grab().toImage();
    const QRect whole = list.ItemRect(1);
    const QRgb highlight = qRgb(GetRValue(SystemColor(COLOR_HIGHLIGHT)), GetGValue(SystemColor(COLOR_HIGHLIGHT)),
                                GetBValue(SystemColor(COLOR_HIGHLIGHT)));
    // One pixel in from the corner lies in the margin round the picture, where the selection
    // colour shows.
    EXPECT_EQ(shot.pixel(whole.left() + 1, whole.top() + 1), highlight);
    const QRect icon = list.IconRect(0);
    EXPECT_EQ(QColor(shot.pixel(icon.center())), QColor(255, 0, 0));
    // The far corner holds no item and shows the bare background.
    EXPECT_EQ(shot.pixel(list.viewport()->width() - 2, list.viewport()->height() - 2), qRgb(255, 255, 255));

    list.DeleteAllItemRecords();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetSelectedText(), "");
}

TEST(PictureList, HookDispatchCollectsTheAnswerFlags)
{
    PictureList list;
    QImage image(10, 10, QImage::Format_RGB32);
    CDC dc(&image);
    ListCustomDraw cycle;
    cycle.dc = &dc;
    cycle.rect = CRect(0, 0, 10, 10);
    EXPECT_EQ(list.OnCustomDraw(cycle), CDRF_NOTIFYITEMDRAW);
    // The image was never filled here, so the white comes from the list's own background painting
    // in the call above.
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
    cycle.stage = CDDS_POSTPAINT;
    EXPECT_EQ(list.OnCustomDraw(cycle), CDRF_DODEFAULT);
    ListCustomDraw sub;
    sub.stage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
    sub.dc = &dc;
    EXPECT_EQ(list.OnCustomDraw(sub), CDRF_DODEFAULT);
    // For a subitem the list asks for nothing more and leaves the text colour at its default.
    EXPECT_EQ(sub.textColour, CLR_DEFAULT);
}

} // namespace
