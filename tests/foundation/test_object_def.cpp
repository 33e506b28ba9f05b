/*
 * Tests YObjectDef and YObjectDefList: inheritance by copying a base's pairs and children,
 * derivation checks by object and by name, script text, reference counting, saving and archive
 * form, and list lookup and removal. CountedDef counts its destructions in a static so tests can
 * see exactly when Release and ReleaseAll delete. Make builds a definition of the base's runtime
 * class and inherits from that base, giving derivation chains. Definitions a test makes outside a
 * list it deletes itself, and list-owned ones go with DeleteAll or ReleaseAll.
 */
#include <gtest/gtest.h>

#include <functional>

#include "foundation/YObjectDef.h"
#include "foundation/YObjectDefList.h"
#include "foundation/test_catalog_bytes.h"
#include "foundation/StdString.h"

namespace {

// DECLARE_SERIAL gives CountedDef dynamic creation, which Make uses and which inheritance must use
// so copied children keep their class.
class CountedDef : public YObjectDef {
    DECLARE_SERIAL(CountedDef)
public:
    ~CountedDef() override { ++destroyed; }
    static int destroyed;
};
IMPLEMENT_SERIAL(CountedDef, YObjectDef, 1)
int CountedDef::destroyed = 0;

YObjectDef* Make(const char* name, YObjectDef* base = nullptr)
{
    // With a base, the new definition is created through the base's runtime class, so a CountedDef
    // base yields a CountedDef.
    YObjectDef* definition = base ? static_cast<YObjectDef*>(base->GetRuntimeClass()->CreateObject()) : new YObjectDef;
    if (base) definition->InheritFrom(base);
    definition->SetName(name);
    return definition;
}

TEST(ObjectDef, DerivedDefinitionCopiesPairsAndChildren)
{
    YObjectDef* base = new CountedDef;
    base->SetName("Toy");
    base->Set("mass", "2");
    YObjectDef* child = new CountedDef;
    child->SetName("Wheel");
    child->Set("size", "1");
    child->SetParent(base);
    // The child's parent and the base's child list are both set by hand here.
    base->GetChildren().AddTail(child);

    YObjectDef ball;
    ball.SetName("Ball");
    ball.InheritFrom(base);
    EXPECT_EQ(S(ball.GetName()), "Ball");
    EXPECT_EQ(S(ball.GetBaseName()), "Toy");
    EXPECT_EQ(ball.GetBase(), base);
    EXPECT_EQ(ball.GetInt("mass"), 2);
    ASSERT_EQ(ball.GetChildren().GetCount(), 1);
    // The child is a new object of the original's class, reparented to ball and carrying its own
    // pairs.
    YObjectDef* copy = ball.GetChildren().GetHead();
    EXPECT_NE(copy, child);
    EXPECT_EQ(copy->GetRuntimeClass(), RUNTIME_CLASS(CountedDef));
    EXPECT_EQ(copy->GetParent(), &ball);
    EXPECT_EQ(S(copy->GetName()), "Wheel");
    EXPECT_EQ(copy->GetInt("size"), 1);

    // Later changes of the base do not reach the copy.
    base->Set("mass", "5");
    EXPECT_EQ(ball.GetInt("mass"), 2);
    ball.Set("mass", "3");
    EXPECT_EQ(base->GetInt("mass"), 5);

    // Derivation by name ignores case, and a definition is not derived from its own name.
    EXPECT_TRUE(ball.IsDerivedFrom(base));
    EXPECT_TRUE(ball.IsDerivedFrom(CString("TOY")));
    EXPECT_FALSE(base->IsDerivedFrom(CString("Toy")));
    delete base;
}

TEST(ObjectDef, ScriptTextOfADerivedDefinition)
{
    YObjectDef toy;
    toy.SetName("Toy");
    YObjectDef ball;
    ball.SetName("Ball");
    ball.InheritFrom(&toy);
    ball.Set("mass", "2");
    // The header carries "name:base", each pair is a set line indented four spaces with its value
    // quoted, and the braces stand at the definition's own indent.
    EXPECT_EQ(S(ball.ToScript(0)), "OBJECT Ball:Toy\n{\n    set mass \"2\"\n}\n");

    YObjectDef* wheel = new YObjectDef;
    wheel->SetName("Wheel");
    wheel->Set("size", "big one");
    ball.GetChildren().AddTail(wheel);
    // An indent of 2 shifts every line by two spaces, and the child nests four deeper than its
    // parent's pairs.
    EXPECT_EQ(S(ball.ToScript(2)),
              "  OBJECT Ball:Toy\n  {\n      set mass \"2\"\n      OBJECT Wheel\n      {\n          set size \"big one\"\n"
              "      }\n  }\n");
}

TEST(ObjectDef, DerivationFollowsTheChainWithoutRegardToCase)
{
    YObjectDef* a = Make("Vehicle");
    YObjectDef* b = Make("Plane", a);
    YObjectDef* c = Make("Biplane", b);
    struct Case {
        YObjectDef* definition;
        const char* name;
        BOOL derived;
    } cases[] = {
        {c, "plane", TRUE}, {c, "VEHICLE", TRUE}, {c, "Biplane", FALSE},
        {b, "vehicle", TRUE}, {a, "Vehicle", FALSE}, {c, "Boat", FALSE},
    };
    for (const Case& k : cases) EXPECT_EQ(k.definition->IsDerivedFrom(CString(k.name)), k.derived) << k.name;
    EXPECT_TRUE(c->IsDerivedFrom(a));
    EXPECT_FALSE(a->IsDerivedFrom(c));

    YObjectDefList list;
    list.AddTail(a);
    list.AddTail(b);
    list.AddTail(c);
    YObjectDefList derived;
    // Plane and Biplane both derive from Vehicle; they are collected in list order, so Plane is
    // first.
    list.FindDerived("Vehicle", derived);
    ASSERT_EQ(derived.GetCount(), 2);
    EXPECT_EQ(derived.GetHead(), b);
    EXPECT_EQ(list.Find("BIPLANE"), c);
    EXPECT_EQ(list.Find("Boat"), nullptr);
    // Only Biplane has base name Plane, matched without regard to case, so the count drops from 3
    // to 2.
    list.DeleteByBaseName("plane");
    EXPECT_EQ(list.GetCount(), 2);
    YObjectDef stranger;
    // A definition not in the list is reported with 0.
    EXPECT_EQ(list.Remove(&stranger), 0);
    EXPECT_EQ(list.Remove(b), 1);
    EXPECT_EQ(list.GetCount(), 1);
    list.DeleteAll();
    EXPECT_TRUE(list.IsEmpty());
}

// Find answers the first definition of the name in list order, whatever
// changed the list or the names in it since the last search.
TEST(ObjectDef, FindAnswersTheFirstOfTheNameAfterEveryChange)
{
    YObjectDef* first = Make("Kite");
    YObjectDef* second = Make("KITE");
    YObjectDef* other = Make("Glider");
    YObjectDefList list;
    list.AddTail(first);
    list.AddTail(second);
    list.AddTail(other);
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* name;
        YObjectDef* found;
    } steps[] = {
        {"two of a name", [] {}, "kite", first},
        {"the first taken off", [&] { list.RemoveHead(); }, "kite", second},
        {"put back in front", [&] { list.AddHead(first); }, "Kite", first},
        {"a listed one renamed", [&] { other->SetName("Balloon"); }, "balloon", other},
        {"the old name gone", [] {}, "glider", nullptr},
        {"the first renamed away", [&] { first->SetName("Hat"); }, "kite", second},
        {"put before the first", [&] { list.InsertBefore(list.GetHeadPosition(), other); }, "BALLOON", other},
        {"replaced in place", [&] { list.SetAt(list.GetHeadPosition(), second); }, "balloon", other},
        {"emptied", [&] { list.RemoveAll(); }, "kite", nullptr},
        {"appended after emptying", [&] { list.AddTail(first); }, "hat", first},
    };
    // Each step makes its change and then searches, e.g. once "Kite" is renamed "Hat", "kite"
    // finds the second definition although the renamed one stands at the head.
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(list.Find(step.name), step.found) << step.what;
    }
    // The list is emptied without deleting so the three definitions can be deleted once each by
    // the test.
    list.RemoveAll();
    delete first;
    delete second;
    delete other;
}

