// A window's drawable resources: drawn from a private, a default or no
// source; packed shelf by shelf into source surfaces; loaded from files and
// the catalog with their messages; handed back on release.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "foundation/YCatalog.h"
#include "foundation/YCatalogItem.h"
#include "foundation/YResourceFactory.h"
#include "gui/YDC.h"
#include "gui/YWindow.h"
#include "platform/win32_window.h"

namespace {

// A picture of a given size; the constructor's counter notes deletions.
class Sized : public YResource {
public:
    Sized(int w, int h, int* deleted = nullptr) : m_w(w), m_h(h), m_deleted(deleted) {}
    ~Sized() override
    {
        if (m_deleted) ++*m_deleted;
    }
    LONG GetWidth() override { return m_w; }
    LONG GetHeight() override { return m_h; }
    RECT Bounds() const
    {
        RECT r;
        GetBounds(r);
        return r;
    }
    int m_w, m_h;
    int* m_deleted;
};

// Records what it is asked to draw, as "op name@l,t,r,b".
class PackingDC : public YDC {
public:
    explicit PackingDC(std::vector<std::string>* log, const char* name = "dc") : m_log(log), m_name(name) {}
    YDC* CreateSource(int width, int height) override
    {
        m_log->push_back(m_name + " source " + std::to_string(width) + "x" + std::to_string(height));
        return new PackingDC(m_log, "private");
    }
    int DrawFromSource(const RECT* where, YResource* resource, YDC* source, int) override
    {
        m_log->push_back(m_name + " from " + static_cast<PackingDC*>(source)->m_name + " " + Name(resource) +
                         At(*where));
        return 1;
    }
    int DrawResource(const RECT* where, YResource* resource, int, int) override
    {
        m_log->push_back(m_name + " draw " + Name(resource) + At(*where));
        return 1;
    }
    static std::string At(const RECT& r)
    {
        return "@" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }
    std::string Name(YResource* resource) const { return "r" + std::to_string(resource->GetId()); }
    std::vector<std::string>* m_log;
    std::string m_name;
};

Sized* MakePicture(int id, int w, int h, int* deleted = nullptr)
{
    Sized* picture = new Sized(w, h, deleted);
    picture->SetId(id);
    return picture;
}

std::string Joined(std::vector<std::string>& log)
{
    std::string text;
    for (const std::string& line : log) text += (text.empty() ? "" : " | ") + line;
    log.clear();
    return text;
}

}  // namespace

TEST(WindowResources, DrawnFromThePrivateSourceElseTheDefaultElseDirectly)
{
    std::vector<std::string> log;
    PackingDC dc(&log), shared(&log, "shared");
    std::unique_ptr<Sized> a(MakePicture(1, 8, 8));
    YWindow window;
    // One 8 by 8 picture with id 1; the unique_ptr keeps ownership, and the window only lists it.
    window.AddResource(a.get(), false);
    RECT where = {5, 6, 13, 14};
    // A null DC draws nothing and returns 0.
    EXPECT_EQ(0, window.DrawResource(nullptr, &where, 0));
    // With one resource in the list, index 1 and index -1 both lie outside it, so each gives 0 and
    // writes no log line.
    EXPECT_EQ(0, window.DrawResource(&dc, &where, 1));
    EXPECT_EQ(0, window.DrawResource(&dc, &where, -1));
    // The default source is global. Clearing it first, with no private source either, sends the
    // next draw straight to the DC.
    YWindow::SetDefaultSource(nullptr);
    EXPECT_EQ(1, window.DrawResource(&dc, &where, 0));
    // SetDefaultSource returns the source it replaces, which is null after the line above.
    EXPECT_EQ(nullptr, YWindow::SetDefaultSource(&shared));
    EXPECT_EQ(1, window.DrawResource(&dc, &where, 0));
    EXPECT_EQ("dc draw r1@5,6,13,14 | dc from shared r1@5,6,13,14", Joined(log));
    window.SetPrivateSource(true);
    POINT cursor = {0, 0};
    // The private source is made on this first pass. One 8 by 8 picture asks for 18 by 18, ten
    // more each way, and is packed at (0, 0) inside it.
    EXPECT_EQ(1, window.DrawResources(&dc, 640, 480, &cursor));
    EXPECT_EQ("dc source 18x18 | private draw r1@0,0,8,8", Joined(log));
    // The private source now wins over the shared default that is still set.
    EXPECT_EQ(1, window.DrawResource(&dc, &where, 0));
    // Handing back null restores the global for later tests and shows that shared was still the
    // default until now.
    EXPECT_EQ(&shared, YWindow::SetDefaultSource(nullptr));
    EXPECT_EQ("dc from private r1@5,6,13,14", Joined(log));
}

