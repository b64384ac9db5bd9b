// The pictures of the toolbar buttons: every image a button of the
// catalogue can show (and the second images of the Autofollow and Web/Chart
// buttons) has a built-in icon of its own, drawn at each of the bars' image
// sizes with ink on a transparent ground; indices without an image have none.
#include "controls/ResourceIcons.h"
#include "shell_ui/frame/ToolbarCatalogue.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include <map>
#include <set>

namespace {

QImage Picture(int image, int size)
{
    const char* name = ToolbarImageName(image);
    if (!name)
        return {};
    const QIcon icon = ProgramIcon(QString::fromLatin1(name));
    return icon.isNull() ? QImage() : icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
}

struct PixelCounts {
    int ink = 0;
    int empty = 0;
};

PixelCounts Count(const QImage& picture)
{
    PixelCounts counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (qAlpha(pixel) == 0)
                ++counts.empty;
            else if (qAlpha(pixel) == 255 && qGray(pixel) <= 140)
                ++counts.ink;
        }
    return counts;
}

std::set<int> ShownImages()
{
    std::set<int> images{59, 67};  // Autofollow off, Web/Chart while the charts show
    for (const ToolbarButton& button : ToolbarCatalogue(1))
        images.insert(button.image);
    return images;
}

TEST(ToolbarIcons, EveryImageOfTheBarsHasAPictureOfItsOwn)
{
    const std::set<int> images = ShownImages();
    EXPECT_EQ(images.size(), 65u);
    std::map<QByteArray, int> seen;
    for (int image : images) {
        const QImage picture = Picture(image, 20);
        ASSERT_FALSE(picture.isNull()) << "image " << image;
        ASSERT_EQ(picture.size(), QSize(20, 20)) << "image " << image;
        const PixelCounts counts = Count(picture);
        EXPECT_GE(counts.ink, 12) << "image " << image << " (" << ToolbarImageName(image) << ") has little ink";
        EXPECT_GE(counts.empty, 40) << "image " << image << " has no transparent ground";
        const QByteArray bytes(reinterpret_cast<const char*>(picture.constBits()), int(picture.sizeInBytes()));
        const auto [at, added] = seen.emplace(bytes, image);
        EXPECT_TRUE(added) << "images " << at->second << " and " << image << " look the same";
    }
}

TEST(ToolbarIcons, PicturesAreDrawnAtEachImageSize)
{
    for (int dpi : {96, 120, 144, 192}) {
        const int size = ToolbarImageSize(dpi);
        for (int image : {0, 25, 42, 67}) {
            const QImage picture = Picture(image, size);
            ASSERT_EQ(picture.size(), QSize(size, size)) << "image " << image << " at " << dpi;
            EXPECT_GE(Count(picture).ink, 12) << "image " << image << " at " << dpi;
        }
    }
}

TEST(ToolbarIcons, IndicesWithoutAnImageHaveNoPicture)
{
    for (int image : {-1, 4, 40, 57, 68, 1000})
        EXPECT_EQ(ToolbarImageName(image), nullptr) << image;
    EXPECT_TRUE(ProgramIcon("toolbar/no-such-picture").isNull());
    EXPECT_TRUE(ProgramIcon("../toolbar/save").isNull());
}

} // namespace