TEST(ObjectDef, ReleaseDeletesAtZero)
{
    CountedDef::destroyed = 0;
    CountedDef* definition = new CountedDef;
    // A new definition starts with one reference, so AddRef reports 2.
    EXPECT_EQ(definition->AddRef(), 2);
    EXPECT_EQ(definition->Release(), 1);
    EXPECT_EQ(CountedDef::destroyed, 0);
    EXPECT_EQ(definition->Release(), 0);
    EXPECT_EQ(CountedDef::destroyed, 1);

    YObjectDefList list;
    list.AddTail(new CountedDef);
    list.AddTail(new CountedDef);
    // Each of the two definitions is released to zero and deleted, bringing the count to 3, and
    // the list is emptied.
    list.ReleaseAll();
    EXPECT_EQ(CountedDef::destroyed, 3);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(ObjectDef, SavingAppendsToExistingFilesOnly)
{
    TempFolder folder;
    std::string existing = folder / "defs.txt";
    TempFolder::Write(existing, std::string("-- head\n"));
    YObjectDef ball;
    ball.SetName("Ball");
    ball.Set("mass", "2");
    // Each save appends one copy with CR LF line ends after what the file already held.
    ball.SaveToFile(existing.c_str());
    ball.SaveToFile(existing.c_str());
    const std::string once = "OBJECT Ball\r\n{\r\n    set mass \"2\"\r\n}\r\n";
    EXPECT_EQ(TempFolder::ReadText(existing), "-- head\n" + once + once);

    std::string missing = folder / "none.txt";
    // A file that does not exist is not created.
    ball.SaveToFile(missing.c_str());
    EXPECT_FALSE(fopen(missing.c_str(), "rb"));

    YObjectDefList list;
    list.AddTail(Make("A"));
    list.AddTail(Make("B"));
    // Save returns the same LF text as ToScript, whether or not the file exists.
    EXPECT_EQ(S(list.Save(missing.c_str())), "OBJECT A\n{\n}\nOBJECT B\n{\n}\n");
    EXPECT_EQ(S(list.ToScript()), "OBJECT A\n{\n}\nOBJECT B\n{\n}\n");
    list.DeleteAll();
}

TEST(ObjectDef, ArchiveFormOfDefinitionsAndLists)
{
    ArchiveBytes golden;
    golden.I32(2);  // definitions in the list
    // Ball carries base name Toy and one pair, mass "2", with user value 7; Box has an empty base
    // name and no pairs.
    golden.Str("Ball").Str("Toy").U32(1).I32(0).U32(4).Raw("mass", 4).U32(1).Raw("2", 1).U32(7);
    golden.Str("Box").Str("").U32(0).I32(-1);

    CMemFile memory;
    memory.Write(golden.bytes.data(), (UINT)golden.bytes.size());
    memory.SeekToBegin();
    YObjectDefList list;
    {
        CArchive ar(&memory, CArchive::load);
        list.Serialize(ar);
    }
    ASSERT_EQ(list.GetCount(), 2);
    YObjectDef* ball = list.GetHead();
    EXPECT_EQ(S(ball->GetName()), "Ball");
    EXPECT_EQ(S(ball->GetBaseName()), "Toy");
    // The base name is read back but no base object is attached on load.
    EXPECT_EQ(ball->GetBase(), nullptr);
    EXPECT_EQ(ball->GetInt("mass"), 2);
    EXPECT_EQ(ball->GetUser("mass"), 7u);
    // A base name without a base object is not written.
    EXPECT_EQ(S(ball->ToScript(0)), "OBJECT Ball\n{\n    set mass \"2\"\n}\n");

    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        list.Serialize(ar);
    }
    std::vector<BYTE> stored(out.GetLength());
    out.SeekToBegin();
    out.Read(stored.data(), (UINT)stored.size());
    // Storing the loaded list must reproduce the image byte for byte.
    EXPECT_EQ(stored, golden.bytes);
    list.DeleteAll();
}

}  // namespace
