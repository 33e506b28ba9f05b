/*
 * Checks YSoundData's settings: SetValue and GetValue by key name, ApplyDetailLevel, ListKeys, the
 * text block from WriteSettings, and Serialize through an archive. Expected values are read
 * straight from public fields, reached through pointers to members where one loop covers many
 * fields. WriteSettings and Serialize are checked by reading their output back, as raw bytes from
 * a file or as a second object loaded from the same memory archive. Most tests start from a
 * freshly built object, so they also pin down the defaults.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "sound/YSoundData.h"

#include "ScratchFolder.h"

namespace {
// Writes the block through a text-mode CStdioFile in a scratch folder, then reads the file back in
// binary mode, so any carriage returns the writer stored reach the caller unchanged.
std::string WriteSettings(YSoundData& sound)
{
    ScratchFolder folder;
    const std::string path = folder / "sound.cfg";
    {
        // The inner scope closes and destroys the writer before the reader opens the same path, so
        // every written byte is on disk when it is read.
        CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        sound.WriteSettings(file);
        file.Close();
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

TEST(SoundData, NumbersAreClampedToTheirRanges)
{
    struct Case {
        const char* key;
        const char* value;
        // A pointer to member lets one table name whichever int32_t field a key should land in.
        int32_t YSoundData::*field;
        int expected;
    };
    // The cases give the ranges by example: "0" and "40" for snd_maxsamebuffers become 1 and 16,
    // and the idle time stops at 600. A word such as "none" or "word" counts as 0 before clamping,
    // and keys match whatever their case, as SND_ENABLED and Snd_Voice show.
    const Case cases[] = {
        {"snd_maxsamebuffers", "0", &YSoundData::m_maxSameBuffers, 1},
        {"snd_maxsamebuffers", "40", &YSoundData::m_maxSameBuffers, 16},
        {"snd_maxsamebuffers", "none", &YSoundData::m_maxSameBuffers, 1},
        {"snd_idleremovetime", "900", &YSoundData::m_idleRemoveTime, 600},
        {"snd_idleremovetime", "30", &YSoundData::m_idleRemoveTime, 30},
        {"snd_3dresolution", "-5", &YSoundData::m_3dResolution, 0},
        {"snd_3dresolution", "101", &YSoundData::m_3dResolution, 100},
        {"SND_ENABLED", "7", &YSoundData::m_enabled, 1},
        {"snd_enabled", "-1", &YSoundData::m_enabled, 0},
        {"snd_music", "word", &YSoundData::m_music, 0},
        {"Snd_Voice", "0", &YSoundData::m_voice, 0},
        {"snd_3dsoftware", "2", &YSoundData::m_3dSoftware, 1},
        {"snd_8bitquality", "0", &YSoundData::m_8bitQuality, 0},
        {"snd_3denabled", "0", &YSoundData::m_3dEnabled, 0},
        // Past 32 bits the value saturates: it never wraps round to the other side.
        {"snd_idleremovetime", "4294967296", &YSoundData::m_idleRemoveTime, 600},
        {"snd_enabled", "4294967296", &YSoundData::m_enabled, 1},
        {"snd_maxsamebuffers", "-4294967286", &YSoundData::m_maxSameBuffers, 1},
        {"snd_3dresolution", "8589934593", &YSoundData::m_3dResolution, 100},
    };
    // One object serves every case, so each SetValue overwrites whatever an earlier case left in
    // that field.
    YSoundData sound;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // SetValue reports 1 for a known key even when it clamps the value. GetValue then gives
        // back the clamped number as decimal text, not the text that was passed in.
        EXPECT_EQ(1, sound.SetValue(c.key, c.value, 0));
        EXPECT_EQ(c.expected, sound.*(c.field));
        YString shown;
        EXPECT_EQ(1, sound.GetValue(c.key, shown, 0));
        EXPECT_EQ(std::to_string(c.expected), std::string(shown));
    }
}

TEST(SoundData, DriverTakesTextAndOtherKeysAreRefused)
{
    YSoundData sound;
    EXPECT_EQ(1, sound.SetValue("snd_driver", "Primary Sound Driver", 0));
    YString value;
    EXPECT_EQ(1, sound.GetValue("SND_DRIVER", value, 0));
    EXPECT_STREQ("Primary Sound Driver", value);
    // The double quote is dropped from the stored name, so it cannot end early the quotes
    // WriteSettings puts around the driver.
    EXPECT_EQ(1, sound.SetValue("snd_driver", "bad\"; quit", 0));
    EXPECT_STREQ("bad; quit", sound.m_driver);

    // Unknown keys return 0 in both directions, and GetValue leaves its output untouched, so
    // "kept" survives.
    value = "kept";
    EXPECT_EQ(0, sound.SetValue("snd_volume", "3", 0));
    EXPECT_EQ(0, sound.GetValue("gfx_fog", value, 0));
    EXPECT_STREQ("kept", value);
}

TEST(SoundData, DetailLevelsSetQualityAndResolution)
{
    // Pairs of detail level and expected 3D resolution: 1, 3 and 0 give 50, 4 gives 75 and 5 gives
    // 100. Every level also turns 8-bit quality and 3D on, which is why both start at 0.
    const std::pair<int, int> cases[] = {{1, 50}, {3, 50}, {4, 75}, {5, 100}, {0, 50}};
    for (const auto& c : cases) {
        YSoundData sound;
        sound.m_8bitQuality = 0;
        sound.m_3dEnabled = 0;
        sound.ApplyDetailLevel(c.first);
        EXPECT_EQ(1, sound.m_8bitQuality);
        EXPECT_EQ(1, sound.m_3dEnabled);
        EXPECT_EQ(c.second, sound.m_3dResolution);
    }
}

TEST(SoundData, ListingHasTheHeadingThenTheKeys)
{
    YSoundData sound;
    CArray<YString> names;
    sound.ListKeys(names, 0);
    // The heading comes first as an entry of its own. The keys follow in an order that is not the
    // order WriteSettings uses.
    const char* expected[] = {"\n-- Sound settings\n", "snd_enabled", "snd_3denabled", "snd_3dsoftware",
                              "snd_8bitquality", "snd_3dresolution", "snd_driver", "snd_maxsamebuffers",
                              "snd_idleremovetime", "snd_music", "snd_voice"};
    ASSERT_EQ(11, names.GetSize());
    for (int i = 0; i < 11; ++i) EXPECT_STREQ(expected[i], names[i]);
}

TEST(SoundData, WrittenBlockMatchesByteForByte)
{
    YSoundData sound;
    // The defaults as written: every set line ends in a space before CRLF, except the driver line,
    // and the empty driver gives two quotes side by side.
    const std::string expected =
        "\r\n-- Sound settings\r\n\r\n"
        "set snd_enabled \"1\" \r\n"
        "set snd_3denabled \"1\" \r\n"
        "set snd_music \"1\" \r\n"
        "set snd_voice \"1\" \r\n"
        "set snd_3dsoftware \"1\" \r\n"
        "set snd_8bitquality \"1\" \r\n"
        "set snd_3dresolution \"100\" \r\n"
        "set snd_maxsamebuffers \"4\" \r\n"
        "set snd_idleremovetime \"0\" \r\n"
        "set snd_driver \"\"\r\n";
    EXPECT_EQ(expected, WriteSettings(sound));
}

TEST(SoundData, ArchiveKeepsTheStoredKeysOnly)
{
    YSoundData sound;
    sound.m_enabled = 0;
    sound.m_3dSoftware = 0;
    sound.m_driver = "Card";
    sound.m_3dResolution = 42;
    sound.m_maxSameBuffers = 9;
    sound.m_idleRemoveTime = 120;
    sound.m_music = 0;

    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        sound.Serialize(ar);
        ar.Close();
    }
    // The archive takes 36 bytes. m_music is not among the stored keys, so the loaded copy keeps
    // its default of 1 rather than the 0 set here.
    EXPECT_EQ(4u * 4 + 4 + 4 + 3 * 4, memory.GetLength());
    memory.SeekToBegin();
    YSoundData loaded;
    {
        CArchive ar(&memory, CArchive::load);
        loaded.Serialize(ar);
        ar.Close();
    }
    EXPECT_EQ(0, loaded.m_enabled);
    EXPECT_EQ(0, loaded.m_3dSoftware);
    EXPECT_STREQ("Card", loaded.m_driver);
    EXPECT_EQ(42, loaded.m_3dResolution);
    EXPECT_EQ(9, loaded.m_maxSameBuffers);
    EXPECT_EQ(120, loaded.m_idleRemoveTime);
    EXPECT_EQ(1, loaded.m_music);
}

// An empty driver read from an archive replaces the old one, instead of leaving the loaded
// object's earlier name in place.
TEST(SoundData, ArchiveWithAnEmptyDriverClearsTheOldOne)
{
    YSoundData sound;
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        sound.Serialize(ar);
        ar.Close();
    }
    memory.SeekToBegin();
    YSoundData loaded;
    loaded.m_driver = "Old Card";
    CArchive ar(&memory, CArchive::load);
    loaded.Serialize(ar);
    EXPECT_STREQ("", loaded.m_driver);
}