TEST(WindowResources, SharedPackingGoesShelfByShelfOncePerPass)
{
    std::vector<std::string> log;
    PackingDC source(&log, "src");
    std::unique_ptr<Sized> r1(MakePicture(1, 40, 10)), r2(MakePicture(2, 40, 20)), r3(MakePicture(3, 30, 5)),
        r4(MakePicture(4, 60, 8));
    YWindow root;
    YWindow* child = new YWindow;
    child->SetParent(&root);
    child->AddResource(r3.get(), false);
    child->AddResource(r1.get(), false);
    root.AddResource(r1.get(), false);  // shared with the child: packed once
    root.AddResource(r2.get(), false);
    root.AddResource(r4.get(), false);

    // The shelf bottom is global and the cursor belongs to the call. Together they are the state
    // of one pass, and here both start at zero.
    YWindow::SetShelfBottom(0);
    POINT cursor = {0, 0};
    // Trace at width 100: r3 (30 x 5) takes x 0 to 30. r1 (40 x 10) takes 30 to 70 and lifts the
    // shelf to 10. Root's r1 is skipped. r2 would reach 70 + 40 = 110, so it opens a row at 10 + 1
    // = 11. r4 reaches 40 + 60 = 100 and also opens a row, at 31 + 1 = 32.
    EXPECT_EQ(1, root.DrawResources(&source, 100, 50, &cursor));
    // Children first; r2 would end at x 110: a new row one below the shelf;
    // r4 ends exactly at the width: a new row too.
    EXPECT_EQ("src draw r3@0,0,30,5 | src draw r1@30,0,70,10 | src draw r2@0,11,40,31 | src draw r4@0,32,60,40",
              Joined(log));
    // The cursor is left at the right end of r4's row, (60, 32), and the shelf bottom at r4's
    // bottom, 40.
    EXPECT_EQ(60, cursor.x);
    EXPECT_EQ(32, cursor.y);
    EXPECT_EQ(40, YWindow::GetShelfBottom());
    RECT expected = {0, 11, 40, 31};
    // The packed rectangle is stored in the picture's own bounds, not only in the log.
    RECT got = r2->Bounds();
    EXPECT_TRUE(EqualRect(&expected, &got));

    // Mid-pass, everything is packed already.
    EXPECT_EQ(1, root.DrawResources(&source, 100, 50, &cursor));
    EXPECT_EQ("", Joined(log));
    // A pass from (0, 0) packs them all again.
    YWindow::SetShelfBottom(0);
    cursor = POINT{0, 0};
    EXPECT_EQ(1, root.DrawResources(&source, 100, 50, &cursor));
    // Four draws, not five: r1 is still packed once, though both windows list it.
    EXPECT_EQ(4u, log.size());
    log.clear();
    // Out of room: the pass stops, what did not fit keeps its bounds.
    YWindow::SetShelfBottom(0);
    cursor = POINT{0, 0};
    // A marker rectangle shows whether the failed pass touched r4.
    r4->SetBounds(RECT{1, 2, 3, 4});
    // At height 35, r4's row would start at 32 and end at 40, past 35. The call returns 0 after
    // only three draws.
    EXPECT_EQ(0, root.DrawResources(&source, 100, 35, &cursor));
    EXPECT_EQ("src draw r3@0,0,30,5 | src draw r1@30,0,70,10 | src draw r2@0,11,40,31", Joined(log));
    expected = RECT{1, 2, 3, 4};
    got = r4->Bounds();
    EXPECT_TRUE(EqualRect(&expected, &got));
    // With no source to draw into, the call returns 0.
    EXPECT_EQ(0, root.DrawResources(nullptr, 100, 50, &cursor));
    // Empties both windows' resource lists; the pictures belong to the unique_ptrs above.
    for (YWindow* w : {&root, child}) w->GetDependents()->RemoveAll();
}

