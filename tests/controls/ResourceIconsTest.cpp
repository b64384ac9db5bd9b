// The built-in pictures looked up by resource id: the control panel's strip
// of tab pictures holds the five pictures the panel shows, each 14 by 16
// pixels, each different, with a transparent ground around it; the settings
// pages' font-style and justification buttons have seven pictures of 16 by
// 16 pixels, each different.
#include "controls/ResourceIcons.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include <vector>

namespace {

// Going through isNull first turns a missing picture into a null image, so a test can tell it from
// a picture that is there but empty. The pixmap is asked for at the strip's own size. QIcon does
// not enlarge its pictures to fill a request, so one drawn smaller shows up in the later size
// check.
QImage Picture(int index)
{
    const QIcon icon = ResourceStripIcon(BITMAP_CONTROL_TABS, index);
    return icon.isNull() ? QImage() : icon.pixmap(ResourceStripSize(BITMAP_CONTROL_TABS)).toImage();
}

// Counts only pixels with full alpha, 255; half transparent edges count as ground. A null image
// has no width or height, so it gives 0.
int OpaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255)
                ++count;
    return count;
}

TEST(ResourceIconsTest, TheTabStripHoldsTheFivePicturesThePanelShows)
{
    EXPECT_EQ(ResourceStripSize(BITMAP_CONTROL_TABS), QSize(14, 16));
    const int shown[] = {TAB_PICTURE_CHARTS, TAB_PICTURE_ACCOUNT, TAB_PICTURE_DATA, TAB_PICTURE_NOTES,
                         TAB_PICTURE_PREFERENCES};
    std::vector<QImage> pictures;
    for (int index : shown) {
        const QImage picture = Picture(index);
        ASSERT_FALSE(picture.isNull()) << index;
        EXPECT_EQ(picture.size(), QSize(14, 16)) << index;
        const int opaque = OpaquePixels(picture);
        // More than 30 of the 224 pixels must be opaque, which catches a cell that was cut from an
        // empty part of the strip.
        EXPECT_GT(opaque, 30) << "picture " << index << " is nearly empty";
        EXPECT_LT(opaque, 14 * 16) << "picture " << index << " has no transparent ground";
        // Both sides are brought to one format because QImage holds pictures of different formats
        // unequal, which would let a duplicate pass. Comparing with the earlier pictures alone
        // still meets each pair once.
        for (const QImage& other : pictures)
            EXPECT_NE(picture.convertToFormat(QImage::Format_ARGB32), other.convertToFormat(QImage::Format_ARGB32))
                << index;
        pictures.push_back(picture);
    }
}

TEST(ResourceIconsTest, FontStylesAndJustificationsHaveSevenPictures)
{
    const int ids[] = {ICON_JUSTIFY_LEFT,  ICON_JUSTIFY_RIGHT,  ICON_JUSTIFY_CENTER, ICON_FONT_BOLD,
                       ICON_FONT_ITALIC,   ICON_FONT_UNDERLINE, ICON_FONT_STRIKEOUT};
    std::vector<QImage> pictures;
    for (int id : ids) {
        const QIcon icon = ResourceIcon(id);
        ASSERT_FALSE(icon.isNull()) << id;
        const QImage picture = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(picture.size(), QSize(16, 16)) << id;
        const int opaque = OpaquePixels(picture);
        EXPECT_GT(opaque, 15) << "picture " << id << " is nearly empty";
        // At most 127 of the 256 pixels may be opaque, a stricter bound than the tab pictures
        // have.
        EXPECT_LT(opaque, 16 * 16 / 2) << "picture " << id << " has little transparent ground";
        for (const QImage& other : pictures)
            EXPECT_NE(picture, other) << id;
        pictures.push_back(picture);
    }
}

TEST(ResourceIconsTest, IndicesAndStripsWithoutAPictureGiveNone)
{
    for (int index : {-1, 2, 3, 6, 7, 8, 10, 11})
        EXPECT_TRUE(ResourceStripIcon(BITMAP_CONTROL_TABS, index).isNull()) << index;
    EXPECT_TRUE(ResourceStripIcon(1001, 0).isNull());
    EXPECT_TRUE(ResourceStripSize(1001).isEmpty());
    // The id of a strip is no single picture, so ResourceIcon gives a null icon for it although
    // ResourceStripIcon knows the id.
    EXPECT_TRUE(ResourceIcon(BITMAP_CONTROL_TABS).isNull());
    EXPECT_TRUE(ResourceIcon(1415).isNull());
    EXPECT_TRUE(ResourceIcon(1423).isNull());
}

} // namespace
