/*
 * Exercises a resource catalog whose items carry a type, section and name: GetResource finds an
 * item, has the class registered for its type load the resource, and counts references that
 * ReleaseResource drops. CountingWave is registered as type 2 in SetUp and records in static
 * counters each load, unload, destruction and release the catalog causes, so each test drives the
 * catalog and then reads those counters. CatalogTest builds a fresh catalog that searches one
 * scratch folder, where AddSound writes a file so a load finds it. The tests cover lookups by
 * case-blind names and keys, walks through the item list, file search, listings, detaching,
 * destruction and outside edits of the item list.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "foundation/YCatalog.h"
#include "foundation/YCatalogItem.h"
#include "foundation/YResource.h"
#include "foundation/YResourceFactory.h"
#include "foundation/test_catalog_bytes.h"
#include "foundation/StdString.h"

namespace {

// Counts how the catalog drives it.
class CountingWave : public YResource {
    // DECLARE_SERIAL here and IMPLEMENT_SERIAL below give the class the RUNTIME_CLASS that SetUp
    // registers with the factory for type 2.
    DECLARE_SERIAL(CountingWave)
public:
    // Besides counting, it counts dependents still non-null at this point, and when
    // releaseOnDestruction is set it releases releaseTarget through that catalog, probing a
    // release that arrives while the catalog is being deleted.
    ~CountingWave() override
    {
        ++destroyed;
        for (int i = 0; i < GetDependents()->GetSize(); ++i)
            if (GetDependents()->GetAt(i)) ++danglingAtDestruction;
        if (releaseOnDestruction) releaseResults += releaseOnDestruction->ReleaseResource(releaseTarget) ? 1 : 0;
    }
    void Unload() override { ++unloads; }
    // Returns TRUE without reading anything; it keeps the context word and the directory array so
    // tests can check exactly what the catalog passed in.
    BOOL LoadFromDirectories(CStringArray* directories, DWORD_PTR context) override
    {
        ++loads;
        lastContext = context;
        lastDirectories = directories;
        return TRUE;
    }

    // The counters are static and outlive each object and each test, so SetUp and each round of
    // the edit test reset them; otherwise counts would carry over.
    static void ResetCounters()
    {
        unloads = loads = destroyed = danglingAtDestruction = releaseResults = 0;
        lastContext = 0;
        lastDirectories = nullptr;
        releaseOnDestruction = nullptr;
        releaseTarget = nullptr;
    }
    static int unloads;
    static int loads;
    static int destroyed;
    static int danglingAtDestruction;
    static int releaseResults;
    static DWORD_PTR lastContext;
    static CStringArray* lastDirectories;
    static YCatalog* releaseOnDestruction;
    static YResource* releaseTarget;
};
IMPLEMENT_SERIAL(CountingWave, YResource, 1)
int CountingWave::unloads;
int CountingWave::loads;
int CountingWave::destroyed;
int CountingWave::danglingAtDestruction;
int CountingWave::releaseResults;
DWORD_PTR CountingWave::lastContext;
CStringArray* CountingWave::lastDirectories;
YCatalog* CountingWave::releaseOnDestruction;
YResource* CountingWave::releaseTarget;

class CatalogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CountingWave::ResetCounters();
        // Type 22 is never registered. TearDown clears type 2 again so the registration ends with
        // the test.
        YResourceFactory::RegisterType(2, RUNTIME_CLASS(CountingWave));
        catalog = new YCatalog;
        // The scratch folder is the only search directory, so only files written there can be
        // found.
        catalog->GetSearchDirectories().Add(folder.Path().c_str());
    }
    void TearDown() override
    {
        // Deleting the catalog destroys the resources its items hold, which CountingWave counts.
        // Tests that delete the catalog themselves set it to nullptr first.
        delete catalog;
        YResourceFactory::RegisterType(2, nullptr);
    }
    YCatalogItem* Add(int type, const char* section, const char* name, int subType = 0)
    {
        // The test never deletes items it adds through AddItem; only the one it takes out of the
        // list in the edit test is deleted by hand.
        YCatalogItem* item = new YCatalogItem(type, section, name, "", subType, "", nullptr);
        catalog->AddItem(item);
        return item;
    }
    YCatalogItem* AddSound(const char* section, const char* name)
    {
        // CountingWave never reads the file, so its presence is all that matters.
        TempFolder::Write(folder / (std::string(name) + ".wav"), std::string("RIFF"));
        return Add(2, section, name);
    }
    TempFolder folder;
    YCatalog* catalog = nullptr;
};

// Gets with contexts 7 and 8 share one object and one load, raising the count to 2. Only the
// second release unloads, and the item keeps the object, so the third get reloads that same object
// with context 9 and nothing is destroyed.
TEST_F(CatalogTest, TwoGetsAndTwoReleasesUnloadOnceAndAThirdGetReloads)
{
    YCatalogItem* item = AddSound("Sfx", "Bang");
    YResource* first = catalog->GetResource(2, "Sfx", "Bang", 7);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsKindOf(RUNTIME_CLASS(CountingWave)));
    EXPECT_EQ(CountingWave::loads, 1);
    EXPECT_EQ(CountingWave::lastContext, 7u);
    EXPECT_EQ(CountingWave::lastDirectories, &catalog->GetSearchDirectories());

    YResource* second = catalog->GetResource(2, "Sfx", "Bang", 8);
    EXPECT_EQ(second, first);
    EXPECT_EQ(item->GetRefCount(), 2);
    EXPECT_EQ(CountingWave::loads, 1);

    EXPECT_TRUE(catalog->ReleaseResource(first));
    EXPECT_EQ(CountingWave::unloads, 0);
    EXPECT_TRUE(catalog->ReleaseResource(first));
    EXPECT_EQ(CountingWave::unloads, 1);
    EXPECT_EQ(item->GetRefCount(), 0);
    EXPECT_EQ(item->GetResource(), first);

    YResource* third = catalog->GetResource(2, "Sfx", "Bang", 9);
    EXPECT_EQ(third, first);
    EXPECT_EQ(CountingWave::loads, 2);
    EXPECT_EQ(CountingWave::lastContext, 9u);
    EXPECT_EQ(CountingWave::unloads, 1);
    EXPECT_EQ(CountingWave::destroyed, 0);
}

TEST_F(CatalogTest, TheContextWordCarriesAPointerWhole)
{
    AddSound("Sfx", "Far");
    // An address above 4 GB on a 64-bit system: nothing of it may be cut.
    const DWORD_PTR pointer = reinterpret_cast<DWORD_PTR>(&catalog) | (sizeof(DWORD_PTR) > 4 ? (DWORD_PTR(1) << 40) : 0);
    // With bit 40 set, a context cut to 32 bits would fail the equality below.
    ASSERT_NE(nullptr, catalog->GetResource(2, "Sfx", "Far", pointer));
    EXPECT_EQ(CountingWave::lastContext, pointer);
}

TEST_F(CatalogTest, NamesMatchWithoutRegardToCase)
{
    YCatalogItem* item = AddSound("Interface2", "Zero");
    struct Case {
        const char* section;
        const char* name;
    } cases[] = {{"interface2", "zero"}, {"INTERFACE2", "ZeRo"}, {"Interface2", ""}};
    for (const Case& c : cases) {
        YResource* resource = catalog->GetResource(2, c.section, c.name, 0);
        EXPECT_EQ(resource, item->GetResource()) << c.section << ":" << c.name;
        EXPECT_NE(resource, nullptr);
    }
    EXPECT_EQ(item->GetRefCount(), 3);
    // The key joins section, name, an empty field, type and subtype with dashes, the form ListKeys
    // returns.
    EXPECT_EQ(catalog->FindItem(CString("INTERFACE2-ZERO--2-0")), item);
    EXPECT_EQ(catalog->GetResource(2, CString("interface2-zero--2-0"), 0), item->GetResource());
    // Type -1 accepts the item's type 2; type 22 does not match it. Section "Interface" below
    // shows that a section name must match whole.
    EXPECT_EQ(catalog->GetResource(-1, CString("interface2-zero--2-0"), 0), item->GetResource());
    EXPECT_EQ(catalog->GetResource(22, CString("interface2-zero--2-0"), 0), nullptr);
    EXPECT_EQ(catalog->GetResource(2, "Interface", "Zero", 0), nullptr);
}

TEST_F(CatalogTest, EmptyNameGivesTheFirstItemOfTheSectionAndSubTypesAreSkipped)
{
    AddSound("Other", "A");
    TempFolder::Write(folder / "Hidden.wav", std::string("RIFF"));
    // Subtype 17: GetResource passes over this item for the empty name and for its exact name,
    // while FindItem still returns it.
    YCatalogItem* sub = Add(2, "Menu", "Hidden", 17);
    YCatalogItem* plain = AddSound("Menu", "Shown");

    YResource* found = catalog->GetResource(2, "Menu", "", 0);
    EXPECT_NE(found, nullptr);
    EXPECT_EQ(found, plain->GetResource());
    EXPECT_EQ(catalog->GetResource(2, "Menu", "Hidden", 0), nullptr);
    EXPECT_EQ(sub->GetRefCount(), 0);
    EXPECT_EQ(catalog->FindItem("Menu", "Hidden", 2), sub);
    // With type -1 and an empty name, FindItem gives Hidden, the first Menu item.
    EXPECT_EQ(catalog->FindItem("menu", "", -1), sub);
    EXPECT_EQ(catalog->FindItem("Menu", "Shown", 22), nullptr);
}

// A walk starts at the first item of the given type and then compares items of every type. Type 2
// starts at Bang, passing over Early, and finds Late; type 22 starts at Early; type 17 has no
// first item.
TEST_F(CatalogTest, WalksStartAtTheFirstItemOfTheTypeAndRunToTheEnd)
{
    Add(22, "Data", "Early");
    AddSound("Sfx", "Bang");
    Add(22, "Data", "Late");
    // From the first sound on, items of every type are compared.
    EXPECT_EQ(S(catalog->FindItem("Data", "", 2)->GetName()), "Late");
    EXPECT_EQ(S(catalog->FindItem("Data", "", 22)->GetName()), "Early");
    EXPECT_EQ(catalog->FindItem("Data", "", 17), nullptr);
}

TEST_F(CatalogTest, TypesOutsideTheCacheFindNothing)
{
    AddSound("Sfx", "Bang");
    // Types 2 and 22 lie inside the per-type cache; these four lie outside, so all three lookups
    // give null.
    for (int type : {-2, 29, 64, 100000}) {
        EXPECT_EQ(catalog->FirstOfType(type), nullptr) << type;
        EXPECT_EQ(catalog->GetResource(type, "Sfx", "Bang", 0), nullptr) << type;
        EXPECT_EQ(catalog->FindItem("Sfx", "Bang", type), nullptr) << type;
    }
    EXPECT_NE(catalog->FirstOfType(2), nullptr);
}

// The item exists but its file does not. The reference is still counted, the object made for the
// load is destroyed and the factory's loading resource is null afterwards.
TEST_F(CatalogTest, MissingFilesGiveNullButCountTheReference)
{
    YCatalogItem* item = Add(2, "Sfx", "Missing");
    EXPECT_EQ(catalog->GetResource(2, "Sfx", "Missing", 0), nullptr);
    EXPECT_EQ(item->GetRefCount(), 1);
    EXPECT_EQ(YResourceFactory::GetLoadingResource(), nullptr);
    EXPECT_EQ(CountingWave::destroyed, 1);
}

TEST_F(CatalogTest, ReleasingUnknownResourcesChangesNothing)
{
    YCatalogItem* item = AddSound("Sfx", "Bang");
    catalog->GetResource(2, "Sfx", "Bang", 0);
    // A resource no item holds, a null pointer, and a held resource sent to another, empty catalog
    // are all refused without changing counts.
    YResource stranger;
    EXPECT_FALSE(catalog->ReleaseResource(&stranger));
    EXPECT_FALSE(catalog->ReleaseResource(nullptr));
    EXPECT_EQ(item->GetRefCount(), 1);
    YCatalog empty;
    EXPECT_FALSE(empty.ReleaseResource(item->GetResource()));
}

TEST_F(CatalogTest, DetachHandsTheObjectToTheCaller)
{
    YCatalogItem* item = AddSound("Sfx", "Bang");
    YResource* mine = catalog->GetResource(2, "Sfx", "Bang", 0);
    ASSERT_NE(mine, nullptr);
    // Id 5 shows that the object the item holds after the detach takes the detached one's id while
    // being a different object; the caller owns and deletes the old one, and the catalog no longer
    // releases it.
    mine->SetId(5);
    catalog->DetachResource(mine);
    EXPECT_EQ(item->GetRefCount(), 0);
    ASSERT_NE(item->GetResource(), nullptr);
    EXPECT_NE(item->GetResource(), mine);
    EXPECT_EQ(item->GetResource()->GetId(), 5);
    EXPECT_FALSE(catalog->ReleaseResource(mine));
    delete mine;
}

TEST_F(CatalogTest, FindFileTakesTheLowestSearchDirectory)
{
    // Directories are searched in order a, b, c; a is empty, so the copy in b wins over the one in
    // c. The path joins with a backslash and the return value is its length; a miss returns 0 and
    // leaves the buffer as it was.
    catalog->GetSearchDirectories().RemoveAll();
    for (const char* dir : {"a", "b", "c"}) {
        mkdir((folder / dir).c_str(), 0755);
        catalog->GetSearchDirectories().Add((folder / dir).c_str());
    }
    TempFolder::Write(folder / "b/screens.scr", std::string("x"));
    TempFolder::Write(folder / "c/screens.scr", std::string("y"));

    char buffer[512];
    std::string expected = (folder / "b") + "\\screens.scr";
    EXPECT_EQ(catalog->FindFile("screens.scr", buffer, sizeof(buffer)), (int)expected.size());
    EXPECT_EQ(std::string(buffer), expected);

    strcpy(buffer, "untouched");
    EXPECT_EQ(catalog->FindFile("nothing.scr", buffer, sizeof(buffer)), 0);
    EXPECT_STREQ(buffer, "untouched");
}

TEST_F(CatalogTest, ListsKeysSectionsAndEmbeddedSections)
{
    Add(2, "Sfx", "A");
    Add(22, "Data", "H");
    Add(2, "sfx", "B");
    Add(2, "Music", "C");

    // ListKeys keeps list order and skips type 22: Sfx-A, sfx-B, Music-C. ListKeysInSection
    // matches "SFX" to both Sfx and sfx.
    CStringArray keys;
    catalog->ListKeys(2, keys);
    ASSERT_EQ(keys.GetSize(), 3);
    EXPECT_EQ(S(keys[0]), "Sfx-A--2-0");
    EXPECT_EQ(S(keys[2]), "Music-C--2-0");

    CStringArray inSection;
    catalog->ListKeysInSection(2, "SFX", inSection);
    ASSERT_EQ(inSection.GetSize(), 2);
    EXPECT_EQ(S(inSection[1]), "sfx-B--2-0");

    CStringArray sections;
    sections.Add("Data");
    // The catalog's sections are appended after the existing Data, which is not added again, while
    // Sfx and sfx both appear.
    EXPECT_EQ(catalog->ListSections(sections), 1);
    ASSERT_EQ(sections.GetSize(), 4);
    EXPECT_EQ(S(sections[1]), "Sfx");
    EXPECT_EQ(S(sections[2]), "sfx");
    EXPECT_EQ(S(sections[3]), "Music");

    // Adding Art twice keeps one, but art counts as a second. IsEmbeddedSection ignores case;
    // removing Art leaves Art unknown afterwards.
    catalog->AddEmbeddedSection("Art");
    catalog->AddEmbeddedSection("Art");
    catalog->AddEmbeddedSection("art");
    EXPECT_EQ(catalog->GetEmbeddedSections().GetSize(), 2);
    EXPECT_TRUE(catalog->IsEmbeddedSection("art"));
    EXPECT_EQ(catalog->RemoveEmbeddedSection("Art"), 1);
    EXPECT_FALSE(catalog->IsEmbeddedSection("Art"));
}

TEST_F(CatalogTest, DestructionClearsDependentsAndIgnoresReleases)
{
    YCatalogItem* first = AddSound("Sfx", "First");
    Add(22, "Data", "Empty");  // never loaded: holds no resource
    YCatalogItem* last = AddSound("Sfx", "Last");
    YResource* a = catalog->GetResource(2, "Sfx", "First", 0);
    YResource* b = catalog->GetResource(2, "Sfx", "Last", 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    b->GetDependents()->Add(a);
    a->GetDependents()->Add(b);
    EXPECT_EQ(first->GetRefCount(), 1);

    CountingWave::releaseOnDestruction = catalog;
    CountingWave::releaseTarget = b;
    delete catalog;
    catalog = nullptr;
    EXPECT_EQ(CountingWave::destroyed, 2);
    EXPECT_EQ(CountingWave::danglingAtDestruction, 1);  // a still names b when a goes first
    EXPECT_EQ(CountingWave::releaseResults, 1);         // a's release of b while closing: true, no change
    EXPECT_EQ(CountingWave::unloads, 0);
    (void)last;
}

// The item list is handed out to be changed: a change that keeps its length
// leaves no index answering for an item taken out.  The item taken out keeps
// its resource in use; a release of it is no release of the catalog's.
TEST_F(CatalogTest, ReleasesFollowTheListAsItWasChangedFromOutside)
{
    // Each edit keeps two items in the list: out is taken away and in appears last, in out's place
    // or first.
    struct Change {
        const char* what;
        void (*apply)(YCatalogItemList& items, YCatalogItem* out, YCatalogItem* in);
    } changes[] = {
        {"taken out, another added",
         [](YCatalogItemList& items, YCatalogItem* out, YCatalogItem* in) {
             items.RemoveAt(items.Find(out));
             items.AddTail(in);
         }},
        {"replaced in its place",
         [](YCatalogItemList& items, YCatalogItem* out, YCatalogItem* in) { items.SetAt(items.Find(out), in); }},
        {"taken out, another put first",
         [](YCatalogItemList& items, YCatalogItem* out, YCatalogItem* in) {
             items.RemoveAt(items.Find(out));
             items.AddHead(in);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // Each round starts from a new catalog and zeroed counters, so no round sees another's
        // state.
        delete catalog;
        CountingWave::ResetCounters();
        catalog = new YCatalog;
        catalog->GetSearchDirectories().Add(folder.Path().c_str());
        YCatalogItem* out = AddSound("Sfx", "Out");
        AddSound("Sfx", "Stays");
        YResource* kept = catalog->GetResource(2, "Sfx", "Out", 0);
        YResource* stays = catalog->GetResource(2, "Sfx", "Stays", 0);
        ASSERT_NE(kept, nullptr);
        ASSERT_NE(stays, nullptr);
        // A release indexes the holders.
        ASSERT_TRUE(catalog->ReleaseResource(stays));
        ASSERT_EQ(CountingWave::unloads, 1);

        TempFolder::Write(folder / "In.wav", std::string("RIFF"));
        YCatalogItem* in = new YCatalogItem(2, "Sfx", "In", "", 0, "", nullptr);
        // The new item enters the list directly rather than through AddItem, so it is tied to the
        // catalog here.
        in->SetCatalog(catalog);
        change.apply(*catalog->GetItems(), out, in);
        ASSERT_EQ(catalog->GetItems()->GetCount(), 2);

        // Releasing kept must fail because out is no longer listed; out keeps its count of 1 and
        // nothing unloads. The new item still gets and releases normally, bringing the unloads to
        // 2.
        EXPECT_FALSE(catalog->ReleaseResource(kept)) << "released through an item no longer listed";
        EXPECT_EQ(out->GetRefCount(), 1);
        EXPECT_EQ(CountingWave::unloads, 1) << "a resource still in use unloaded";
        YResource* fresh = catalog->GetResource(2, "Sfx", "In", 0);
        ASSERT_NE(fresh, nullptr);
        EXPECT_TRUE(catalog->ReleaseResource(fresh));
        EXPECT_EQ(in->GetRefCount(), 0);
        EXPECT_EQ(CountingWave::unloads, 2);
        // out left the list, so the test deletes it itself.
        delete out;
    }
}

TEST_F(CatalogTest, AddItemRebasesTheDirectory)
{
    catalog->SetBaseDirectory(0, "C:\\game\\data");
    YCatalogItem* item = new YCatalogItem(2, "Sfx", "Bang", "C:\\game\\art\\ui", 0, "", nullptr);
    EXPECT_EQ(S(item->GetDirectory0()), "C:\\game\\art\\ui");
    catalog->AddItem(item);
    EXPECT_EQ(S(item->GetDirectory0()), "..\\art\\ui");
    EXPECT_EQ(YCatalog::CatalogOf(item), catalog);
}

}  // namespace