TEST(WindowResources, APrivateSourceHoldsEveryResourceInRowsOfTheSquareRoot)
{
    struct Case {
        int count;
        const char* size;
        const char* lastAt;
    };
    // Five pictures of 20 x 10: three to a row, two rows.
    const Case cases[] = {
        {1, "30x20", "0,0,20,10"},  {2, "50x20", "20,0,40,10"}, {3, "50x30", "0,11,20,21"},
        {4, "50x30", "20,11,40,21"}, {5, "70x30", "20,11,40,21"}, {9, "70x40", "40,22,60,32"},
    };
    // Every case fits one pattern. The column count is the square root of the count rounded up,
    // rows step by 11 (10 high plus a gap of 1), and the source is columns times 20 plus 10 wide
    // by rows times 10 plus 10 high. For 5 pictures: 3 columns and 2 rows give 70 x 30, and r4
    // sits in row 1, column 1, at (20, 11).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<std::string> log;
        PackingDC source(&log, "src");
        std::vector<std::unique_ptr<Sized>> pictures;
        YWindow window;
        window.SetPrivateSource(true);
        for (int i = 0; i < c.count; ++i) {
            pictures.emplace_back(MakePicture(i, 20, 10));
            // Impossible bounds, so the final check proves that the pass wrote new ones.
            pictures.back()->SetBounds(RECT{-1, -1, -1, -1});
            window.AddResource(pictures.back().get(), false);
        }
        POINT cursor = {0, 0};
        EXPECT_EQ(1, window.DrawResources(&source, 100, 100, &cursor));
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(std::string("src source ") + c.size, log.front());
        // One line for making the source, then one draw per picture.
        EXPECT_EQ(static_cast<size_t>(c.count) + 1, log.size()) << "every picture is packed";
        EXPECT_EQ(std::string("private draw r") + std::to_string(c.count - 1) + "@" + c.lastAt, log.back());
        // The window keeps the source it made after the pass.
        ASSERT_NE(nullptr, window.GetPrivateSourceDC());
        // Detaches the pictures, which the vector owns, before the window goes out of scope at the
        // end of the iteration.
        window.GetDependents()->RemoveAll();
    }
    // Without resources the private source is 640 x 480.
    std::vector<std::string> log;
    PackingDC source(&log, "src");
    YWindow empty;
    empty.SetPrivateSource(true);
    POINT cursor = {0, 0};
    EXPECT_EQ(1, empty.DrawResources(&source, 100, 100, &cursor));
    // With no pictures to size it by, the source falls back to 640 by 480.
    EXPECT_EQ("src source 640x480", Joined(log));
}

namespace {

// Stand-ins for the image and sound classes: a file holding "W H" loads,
// anything else is refused.
class FilePicture : public YResource {
    DECLARE_DYNCREATE(FilePicture)
public:
    // Reads at most 31 bytes into a zeroed buffer, so the text is always terminated, and notes the
    // path. It succeeds only when two integers parse: "12 7" gives 12 by 7, while "not a picture"
    // fails.
    BOOL LoadFromFile(CFile& file) override
    {
        char text[32] = {};
        file.Read(text, sizeof text - 1);
        m_path = file.GetFilePath();
        return sscanf(text, "%d %d", &m_w, &m_h) == 2;
    }
    // Classes reports this width, so "FilePicture:12" names the picture read from "12 7".
    LONG GetWidth() override { return m_w; }
    LONG GetHeight() override { return m_h; }
    CString m_path;
    int m_w = 0, m_h = 0;
};
// Dynamic creation lets the factory build this class from the type number registered for it.
IMPLEMENT_DYNCREATE(FilePicture, YResource)

class FileSound : public FilePicture {
    // Adds only its own runtime class, so the class name printed by Classes shows which registered
    // type made the resource.
    DECLARE_DYNCREATE(FileSound)
};
IMPLEMENT_DYNCREATE(FileSound, FilePicture)

class WindowLoading : public ::testing::Test {
protected:
    // Saves the classes registered for types 1 and 2 so TearDown can put them back. The catalog
    // and base paths are globals, reset here so no earlier test's values leak in. In the tests
    // below, .bmp names come out as type 1 and .wav names as type 2.
    void SetUp() override
    {
        m_image = YResourceFactory::GetRegisteredClass(1);
        m_sound = YResourceFactory::GetRegisteredClass(2);
        YResourceFactory::RegisterType(1, RUNTIME_CLASS(FilePicture));
        YResourceFactory::RegisterType(2, RUNTIME_CLASS(FileSound));
        YWindow::SetResourceCatalog(nullptr);
        YWindow::SetBasePaths("", "");
        // art holds a 12 by 7 picture, a 1 by 1 sound and an unreadable picture; more holds a 3 by
        // 4 b.bmp.
        m_scratch.Write("art/a.bmp", "12 7");
        m_scratch.Write("art/hum.wav", "1 1");
        m_scratch.Write("art/bad.bmp", "not a picture");
        m_scratch.Write("more/b.bmp", "3 4");
    }
    // Restores the global registrations and clears the catalog; gtest runs this after the body
    // even when an expectation has failed.
    void TearDown() override
    {
        YResourceFactory::RegisterType(1, m_image);
        YResourceFactory::RegisterType(2, m_sound);
        YWindow::SetResourceCatalog(nullptr);
    }
    // Lists each resource in order as class:width, e.g. "FilePicture:12 FileSound:1".
    static std::string Classes(YWindow& window)
    {
        std::string text;
        for (int i = 0; i < window.GetResourceCount(); ++i) {
            YResource* r = window.GetResourceAt(i);
            text += std::string(text.empty() ? "" : " ") + r->GetRuntimeClass()->m_lpszClassName + ":" +
                    std::to_string(r->GetWidth());
        }
        return text;
    }

