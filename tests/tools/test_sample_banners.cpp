// The sample's words in pictures: text banners ("FontImages:GameOver" and
// the like) and the HUD's framed labels ("Interface2:Score"), each wide
// enough for its words, so no letter is cut at its edge.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "graphics2d/YImage.h"
#include "tools/YSampleHudImages.h"

namespace {

// The colour (with its alpha) of a pixel of a picture the data builder made.
struct BannerPixels {
    int width, height;
    std::vector<BYTE> pixels;
    uint32_t At(int x, int y) const
    {
        const BYTE* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24);
    }
};

// Makes every picture of the sample catalog whose pattern starts with the
// kind given and hands it to check; the number made.
int ForEachBannerPicture(const std::string& kind, const std::function<void(const BannerPixels&)>& check)
{
    std::ifstream in(std::string(RCV_TESTS_DIR) + "/../data/catalog.txt");
    EXPECT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    const std::string catalog = text.str();
    const std::regex line("pattern (" + kind + ":[^ \\n]+) ([0-9]+) ([0-9]+)");
    int made = 0;
    for (std::sregex_iterator it(catalog.begin(), catalog.end(), line), end; it != end; ++it) {
        const std::string pattern = (*it)[1];
        BannerPixels picture{std::stoi((*it)[2]), std::stoi((*it)[3]), {}};
        SCOPED_TRACE(pattern);
        std::unique_ptr<YImage> image(YSampleHudImages::Make(pattern, picture.width, picture.height));
        EXPECT_NE(nullptr, image);
        if (!image) continue;
        EXPECT_TRUE(image->ExpandTo32(picture.pixels));
        if (picture.pixels.size() < static_cast<size_t>(picture.width) * picture.height * 4) continue;
        check(picture);
        ++made;
    }
    return made;
}

}  // namespace

TEST(SampleBanners, EveryTextBannerHoldsItsWordsInside)
{
    const int banners = ForEachBannerPicture("text", [](const BannerPixels& b) {
        const uint32_t ground = b.At(0, 0) & 0xFFFFFF;
        int drawn = 0;
        for (int y = 0; y < b.height; ++y) {
            for (int x = 0; x < b.width; ++x) drawn += (b.At(x, y) & 0xFFFFFF) != ground ? 1 : 0;
            EXPECT_EQ(ground, b.At(b.width - 1, y) & 0xFFFFFF) << "a letter reaches the right edge, row " << y;
        }
        EXPECT_GT(drawn, 0) << "no letters";
    });
    EXPECT_GT(banners, 5);
}

// A label's words stay inside its frame, with the fill's colour between the
// last letter and the frame's right edge.
TEST(SampleBanners, EveryLabelKeepsItsWordsInsideItsFrame)
{
    const int labels = ForEachBannerPicture("label", [](const BannerPixels& b) {
        const uint32_t frame = b.At(0, 0), fill = b.At(1, b.height / 2);
        for (int y = 1; y < b.height - 1; ++y) {
            EXPECT_EQ(frame, b.At(b.width - 1, y)) << "a letter covers the frame, row " << y;
            EXPECT_EQ(fill, b.At(b.width - 2, y)) << "a letter touches the frame, row " << y;
        }
    });
    EXPECT_GE(labels, 5);
}
