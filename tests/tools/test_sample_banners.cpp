// The sample's text banners ("FontImages:GameOver" and the like): each
// picture is wide enough for its words, so no letter is cut at its edge.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "graphics2d/YImage.h"
#include "tools/YSampleHudImages.h"

TEST(SampleBanners, EveryTextBannerHoldsItsWordsInside)
{
    std::ifstream in(std::string(RCV_TESTS_DIR) + "/../data/catalog.txt");
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    const std::string catalog = text.str();
    const std::regex line("pattern (text:[a-z]:[^ \\n]+) ([0-9]+) ([0-9]+)");
    int banners = 0;
    for (std::sregex_iterator it(catalog.begin(), catalog.end(), line), end; it != end; ++it) {
        const std::string pattern = (*it)[1];
        const int width = std::stoi((*it)[2]), height = std::stoi((*it)[3]);
        SCOPED_TRACE(pattern);
        std::unique_ptr<YImage> image(YSampleHudImages::Make(pattern, width, height));
        ASSERT_NE(nullptr, image);
        std::vector<BYTE> pixels;
        ASSERT_TRUE(image->ExpandTo32(pixels));
        auto at = [&](int x, int y) {
            const BYTE* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
        };
        const uint32_t ground = at(0, 0);
        int drawn = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) drawn += at(x, y) != ground ? 1 : 0;
            EXPECT_EQ(ground, at(width - 1, y)) << "a letter reaches the right edge, row " << y;
        }
        EXPECT_GT(drawn, 0) << "no letters";
        ++banners;
    }
    EXPECT_GT(banners, 5);
}

// The HUD's framed labels ("Interface2:Score" and the like): the words stay
// inside the frame, with the fill's colour between the last letter and its
// right edge.
TEST(SampleBanners, EveryLabelKeepsItsWordsInsideItsFrame)
{
    std::ifstream in(std::string(RCV_TESTS_DIR) + "/../data/catalog.txt");
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    const std::string catalog = text.str();
    const std::regex line("pattern (label:[^ \\n]+) ([0-9]+) ([0-9]+)");
    int labels = 0;
    for (std::sregex_iterator it(catalog.begin(), catalog.end(), line), end; it != end; ++it) {
        const std::string pattern = (*it)[1];
        const int width = std::stoi((*it)[2]), height = std::stoi((*it)[3]);
        SCOPED_TRACE(pattern);
        std::unique_ptr<YImage> image(YSampleHudImages::Make(pattern, width, height));
        ASSERT_NE(nullptr, image);
        std::vector<BYTE> pixels;
        ASSERT_TRUE(image->ExpandTo32(pixels));
        auto at = [&](int x, int y) {
            const BYTE* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24);
        };
        const uint32_t frame = at(0, 0), fill = at(1, height / 2);
        for (int y = 1; y < height - 1; ++y) {
            EXPECT_EQ(frame, at(width - 1, y)) << "a letter covers the frame, row " << y;
            EXPECT_EQ(fill, at(width - 2, y)) << "a letter touches the frame, row " << y;
        }
        ++labels;
    }
    EXPECT_GE(labels, 5);
}