    ScratchFolder m_scratch{ScratchFolder::Enter};
    YCatalog m_catalog;
    CRuntimeClass* m_image = nullptr;
    CRuntimeClass* m_sound = nullptr;
};

}  // namespace

TEST_F(WindowLoading, FromOneDirectoryWithMessagesForWhatFails)
{
    YWindow window;
    // Of the six names, two load and the other four each add one message box.
    for (const char* name : {"a.bmp", "hum.wav", "bad.bmp", "missing.bmp", "ID;not.bmp", "id;Interface:back"})
        window.AddResourceName(name);
    YWindow* child = new YWindow;
    child->SetParent(&window);
    // The child also names a.bmp and is loaded by the same call on its parent.
    child->AddResourceName("a.bmp");

    const int before = platform::MessageBoxCount();
    // The "id;" name finds no catalog: 0; files that fail only say so.
    EXPECT_EQ(0, window.LoadFromCatalog("art", 0));
    EXPECT_EQ("FilePicture:12 FileSound:1", Classes(window));
    EXPECT_EQ("FilePicture:12", Classes(*child));
    // A result of 0 still marks both windows as loaded.
    EXPECT_TRUE(window.ResourcesLoaded());
    EXPECT_TRUE(child->ResourcesLoaded());
    // One message for each of the four names that did not load, the no-catalog one coming last.
    ASSERT_EQ(before + 4, platform::MessageBoxCount());
    const std::string last = platform::LastMessageBox();
    EXPECT_NE(std::string::npos, last.find("No catalog to load id;Interface:back!")) << last;
    // Loaded already: nothing more happens.
    EXPECT_EQ(1, window.LoadFromCatalog("art", 0));
    EXPECT_EQ(before + 4, platform::MessageBoxCount());

    // A catalog without the item: nothing added, no message, no failure.
    // (The windows hand their files back to it: it takes none, so they go.)
    YWindow::SetResourceCatalog(&m_catalog);
    YWindow other;
    other.AddResourceName("id;Interface:back");
    EXPECT_EQ(1, other.LoadFromCatalog("art", 0));
    // The catalog has no such item, so the window stays empty.
    EXPECT_EQ(0, other.GetResourceCount());
    EXPECT_EQ(before + 4, platform::MessageBoxCount());
}

TEST_F(WindowLoading, FailureMessagesNameTheFile)
{
    YWindow window;
    window.AddResourceName("bad.bmp");
    const int before = platform::MessageBoxCount();
    // A file that fails costs a message but not the result: the call still returns 1.
    EXPECT_EQ(1, window.LoadFromCatalog("art", 0));
    ASSERT_EQ(before + 1, platform::MessageBoxCount());
    const std::string text = platform::LastMessageBox();
    EXPECT_NE(std::string::npos, text.find("Failed to load file ")) << text;
    // The message carries the file's name followed by "!".
    EXPECT_NE(std::string::npos, text.find("bad.bmp!")) << text;
    EXPECT_EQ(0, window.GetResourceCount());
}

