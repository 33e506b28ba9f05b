// Screenshot names: the first free number from 1, with a "0" below 10.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "renderer/YGraphics.h"

#include "ScratchFolder.h"

namespace {
// Moves the working directory into a scratch folder, so the relative "ScreenShots" path resolves
// there. TearDown moves it back.
class ScreenShotNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_old = std::filesystem::current_path();
        std::filesystem::create_directories(m_dir / "ScreenShots");
        std::filesystem::current_path(m_dir);
    }
    void TearDown() override { std::filesystem::current_path(m_old); }
    // Writes a one-byte file, only to occupy a name.
    void Touch(const char* name) { std::ofstream(m_dir / "ScreenShots" / name) << "x"; }

    ScratchFolder m_folder;
    // m_dir reads m_folder.Path(), so m_folder must stay declared first to be built before it.
    std::filesystem::path m_old, m_dir{m_folder.Path()};
};
}  // namespace

TEST_F(ScreenShotNames, FirstFreeNumberIsUsed)
{
    EXPECT_STREQ(YGraphics::NextScreenShotName("ScreenShots", "ScreenShot"), "ScreenShots\\ScreenShot01.bmp");
    Touch("ScreenShot02.bmp");
    // Number 02 is taken but 01 is still free, so the name stays 01: the first gap is used, not
    // the number after the highest.
    EXPECT_STREQ(YGraphics::NextScreenShotName("ScreenShots", "ScreenShot"), "ScreenShots\\ScreenShot01.bmp");
    for (int n = 1; n <= 11; ++n) {
        char name[32];
        // Names below 10 get a "0", so the files run ScreenShot01.bmp … ScreenShot09.bmp,
        // ScreenShot10.bmp, ScreenShot11.bmp.
        snprintf(name, sizeof name, "ScreenShot%s%d.bmp", n <= 9 ? "0" : "", n);
        Touch(name);
    }
    EXPECT_STREQ(YGraphics::NextScreenShotName("ScreenShots", "ScreenShot"), "ScreenShots\\ScreenShot12.bmp");
}

TEST_F(ScreenShotNames, NothingIsWrittenWithoutASurfaceOrAName)
{
    RECT rect = {0, 0, 4, 4};
    // With a null surface not even the folder is created.
    YGraphics::WriteScreenShotFile(nullptr, rect, "Shots2", "ScreenShot");
    EXPECT_FALSE(std::filesystem::exists(m_dir / "Shots2"));
}
