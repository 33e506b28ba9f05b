/*
 * Tests YCatalogItem on its own and inside a YCatalog. They cover the key built from an item's
 * fields, the section names looked up by type code and two path helpers. They also cover whether
 * an item counts as external and how its file path is resolved through the catalog's search or
 * base directories. Finally they check the related-item list and the notices its changes send to
 * the main window. The path fixture makes real folders under a temporary folder, so the search
 * runs against files on disk.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "foundation/YCatalog.h"
#include "foundation/YCatalogItem.h"
#include "foundation/test_catalog_bytes.h"
#include "foundation/StdString.h"
#include "platform/mfc.h"

#include <vector>

namespace {

// The key joins section, name, tag, type and sub-type with '-', and a negative number keeps its
// sign. For example, type -1 and sub-type -7 give "c--1--7" at the end, and an empty tag leaves
// two dashes in a row.
TEST(CatalogItem, KeysJoinSectionNameTagTypeAndSubType)
{
    // One row per item: constructor fields and the key expected from them.
    struct Case {
        int type;
        const char* section;
        const char* name;
        const char* tag;
        int subType;
        const char* key;
    } cases[] = {
        {24, "Action", "BB", "", 0, "Action-BB--24-0"},
        {1, "Interface2", "Zero", "hi", 3, "Interface2-Zero-hi-1-3"},
        {0, "", "", "", 0, "---0-0"},
        {-1, "a", "b", "c", -7, "a-b-c--1--7"},
    };
    for (const Case& c : cases) {
        YCatalogItem item(c.type, c.section, c.name, "", c.subType, c.tag, nullptr);
        EXPECT_EQ(S(item.GetKey()), c.key);
    }
}

// Codes with no name give an empty string. Only some types (9, 10, 12, 13, 17, 18) also have a
// sub-type section name, and it equals their section name.
TEST(CatalogItem, SectionNamesOfTypesAndSubTypes)
{
    struct Case {
        int code;
        const char* section;
        const char* subTypeSection;
    } cases[] = {
        {-1, "", ""},          {0, "", ""},
        {1, "Images", ""},     {2, "Sounds", ""},
        {5, "Textures", ""},   {9, "Buttons", "Buttons"},
        {10, "Combo Boxes", "Combo Boxes"},
        {11, "Dialogs", ""},   {12, "Edit Boxes", "Edit Boxes"},
        {13, "List Boxes", "List Boxes"},
        {15, "", ""},          {16, "", ""},
        {17, "Fonts", "Fonts"}, {18, "Texts", "Texts"},
        {20, "Sound Emitters", ""}, {21, "YSM Loaders", ""},
        {22, "File Handlers", ""}, {24, "Texture2s", ""},
        {25, "", ""},          {27, "Scrollbars", ""},
        {28, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(S(YCatalogItem::SectionName(c.code)), c.section) << c.code;
        EXPECT_EQ(S(YCatalogItem::SubTypeSectionName(c.code)), c.subTypeSection) << c.code;
    }
}

// CollapseParent drops "B\.." only when the segment after ".." repeats the one before it exactly,
// so "b" against "B" stays. The last case shows that only the first such fold is made: "Y\..\Y" is
// left as it is.
TEST(CatalogItem, CollapseParentFoldsOnlyARepeatedSegment)
{
    struct Case {
        const char* path;
        const char* collapsed;
    } cases[] = {
        {"A\\B\\..\\B\\C", "A\\B\\C"},
        {"A\\B\\..\\C\\D", "A\\B\\..\\C\\D"},
        {"A\\B\\..\\B", "A\\B"},
        {"\\..\\A", "\\..\\A"},
        {"", ""},
        {"A\\b\\..\\B\\C", "A\\b\\..\\B\\C"},
        {"X\\A\\..\\A\\Y\\..\\Y", "X\\A\\Y\\..\\Y"},
    };
    for (const Case& c : cases) EXPECT_EQ(S(YCatalogItem::CollapseParent(c.path)), c.collapsed) << c.path;
}

// Each base component left over after the common prefix becomes "..". Different drives, or drive
// letters that differ only in case, give the target unchanged. A trailing backslash on the base is
// ignored, an empty base returns the target, and an empty target returns empty.
TEST(CatalogItem, RelativePathWalksCommonComponents)
{
    struct Case {
        const char* base;
        const char* target;
        const char* relative;
    } cases[] = {
        {"C:\\game\\data", "C:\\game\\art\\ui", "..\\art\\ui"},
        {"C:\\x", "D:\\y", "D:\\y"},
        {"C:\\game", "C:\\game\\data\\pics", "data\\pics"},
        {"C:\\game\\data\\", "C:\\game\\data", ""},
        {"C:\\a\\b\\c", "C:\\a", "..\\.."},
        {"", "C:\\a", "C:\\a"},
        {"C:\\a", "", ""},
        {"c:\\a", "C:\\a\\b", "C:\\a\\b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(YCatalogItem::RelativePath(c.base, c.target)), c.relative) << c.base << " -> " << c.target;
}

// Before AddItem, only types 1 and 2 are external. Once in the catalog, an item whose section is
// listed as embedded stops being external, and that match is case-sensitive: "inside" does not
// match "Inside".
TEST(CatalogItem, ExternalOnlyForImagesAndSoundsOutsideEmbeddedSections)
{
    YCatalog catalog;
    catalog.AddEmbeddedSection("Inside");
    struct Case {
        int type;
        const char* section;
        BOOL external;
    } cases[] = {
        {1, "Inside", FALSE}, {1, "Outside", TRUE}, {2, "Inside", FALSE}, {2, "inside", TRUE},
        {3, "Outside", FALSE}, {22, "Outside", FALSE}, {0, "Outside", FALSE},
    };
    for (const Case& c : cases) {
        YCatalogItem* item = new YCatalogItem(c.type, c.section, "n", "", 0, "", nullptr);
        EXPECT_EQ(item->IsExternal(), c.type == 1 || c.type == 2 ? TRUE : FALSE) << "no catalog yet: " << c.type;
        catalog.AddItem(item);
        EXPECT_EQ(item->IsExternal(), c.external) << c.type << " " << c.section;
    }
}

// Same rule as above, checked on stack items that never join a catalog.
TEST(CatalogItem, WithoutCatalogOnlyImagesAndSoundsAreExternal)
{
    for (int type : {1, 2}) EXPECT_TRUE(YCatalogItem(type, "s", "n", "", 0, "", nullptr).IsExternal());
    for (int type : {0, 3, 22}) EXPECT_FALSE(YCatalogItem(type, "s", "n", "", 0, "", nullptr).IsExternal());
}

// Creates three folders, one, two and three, and lists them in that order as the catalog's search
// directories. Every item this fixture adds uses section "Section" and sub-type 0.
class CatalogPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* dir : {"one", "two", "three"}) mkdir((folder / dir).c_str(), 0755);
        for (const char* dir : {"one", "two", "three"}) catalog.GetSearchDirectories().Add((folder / dir).c_str());
    }
    YCatalogItem* Add(int type, const char* name, const char* directory = "")
    {
        YCatalogItem* item = new YCatalogItem(type, "Section", name, directory, 0, "", nullptr);
        catalog.AddItem(item);
        return item;
    }
    TempFolder folder;
    YCatalog catalog;
};

// The only file is a .jpg in the second directory, so both the extension and the resolved path
// follow it.
TEST_F(CatalogPaths, ImageFoundOnlyAsJpegInTheSecondDirectory)
{
    TempFolder::Write(folder / "two/logo.jpg", std::string("jpeg"));
    YCatalogItem* item = Add(1, "logo");
    EXPECT_EQ(S(item->GetExtension()), "jpg");
    EXPECT_EQ(S(item->ResolvePath(TRUE, TRUE, TRUE)), (folder / "two") + "\\logo.jpg");
}

// GetExtension and ResolvePath disagree here. The extension reports the .bmp found in the third
// directory, while the resolved path stops at the second directory's .jpg.
TEST_F(CatalogPaths, BitmapWinsOverJpegAndTheFirstDirectoryWins)
{
    TempFolder::Write(folder / "three/logo.bmp", std::string("bmp"));
    TempFolder::Write(folder / "two/logo.jpg", std::string("jpeg"));
    YCatalogItem* item = Add(1, "logo");
    EXPECT_EQ(S(item->GetExtension()), "bmp");
    // The ".jpg" retry in the second directory comes before the third.
    EXPECT_EQ(S(item->ResolvePath(TRUE, TRUE, TRUE)), (folder / "two") + "\\logo.jpg");
}

// When no file exists anywhere, the extension falls back to "tga" and the resolved path ends in
// the last search directory, with the .jpg retry applied.
TEST_F(CatalogPaths, MissingImageIsTgaAndEndsInJpegInTheLastDirectory)
{
    YCatalogItem* item = Add(1, "nothing");
    EXPECT_EQ(S(item->GetExtension()), "tga");
    EXPECT_EQ(S(item->ResolvePath(TRUE, TRUE, TRUE)), (folder / "three") + "\\nothing.jpg");
}

// A .tga on disk keeps its own extension rather than taking the .jpg retry.
TEST_F(CatalogPaths, TargaFileIsFoundUnderItsOwnName)
{
    TempFolder::Write(folder / "three/shot.tga", std::string("tga"));
    YCatalogItem* item = Add(1, "shot");
    EXPECT_EQ(S(item->ResolvePath(TRUE, TRUE, TRUE)), (folder / "three") + "\\shot.tga");
}

// No files exist, so every path ends in the last directory. Type 22 has an empty extension, which
// leaves the trailing dot.
TEST_F(CatalogPaths, OtherTypesAreNeverRewrittenToJpeg)
{
    struct Case {
        int type;
        const char* expectedEnd;
    } cases[] = {{2, "\\beep.wav"}, {4, "\\beep.msh"}, {22, "\\beep."}, {17, "\\beep.fnt"}};
    for (const Case& c : cases) {
        YCatalogItem* item = Add(c.type, "beep");
        EXPECT_EQ(S(item->ResolvePath(TRUE, TRUE, TRUE)), (folder / "three") + c.expectedEnd) << c.type;
    }
}

// An empty name yields an empty path, not a bare directory.
TEST_F(CatalogPaths, EmptyNameResolvesToNothing)
{
    for (int type : {1, 2}) EXPECT_EQ(S(Add(type, "")->ResolvePath(TRUE, TRUE, TRUE)), "") << type;
}

// The item's directory is appended under each search directory in turn.
TEST_F(CatalogPaths, RelativeDirectoryGoesUnderEachSearchDirectory)
{
    mkdir((folder / "two/sfx").c_str(), 0755);
    TempFolder::Write(folder / "two/sfx/bang.wav", std::string("RIFF"));
    YCatalogItem* item = Add(2, "bang", "sfx");
    EXPECT_EQ(S(item->ResolvePath(TRUE, TRUE, TRUE)), (folder / "two") + "\\sfx\\bang.wav");
    // The folder itself exists only under the second directory.
    EXPECT_EQ(S(item->GetDirectory()), (folder / "two") + "\\sfx");
    // Here "music" exists under no search directory, so GetDirectory falls back to the last one.
    YCatalogItem* elsewhere = Add(2, "bang", "music");
    EXPECT_EQ(S(elsewhere->GetDirectory()), (folder / "three") + "\\music");
}

// No files exist in this test, so every path is built by joining strings, without checking the
// disk.
TEST(CatalogItemBase, BaseDirectoriesBuildPathsWithoutLooking)
{
    YCatalog catalog;
    catalog.SetBaseDirectory(0, "C:\\game");
    catalog.SetBaseDirectory(1, "D:\\cd");
    YCatalogItem* item = new YCatalogItem(2, "Sounds", "bang", "C:\\game\\sfx", 0, "", nullptr);
    catalog.AddItem(item);
    // A directory under base 0 is stored relative to it.
    EXPECT_EQ(S(item->GetDirectory0()), "sfx");
    EXPECT_EQ(S(item->ResolvePath(TRUE, TRUE, TRUE)), "C:\\game\\sfx\\bang.wav");
    // In mode 0, GetFullDirectory returns base 0 alone, without "sfx".
    EXPECT_EQ(S(item->GetFullDirectory()), "C:\\game");

    // Location index 1 stores the directory relative to base 1.
    item->SetLocation("D:\\cd\\audio", "bang", 1);
    EXPECT_EQ(S(item->GetDirectory1()), "audio");
    catalog.Mode() = 1;
    EXPECT_EQ(S(item->ResolvePath(TRUE, TRUE, TRUE)), "D:\\cd\\audio\\bang.wav");
    EXPECT_EQ(S(item->GetFullDirectory()), "D:\\cd\\audio");
    // The override directory replaces base 1 for both GetBaseDirectory and GetFullDirectory.
    catalog.SetOverrideDirectory("E:\\copy");
    EXPECT_EQ(S(catalog.GetBaseDirectory()), "E:\\copy");
    EXPECT_EQ(S(item->GetFullDirectory()), "E:\\copy\\audio");
    EXPECT_EQ(S(item->RelativeTo("C:\\game\\x")), "x");
    // m_directorySelector picks which base RelativeTo measures from: 0 gives base 0, 1 gives base
    // 1.
    item->m_directorySelector = 1;
    EXPECT_EQ(S(item->RelativeTo("D:\\cd\\y\\z")), "y\\z");
}

// The constructor's last argument becomes the first related item. Adding an item to itself is
// ignored, duplicates are kept, and one RemoveRelated call drops every occurrence.
TEST(CatalogItemRelated, AddAndRemoveRelatedItems)
{
    YCatalogItem a(2, "s", "a", "", 0, "", nullptr);
    YCatalogItem b(2, "s", "b", "", 0, "", &a);
    ASSERT_EQ(b.GetRelated().GetCount(), 1);
    EXPECT_EQ(b.GetRelated().GetHead(), &a);

    a.AddRelated(&a);
    EXPECT_EQ(a.GetRelated().GetCount(), 0);
    a.AddRelated(&b);
    a.AddRelated(&b);
    EXPECT_EQ(a.GetRelated().GetCount(), 2);
    a.RemoveRelated(&b);
    EXPECT_EQ(a.GetRelated().GetCount(), 0);
}

// One recorded notice: message, sending item and related item, as passed in wParam and lParam.
struct RelatedNotice {
    UINT message;
    WPARAM item;
    LPARAM related;
};
// Filled by RecordRelatedNotices and cleared before each run.
std::vector<RelatedNotice> g_relatedNotices;

// Records only the two related-change messages and passes every message on to DefWindowProcA, so
// the window still behaves normally.
LRESULT CALLBACK RecordRelatedNotices(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER + 103 || message == WM_USER + 104) g_relatedNotices.push_back({message, wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

// Each related item added or removed is told to the main window, once per
// occurrence; an item related to itself is not added and not told.
TEST(CatalogItemRelated, TheMainWindowHearsOfEachChange)
{
    // Registers a recording window class and wraps a raw handle in a CWnd. That CWnd is then set
    // as the application's main window, which is where the items send their notices.
    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.lpfnWndProc = RecordRelatedNotices;
    windowClass.lpszClassName = "RelatedNoticeRecorder";
    RegisterClassA(&windowClass);
    CWinApp app;
    CWnd main;
    main.m_hWnd = CreateWindowExA(0, "RelatedNoticeRecorder", "m", WS_OVERLAPPED, 0, 0, 64, 48, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(nullptr, main.m_hWnd);
    app.m_pMainWnd = &main;
    g_relatedNotices.clear();

    YCatalogItem a(2, "s", "a", "", 0, "", nullptr);
    YCatalogItem b(2, "s", "b", "", 0, "", nullptr);
    YCatalogItem c(2, "s", "c", "", 0, "", nullptr);
    a.AddRelated(&a);
    a.AddRelated(&b);
    a.AddRelated(&c);
    a.AddRelated(&b);
    a.RemoveRelated(&b);
    a.RemoveRelated(&a);
    const WPARAM A = reinterpret_cast<WPARAM>(&a);
    const LPARAM B = reinterpret_cast<LPARAM>(&b), C = reinterpret_cast<LPARAM>(&c);
    // Three adds (b, c, then b again) each send WM_USER + 103. Removing b, listed twice, sends
    // WM_USER + 104 twice, once per occurrence. The self-add and the removal of a, which was never
    // listed, send nothing.
    const RelatedNotice expected[] = {{WM_USER + 103, A, B},
                                      {WM_USER + 103, A, C},
                                      {WM_USER + 103, A, B},
                                      {WM_USER + 104, A, B},
                                      {WM_USER + 104, A, B}};
    ASSERT_EQ(sizeof expected / sizeof expected[0], g_relatedNotices.size());
    for (size_t i = 0; i < g_relatedNotices.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].message, g_relatedNotices[i].message);
        EXPECT_EQ(expected[i].item, g_relatedNotices[i].item);
        EXPECT_EQ(expected[i].related, g_relatedNotices[i].related);
    }
    EXPECT_EQ(1, a.GetRelated().GetCount());

    // Without a main window the items change all the same.
    app.m_pMainWnd = nullptr;
    // With no main window the removal still takes effect, and no new notice is recorded, so the
    // count stays at five.
    a.RemoveRelated(&c);
    EXPECT_EQ(0, a.GetRelated().GetCount());
    EXPECT_EQ(5u, g_relatedNotices.size());
}

}  // namespace