TEST_F(WindowLoading, FromTheFirstDirectoryThatHoldsTheFile)
{
    // Directories are searched in this order. The empty entry is where top.bmp, written at the
    // scratch folder's top level, is found.
    CStringArray directories;
    directories.Add("more");
    directories.Add("art");
    directories.Add("");
    struct Case {
        std::vector<const char*> names;
        int result;
        const char* loaded;
        bool childLoaded;
    };
    YWindow::SetResourceCatalog(&m_catalog);
    // b.bmp now exists in both more (3 4) and art (99 99). The first case expects width 3, so
    // more, listed first, wins.
    m_scratch.Write("art/b.bmp", "99 99");
    m_scratch.Write("top.bmp", "5 5");
    // In the second case nowhere.bmp is in no directory, so the call returns 0 even though a.bmp
    // loaded.
    const Case cases[] = {
        {{"b.bmp", "a.bmp", "top.bmp"}, 1, "FilePicture:3 FilePicture:12 FilePicture:5", true},
        {{"a.bmp", "nowhere.bmp"}, 0, "FilePicture:12", false},
        {{"hum.wav"}, 1, "FileSound:1", true},
    };
    for (const Case& c : cases) {
        YWindow window;
        for (const char* name : c.names) window.AddResourceName(name);
        // Each case builds a fresh window and child, so no loaded state carries over.
        YWindow* child = new YWindow;
        child->SetParent(&window);
        child->AddResourceName("a.bmp");
        EXPECT_EQ(c.result, window.LoadFromFile(directories, 0)) << c.loaded;
        EXPECT_EQ(c.loaded, Classes(window));
        // Children load only while nothing failed.
        EXPECT_EQ(c.childLoaded, child->ResourcesLoaded()) << c.loaded;
        // The child holds its one picture only when it was loaded.
        EXPECT_EQ(c.childLoaded ? 1 : 0, child->GetResourceCount());
    }
}

TEST_F(WindowLoading, ReleaseHandsBackDeletesWhatTheCatalogDoesNotTakeAndLeavesTheParent)
{
    int deleted = 0;
    YWindow parent;
    YWindow* window = new YWindow;
    window->SetParent(&parent);
    window->AddResourceName("one.bmp");
    window->AddResourceName("two.bmp");
    // Two pictures in the places of the two names, then a third beyond them.
    window->AddResource(MakePicture(1, 1, 1, &deleted), false);
    window->AddResource(MakePicture(2, 1, 1, &deleted), false);
    Sized* unnamed = MakePicture(3, 1, 1, &deleted);
    window->AddResource(unnamed, false);  // beyond the names: not handed back
    YCatalog catalog;
    YWindow::SetResourceCatalog(&catalog);
    // Release returns the parent it left.
    EXPECT_EQ(&parent, window->Release());
    // With a catalog set, the two named pictures are handed back. This empty catalog takes
    // neither, so both are deleted, and unnamed survives.
    EXPECT_EQ(2, deleted);
    EXPECT_EQ(0, window->GetResourceCount());
    // After release the window has no resources and counts as unloaded again.
    EXPECT_FALSE(window->ResourcesLoaded());
    EXPECT_EQ(nullptr, window->GetParent());
    EXPECT_EQ(0, parent.GetChildCount());
    // Release did not delete unnamed, and the detached window has no parent, so the test frees
    // both.
    delete unnamed;
    delete window;
    // Without a catalog nothing is deleted.
    YWindow::SetResourceCatalog(nullptr);
    deleted = 0;
    std::unique_ptr<Sized> kept(MakePicture(4, 1, 1, &deleted));
    YWindow plain;
    plain.AddResourceName("x.bmp");
    plain.AddResource(kept.get(), false);
    // With no catalog set, Release deletes nothing, and kept stays owned by its unique_ptr.
    plain.Release();
    EXPECT_EQ(0, deleted);
}

namespace {

// A picture that counts its deletions.
class CountedPicture : public FilePicture {
    DECLARE_DYNCREATE(CountedPicture)
public:
    // Counts each destruction in a static that the test resets, so the test can see the picture
    // destroyed exactly once.
    ~CountedPicture() override { ++deleted; }
    static int deleted;
};
IMPLEMENT_DYNCREATE(CountedPicture, FilePicture)
int CountedPicture::deleted = 0;

// A catalog window whose child names a catalog picture by its key, loaded
// through the catalog as a screen's windows are.
class PictureWindow : public YWindow {
    DECLARE_DYNCREATE(PictureWindow)
public:
    // The child names a catalog key at construction, so every window the factory makes through
    // this class comes with a child to load.
    PictureWindow()
    {
        YWindow* child = new YWindow;
        child->SetParent(this);
        child->AddResourceName("id;Interface-a--1-0");
    }
    using YWindow::LoadFromFile;
    // Ignores the file's contents and reports success, so Main.but only needs to exist.
    BOOL LoadFromFile(CFile&) override { return TRUE; }
    // Loads the window tree through the catalog instead of from directories, which is how the
    // child's picture gets resolved.
    BOOL LoadFromDirectories(CStringArray*, DWORD_PTR) override { return LoadFromCatalog("", 0); }
};
IMPLEMENT_DYNCREATE(PictureWindow, YWindow)

}  // namespace

// The catalog goes item by item: a picture going first is no longer named
// by the child of a window still there, so the child does not hand it back
// (nor delete it) when its own window goes.
TEST_F(WindowLoading, ACatalogWindowsChildNoLongerNamesAPictureThatWentFirst)
{
    // Saves the class for type 9 to restore at the end; type 1 is put back by TearDown.
    CRuntimeClass* button = YResourceFactory::GetRegisteredClass(9);
    YResourceFactory::RegisterType(1, RUNTIME_CLASS(CountedPicture));
    YResourceFactory::RegisterType(9, RUNTIME_CLASS(PictureWindow));
    m_scratch.Write("art/Main.but", "window");
    CountedPicture::deleted = 0;
    YCatalog* catalog = new YCatalog;
    catalog->GetSearchDirectories().Add("art");
    // Two items: the type 1 picture "a" under Interface and the type 9 screen "Main" under
    // Screens.
    catalog->AddItem(new YCatalogItem(1, "Interface", "a", "", 0, "", nullptr));
    catalog->AddItem(new YCatalogItem(9, "Screens", "Main", "", 0, "", nullptr));
    YWindow::SetResourceCatalog(catalog);

    // Asking for the screen makes a PictureWindow through the factory. Its child then gets the
    // catalog item's own picture object, not a copy of its own.
    YResource* screen = catalog->GetResource(9, "Screens", "Main", 0);
    ASSERT_NE(nullptr, screen);
    ASSERT_TRUE(screen->IsKindOf(RUNTIME_CLASS(PictureWindow)));
    YWindow* child = static_cast<YWindow*>(screen)->GetChild(0);
    ASSERT_NE(nullptr, child);
    ASSERT_EQ(1, child->GetResourceCount());
    EXPECT_EQ(catalog->FindItem("Interface", "a", 1)->GetResource(), child->GetResourceAt(0));
    // The child's name counts as the item's one reference.
    EXPECT_EQ(1, catalog->FindItem("Interface", "a", 1)->GetRefCount());

    delete catalog;
    YResourceFactory::RegisterType(9, button);
    // Deleting the catalog destroyed the picture exactly once.
    EXPECT_EQ(1, CountedPicture::deleted);
}

TEST(WindowResources, CreateMovesAWindowOutOfItsOldParent)
{
    YWindow first, second;
    RECT at = {10, 10, 20, 20};
    // second starts at (10, 10), which offsets the child rectangles inside it.
    second.MoveTo(&at);
    YWindow* window = new YWindow;
    RECT r = {1, 1, 2, 2};
    window->Create(0, "", 0, &r, &first, 1, 0);
    // The second Create moves the window out of first and into second.
    window->Create(0, "", 0, &r, &second, 1, 0);
    EXPECT_EQ(0, first.GetChildCount());
    ASSERT_EQ(1, second.GetChildCount());
    // Child rectangles are relative to the parent: {1, 1, 2, 2} inside second at (10, 10) gives
    // {11, 11, 12, 12}.
    RECT expected = {11, 11, 12, 12};
    EXPECT_TRUE(EqualRect(&expected, &window->Rect()));
    // A null parent detaches the window, so the test deletes it itself.
    window->Create(0, "", 0, &r, nullptr, 1, 0);
    EXPECT_EQ(0, second.GetChildCount());
    EXPECT_EQ(nullptr, window->GetParent());
    delete window;
}
