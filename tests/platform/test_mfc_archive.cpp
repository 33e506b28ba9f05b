/*
 * These tests pin the platform's CArchive to byte-exact streams. They cover fixed-width
 * little-endian values, growing length prefixes for strings and counts, and an object stream where
 * a class is first written by name and later as a class tag. Classes and objects draw indexes from
 * one shared sequence that back references point into. Stored runs a writer over a storing archive
 * on a memory file and returns the bytes, while Loaded and ArchiveFailure run a reader over bytes,
 * the latter reporting the CArchiveException cause. Further tests cover schemas, refused and
 * truncated streams, oversized lengths, modes, text lines and small buffers over a real file.
 */
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>
#include <unistd.h>

#include "platform/mfc.h"

#include "ScratchFolder.h"

namespace {

typedef std::vector<BYTE> Bytes;

// The parts are concatenated in order, so a golden stream can be spelled as annotated pieces.
Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// What a storing archive writes into a memory file.
Bytes Stored(const std::function<void(CArchive&)>& write, int bufSize = 4096)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, bufSize);
        write(ar);
        // Close runs before the length is taken so the archive's buffered bytes have reached the
        // file.
        ar.Close();
    }
    Bytes out(file.GetLength());
    file.SeekToBegin();
    // An empty result skips Read, so no buffer pointer is passed for zero bytes.
    if (!out.empty()) file.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
}

// Runs read on a loading archive over a copy of bytes.
void Loaded(Bytes bytes, const std::function<void(CArchive&)>& read, int bufSize = 4096)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load, bufSize);
    read(ar);
}

// The cause of the CArchiveException that read throws, or -1.
int ArchiveFailure(const Bytes& bytes, const std::function<void(CArchive&)>& read)
{
    // -1 remains when read finishes without throwing; other exception types pass through.
    int cause = -1;
    try {
        Loaded(bytes, read);
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        // Archive exceptions arrive as pointers and are released with Delete.
        e->Delete();
    }
    return cause;
}

// ---------------------------------------------------------------- classes
class TArcItem : public CObject {
    DECLARE_SERIAL(TArcItem)
public:
    TArcItem(LONG value = 0, CObject* ref = nullptr) : m_value(value), m_pRef(ref) { ++s_live; }
    ~TArcItem() override { --s_live; }
    // The value goes before the pointer in both directions. When loading, the pointer read may
    // create the referenced object inside this call, as B is in kObjectStream.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_value;
            ar << m_pRef;
        } else {
            ar >> m_value;
            ar >> m_pRef;
        }
    }
    LONG m_value;
    CObject* m_pRef;  // not owned
    // This counts items constructed minus destroyed. Tests zero it and then expect zero again once
    // everything loading created has been freed.
    static int s_live;
};
int TArcItem::s_live = 0;
// Schema 1 appears as 0x01 0x00 after the FF FF new-class marker in kItemClass.
IMPLEMENT_SERIAL(TArcItem, CObject, 1)

class TArcOther : public CObject {
    DECLARE_SERIAL(TArcOther)
public:
    TArcOther() = default;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_w;
        else
            ar >> m_w;
    }
    WORD m_w = 0;
};
IMPLEMENT_SERIAL(TArcOther, CObject, 2)

// Reads schemas 1 to 3: the extra value exists from schema 2 on.
class TArcVersioned : public CObject {
    DECLARE_SERIAL(TArcVersioned)
public:
    TArcVersioned() = default;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_value << m_extra;
            return;
        }
        // The test expects the second call to return UINT(-1), because the stored schema is handed
        // out once per object.
        m_schema = ar.GetObjectSchema();
        m_schemaAgain = ar.GetObjectSchema();
        ar >> m_value;
        // Schema 1 streams hold no extra value, so m_extra keeps -1.
        if (m_schema >= 2) ar >> m_extra;
    }
    LONG m_value = 0;
    LONG m_extra = -1;
    UINT m_schema = 0;
    UINT m_schemaAgain = 0;
};
// Unlike TArcFixed, a versionable class accepts an older stored schema and passes it to Serialize.
IMPLEMENT_SERIAL(TArcVersioned, CObject, VERSIONABLE_SCHEMA | 3)

class TArcFixed : public CObject {
    DECLARE_SERIAL(TArcFixed)
public:
    TArcFixed() = default;
};
// A stream storing this class with a schema other than 2 fails with badSchema.
IMPLEMENT_SERIAL(TArcFixed, CObject, 2)

class TArcPlain : public CObject {
    DECLARE_DYNAMIC(TArcPlain)
};
// This class is only dynamic, not serial. Storing it throws CNotSupportedException, and reading
// its name gives badClass.
IMPLEMENT_DYNAMIC(TArcPlain, CObject)

const Bytes kItemClass = Join({{0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00}, Text("TArcItem")});

// A (1, ref B), B (2, no ref), then A, B again and C (3, ref A).  B is first
// met inside A's Serialize, so it is written there in full.
const Bytes kObjectStream = Join({
    kItemClass,                                // class TArcItem: index 1
    {0x01, 0x00, 0x00, 0x00},                  // A: index 2
    {0x01, 0x80, 0x02, 0x00, 0x00, 0x00},      // B by class tag: index 3
    {0x00, 0x00},                              // B's null reference
    {0x03, 0x00},                              // B again
    {0x02, 0x00},                              // A again
    {0x01, 0x80, 0x03, 0x00, 0x00, 0x00},      // C: index 4
    {0x02, 0x00},                              // C's reference to A
});

// ---------------------------------------------------------------- values
TEST(MfcArchive, ValuesAreFixedWidthLittleEndian)
{
    // Each value takes its type's fixed width, with int and unsigned as 4 bytes, giving 50 bytes
    // in all.
    const Bytes golden = {0x01, 0x03, 0x02, 0xFE, 0xFF, 0xFF, 0xFF, 0x07, 0x06, 0x05, 0x04, 0xFD, 0xFF, 0x63,
                          0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x40, 0xFB, 0xFF,
                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,
                          0x07, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00};
    Bytes stored = Stored([](CArchive& ar) {
        ar << static_cast<BYTE>(1) << static_cast<WORD>(0x0203) << static_cast<LONG>(-2)
           << static_cast<DWORD>(0x04050607) << static_cast<short>(-3) << 'c' << 1.5f << 2.25
           << static_cast<LONGLONG>(-5) << static_cast<ULONGLONG>(0x0102030405060708ull) << 7 << 8u;
    });
    EXPECT_EQ(golden, stored);

    Loaded(golden, [](CArchive& ar) {
        BYTE by;
        WORD w;
        LONG l;
        DWORD dw;
        short s;
        char c;
        float f;
        double d;
        LONGLONG ll;
        ULONGLONG ull;
        int i;
        unsigned u;
        ar >> by >> w >> l >> dw >> s >> c >> f >> d >> ll >> ull >> i >> u;
        EXPECT_EQ(1, by);
        EXPECT_EQ(0x0203, w);
        EXPECT_EQ(-2, l);
        EXPECT_EQ(0x04050607u, dw);
        EXPECT_EQ(-3, s);
        EXPECT_EQ('c', c);
        EXPECT_EQ(1.5f, f);
        EXPECT_EQ(2.25, d);
        EXPECT_EQ(-5, ll);
        EXPECT_EQ(0x0102030405060708ull, ull);
        EXPECT_EQ(7, i);
        EXPECT_EQ(8u, u);
    });
}

// Lengths up to 254 take one byte. Up to 0xFFFD they take 0xFF and a WORD, and beyond that 0xFF,
// 0xFFFF and a DWORD; for example 70000 = 0x11170 gives 70 11 01 00.
TEST(MfcArchive, StringLengthForms)
{
    struct Case {
        DWORD length;
        Bytes header;
    } cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        std::string text;
        for (DWORD i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
        Bytes golden = Join({c.header, Text(text)});
        CString s(text.c_str());
        EXPECT_EQ(golden, Stored([&](CArchive& ar) { ar << s; })) << c.length;
        Loaded(golden, [&](CArchive& ar) {
            // Starting from "old" checks that loading replaces earlier contents. IsBufferEmpty
            // shows exactly the encoded bytes were consumed.
            CString back("old");
            ar >> back;
            EXPECT_EQ(text, std::string(back)) << c.length;
            EXPECT_TRUE(ar.IsBufferEmpty());
        });
    }
}

TEST(MfcArchive, SixteenBitStringsReadAsEightBit)
{
    // The FF FE FF prefix marks 16-bit characters, and the length 3 counts characters, so 6 text
    // bytes follow. 0x263A, too wide for 8 bits, comes out as '?', and the next byte still reads
    // as 5.
    const Bytes golden = {0xFF, 0xFE, 0xFF, 0x03, 'a', 0x00, 'b', 0x00, 0x3A, 0x26, 0x05};
    Loaded(golden, [](CArchive& ar) {
        CString s;
        BYTE after = 0;
        ar >> s >> after;
        EXPECT_STREQ("ab?", static_cast<LPCTSTR>(s));
        EXPECT_EQ(5, after);
    });
}

// Counts up to 0xFFFE take a WORD, and 0xFFFF and above take FFFF and a DWORD. For example 0x12345
// becomes FF FF 45 23 01 00.
TEST(MfcArchive, CountForms)
{
    struct Case {
        DWORD count;
        Bytes golden;
    } cases[] = {
        {0, {0x00, 0x00}},
        {0xFFFE, {0xFE, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {0x12345, {0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.golden, Stored([&](CArchive& ar) { ar.WriteCount(c.count); })) << c.count;
        // A count is only believed when that many bytes follow.
        Bytes withData = c.golden;
        withData.resize(withData.size() + c.count, 0);
        Loaded(withData, [&](CArchive& ar) { EXPECT_EQ(c.count, ar.ReadCount()); });
    }
}

// ---------------------------------------------------------------- objects
TEST(MfcArchive, ObjectStreamWithClassTagsBackAndForwardReferences)
{
    TArcItem b(2);
    TArcItem a(1, &b);
    TArcItem c(3, &a);
    // b is reached first through a's pointer, so the later b and a are written as 2-byte back
    // references to indexes 3 and 2.
    Bytes stored = Stored([&](CArchive& ar) { ar << &a << &b << &a << &c; });
    EXPECT_EQ(kObjectStream, stored);

    TArcItem::s_live = 0;
    Loaded(kObjectStream, [](CArchive& ar) {
        TArcItem *pa, *pb, *pa2, *pc;
        ar >> pa >> pb >> pa2 >> pc;
        ASSERT_TRUE(pa && pb && pc);
        EXPECT_EQ(1, pa->m_value);
        EXPECT_EQ(2, pb->m_value);
        EXPECT_EQ(3, pc->m_value);
        EXPECT_EQ(pb, pa->m_pRef);
        EXPECT_EQ(nullptr, pb->m_pRef);
        EXPECT_EQ(pa, pa2);
        EXPECT_EQ(pa, pc->m_pRef);
        // There are three items, one per distinct object, however many times each appeared.
        EXPECT_EQ(3, TArcItem::s_live);
        delete pa;
        delete pb;
        delete pc;
    });
    EXPECT_EQ(0, TArcItem::s_live);
}

TEST(MfcArchive, OwnedReadsRefuseReferencesToObjectsReadBefore)
{
    // a (holding b), then a again, then c: the second a and b are owned already.
    TArcItem::s_live = 0;
    std::vector<CObject*> owned;
    int cause = ArchiveFailure(kObjectStream, [&](CArchive& ar) {
        owned.push_back(ar.ReadOwnedObject(RUNTIME_CLASS(TArcItem)));
        owned.push_back(ar.ReadOwnedObject(RUNTIME_CLASS(TArcItem)));
    });
    EXPECT_EQ(CArchiveException::badIndex, cause);
    // The failing second read returns nothing, so only a is held. b is reachable only through a's
    // pointer and is freed that way.
    ASSERT_EQ(1u, owned.size());
    TArcItem* a = static_cast<TArcItem*>(owned[0]);
    ASSERT_NE(nullptr, a);
    delete a->m_pRef;
    delete a;
    EXPECT_EQ(0, TArcItem::s_live);

    // New objects and null references are taken as they come.
    const Bytes fresh = Join({kItemClass, {0x05, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00}});
    // A new object written in full and a null tag 0x0000 are both accepted.
    Loaded(fresh, [](CArchive& ar) {
        CObject* x = ar.ReadOwnedObject(RUNTIME_CLASS(TArcItem));
        EXPECT_NE(nullptr, x);
        EXPECT_EQ(nullptr, ar.ReadOwnedObject(RUNTIME_CLASS(TArcItem)));
        delete x;
    });
}

TEST(MfcArchive, TwoClassesShareTheIndexSequence)
{
    TArcOther y;
    y.m_w = 0x1234;
    TArcItem x(5);
    TArcItem z(6, &y);
    // Class and object indexes share one counter, so TArcOther's class gets 3 after x's 2. z's tag
    // 0x8001 still names TArcItem's class at index 1, and the null object takes no index.
    const Bytes golden = Join({kItemClass,
                               {0x05, 0x00, 0x00, 0x00, 0x00, 0x00},  // x: index 2
                               {0x00, 0x00},                          // a null object
                               {0xFF, 0xFF, 0x02, 0x00, 0x09, 0x00},
                               Text("TArcOther"),                     // class: index 3
                               {0x34, 0x12},                          // y: index 4
                               {0x01, 0x80, 0x06, 0x00, 0x00, 0x00},  // z: index 5
                               {0x04, 0x00}});                        // z's reference to y
    EXPECT_EQ(golden, Stored([&](CArchive& ar) {
                  ar.WriteObject(&x);
                  ar.WriteObject(nullptr);
                  ar << &y << &z;
              }));

    Loaded(golden, [](CArchive& ar) {
        CObject* px = ar.ReadObject(RUNTIME_CLASS(TArcItem));
        EXPECT_EQ(nullptr, ar.ReadObject(RUNTIME_CLASS(TArcItem)));
        // A null class request accepts an object of any serial class.
        CObject* py = ar.ReadObject(nullptr);
        TArcItem* pz = nullptr;
        ar >> pz;
        ASSERT_TRUE(px && py && pz);
        EXPECT_EQ(RUNTIME_CLASS(TArcOther), py->GetRuntimeClass());
        EXPECT_EQ(0x1234, static_cast<TArcOther*>(py)->m_w);
        EXPECT_EQ(py, pz->m_pRef);
        delete px;
        delete py;
        delete pz;
    });
}

TEST(MfcArchive, LargeIndexesUseTheBigObjectTag)
{
    // 0x7FFD mapped objects take indexes 1..0x7FFD, so the item class gets
    // 0x7FFE, i 0x7FFF (the first index too big for a plain WORD), j 0x8000,
    // the other class 0x8001, y 0x8002 and y2 0x8003.
    std::vector<TArcOther> dummies(0x7FFD);
    TArcItem i(7);
    TArcItem j(8, &i);
    TArcOther y, y2;
    y.m_w = 0x1234;
    y2.m_w = 0x5678;
    // Once indexes pass 0x7FFE a back reference becomes 0x7FFF followed by a DWORD index, for
    // example FF 7F then 0x7FFF. A class tag for 0x8001 becomes 0x7FFF followed by DWORD
    // 0x80000000 | 0x8001.
    const Bytes tail = Join({kItemClass,
                             {0x07, 0x00, 0x00, 0x00, 0x00, 0x00},  // i
                             {0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x00},  // i again
                             {0xFE, 0xFF},                          // class tag 0x8000 | 0x7FFE
                             {0x08, 0x00, 0x00, 0x00},              // j
                             {0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x00},  // j's reference to i
                             {0xFF, 0xFF, 0x02, 0x00, 0x09, 0x00},
                             Text("TArcOther"),
                             {0x34, 0x12},                          // y
                             {0xFF, 0x7F, 0x01, 0x80, 0x00, 0x80},  // big class tag 0x8001
                             {0x78, 0x56}});                        // y2
    Bytes stored = Stored([&](CArchive& ar) {
        // MapObject assigns indexes 1..0x7FFD without writing bytes, which is why the stored
        // stream equals the tail alone.
        for (const TArcOther& d : dummies) ar.MapObject(&d);
        ar << &i << &i << &j << &y << &y2;
    });
    EXPECT_EQ(tail, stored);

    Loaded(tail, [&](CArchive& ar) {
        // Loading maps the same objects in the same order so the indexes in the tail line up.
        for (const TArcOther& d : dummies) ar.MapObject(&d);
        CObject *pi, *pi2, *pj, *py, *py2;
        ar >> pi >> pi2 >> pj >> py >> py2;
        ASSERT_TRUE(pi && pj && py && py2);
        EXPECT_EQ(pi, pi2);
        EXPECT_EQ(pi, static_cast<TArcItem*>(pj)->m_pRef);
        EXPECT_EQ(8, static_cast<TArcItem*>(pj)->m_value);
        EXPECT_EQ(0x5678, static_cast<TArcOther*>(py2)->m_w);
        delete pi;
        delete pj;
        delete py;
        delete py2;
    });
}

TEST(MfcArchive, MappedObjectsAreWrittenAsReferences)
{
    TArcOther document;
    TArcItem item(1, &document);
    const Bytes golden = Join({{0x01, 0x00}, kItemClass, {0x01, 0x00, 0x00, 0x00, 0x01, 0x00}});
    // The mapped document takes index 1 and is then written only as the back reference 01 00, both
    // on its own and as item's pointer. The item class takes index 2.
    EXPECT_EQ(golden, Stored([&](CArchive& ar) {
                  ar.MapObject(&document);
                  ar << &document << &item;
              }));
    Loaded(golden, [&](CArchive& ar) {
        ar.MapObject(&document);
        CObject *first, *second;
        ar >> first >> second;
        EXPECT_EQ(&document, first);
        ASSERT_NE(nullptr, second);
        EXPECT_EQ(&document, static_cast<TArcItem*>(second)->m_pRef);
        // Only second was created by loading. The mapped document stays the caller's object.
        delete second;
    });
}

TEST(MfcArchive, VersionableSchemaHandsTheStoredSchemaToSerialize)
{
    TArcVersioned v;
    v.m_value = 42;
    v.m_extra = 9;
    const Bytes name = Text("TArcVersioned");
    // The stored schema is 3, without the versionable flag.
    EXPECT_EQ(Join({{0xFF, 0xFF, 0x03, 0x00, 0x0D, 0x00}, name, {42, 0, 0, 0, 9, 0, 0, 0}}),
              Stored([&](CArchive& ar) { ar << &v; }));

    struct Case {
        Bytes stream;
        UINT schema;
        LONG extra;
    } cases[] = {
        {Join({{0xFF, 0xFF, 0x01, 0x00, 0x0D, 0x00}, name, {42, 0, 0, 0}, {0x01, 0x80, 43, 0, 0, 0}}), 1, -1},
        {Join({{0xFF, 0xFF, 0x03, 0x00, 0x0D, 0x00}, name, {42, 0, 0, 0, 9, 0, 0, 0},
               {0x01, 0x80, 43, 0, 0, 0, 9, 0, 0, 0}}),
         3, 9},
    };
    for (const Case& c : cases) {
        Loaded(c.stream, [&](CArchive& ar) {
            // The second object, read through a class tag, gets the stored schema too, so both
            // objects of a stream see the same value.
            for (LONG expected : {42, 43}) {
                TArcVersioned* p = nullptr;
                ar >> p;
                ASSERT_NE(nullptr, p);
                EXPECT_EQ(c.schema, p->m_schema);
                EXPECT_EQ(static_cast<UINT>(-1), p->m_schemaAgain) << "the schema is given once";
                EXPECT_EQ(expected, p->m_value);
                EXPECT_EQ(c.extra, p->m_extra);
                delete p;
            }
            // Outside Serialize no schema is pending.
            EXPECT_EQ(static_cast<UINT>(-1), ar.GetObjectSchema());
        });
    }
}

TEST(MfcArchive, BadStreamsRaiseArchiveExceptions)
{
    // Up to three objects are read, and each distinct one is freed exactly once whether or not a
    // throw comes. The set removes duplicates that back references would cause.
    auto readThree = [](const CRuntimeClass* request) {
        return [request](CArchive& ar) {
            std::vector<CObject*> got;
            try {
                for (int n = 0; n < 3; ++n) got.push_back(ar.ReadObject(request));
            } catch (...) {
                for (CObject* p : std::set<CObject*>(got.begin(), got.end())) delete p;
                throw;
            }
            for (CObject* p : std::set<CObject*>(got.begin(), got.end())) delete p;
        };
    };
    const Bytes fixedName = Text("TArcFixed");
    struct Case {
        const char* what;
        Bytes stream;
        const CRuntimeClass* request;
        int cause;
    } cases[] = {
        {"schema mismatch", Join({{0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00}, fixedName}), nullptr,
         CArchiveException::badSchema},
        {"unknown class", Join({{0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00}, Text("TArcNoSuchCl")}), nullptr,
         CArchiveException::badClass},
        {"class not serialisable", Join({{0xFF, 0xFF, 0xFF, 0xFF, 0x09, 0x00}, Text("TArcPlain")}), nullptr,
         CArchiveException::badClass},
        {"wrong class requested", Join({{0xFF, 0xFF, 0x02, 0x00, 0x09, 0x00}, Text("TArcOther"), {1, 0}}),
         RUNTIME_CLASS(TArcItem), CArchiveException::badClass},
        {"back reference past the map", {0x05, 0x00}, nullptr, CArchiveException::badIndex},
        {"class tag past the map", {0x05, 0x80}, nullptr, CArchiveException::badIndex},
        {"class tag zero", {0x00, 0x80}, nullptr, CArchiveException::badIndex},
        {"big back reference", {0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F}, nullptr, CArchiveException::badIndex},
        {"object tag naming a class", Join({kItemClass, {1, 0, 0, 0, 0, 0}, {0x01, 0x00}}), nullptr,
         CArchiveException::badIndex},
        {"class tag naming an object", Join({kItemClass, {1, 0, 0, 0, 0, 0}, {0x02, 0x80}}), nullptr,
         CArchiveException::badIndex},
        {"name longer than the data", Join({{0xFF, 0xFF, 0x01, 0x00, 0xFF, 0x00}, Text("TArc")}), nullptr,
         CArchiveException::endOfFile},
        {"empty stream", {}, nullptr, CArchiveException::endOfFile},
    };
    TArcItem::s_live = 0;
    // s_live returning to zero shows that no failure path leaks items.
    for (const Case& c : cases) EXPECT_EQ(c.cause, ArchiveFailure(c.stream, readThree(c.request))) << c.what;
    EXPECT_EQ(0, TArcItem::s_live);

    // A known object of the wrong class.
    Bytes otherTwice = Join({{0xFF, 0xFF, 0x02, 0x00, 0x09, 0x00}, Text("TArcOther"), {1, 0}, {0x02, 0x00}});
    // The second read is a back reference to a TArcOther while TArcItem is requested. The reader
    // frees the first object before passing the exception on.
    EXPECT_EQ(CArchiveException::badClass, ArchiveFailure(otherTwice, [](CArchive& ar) {
                  CObject* first = ar.ReadObject(nullptr);
                  try {
                      ar.ReadObject(RUNTIME_CLASS(TArcItem));
                  } catch (...) {
                      delete first;
                      throw;
                  }
              }));
}

TEST(MfcArchive, EveryTruncationRaisesEndOfFileAndLeaksNothing)
{
    // Every proper prefix of the stream, including the empty one, must end in endOfFile.
    for (size_t cut = 0; cut < kObjectStream.size(); ++cut) {
        TArcItem::s_live = 0;
        Bytes part(kObjectStream.begin(), kObjectStream.begin() + static_cast<long>(cut));
        int cause = ArchiveFailure(part, [](CArchive& ar) {
            std::set<CObject*> got;
            try {
                for (int n = 0; n < 4; ++n) {
                    TArcItem* p = nullptr;
                    ar >> p;
                    got.insert(p);
                    // b is reachable only through a's pointer, so it is added to the set to be
                    // freed.
                    if (p && p->m_pRef) got.insert(p->m_pRef);
                }
            } catch (...) {
                for (CObject* p : got) delete p;
                throw;
            }
            for (CObject* p : got) delete p;
        });
        EXPECT_EQ(CArchiveException::endOfFile, cause) << "cut at " << cut;
        EXPECT_EQ(0, TArcItem::s_live) << "cut at " << cut;
    }
}

// Each stream declares more data than follows. Examples are 0x7FFFFFF0 or 0xFFFFFFFF string bytes,
// 5 wide characters with 6 bytes present, and counts 0xFFFFFFFF and 0x10 with 3 bytes present.
TEST(MfcArchive, HostileLengthsAreRefusedBeforeAllocating)
{
    struct Case {
        const char* what;
        Bytes stream;
        std::function<void(CArchive&)> read;
    } cases[] = {
        {"string of 2 GB", {0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F, 'a', 'b'},
         [](CArchive& ar) {
             CString s;
             ar >> s;
         }},
        {"string of 4 GB", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         [](CArchive& ar) {
             CString s;
             ar >> s;
         }},
        {"16-bit string", {0xFF, 0xFE, 0xFF, 0x05, 'a', 0, 'b', 0, 'c', 0},
         [](CArchive& ar) {
             CString s;
             ar >> s;
         }},
        {"count", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3}, [](CArchive& ar) { ar.ReadCount(); }},
        {"short count", {0x10, 0x00, 1, 2, 3}, [](CArchive& ar) { ar.ReadCount(); }},
    };
    for (const Case& c : cases) EXPECT_EQ(CArchiveException::endOfFile, ArchiveFailure(c.stream, c.read)) << c.what;

    Loaded(Bytes(10, 0), [](CArchive& ar) {
        LONG first;
        ar >> first;
        // After 4 of 10 bytes are read, 6 remain. CanRead is true for 6, false for 7, and false
        // for a size beyond 32 bits.
        EXPECT_TRUE(ar.CanRead(6));
        EXPECT_FALSE(ar.CanRead(7));
        EXPECT_FALSE(ar.CanRead(0xFFFFFFFFFFull));
    });
}

TEST(MfcArchive, ModesAreEnforced)
{
    int cause = -1;
    try {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        LONG l;
        // Reading from a storing archive throws writeOnly.
        ar >> l;
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(CArchiveException::writeOnly, cause);

    // Writing into a loading archive throws readOnly.
    EXPECT_EQ(CArchiveException::readOnly, ArchiveFailure(Bytes(4, 0), [](CArchive& ar) { ar << 1; }));

    bool notSupported = false;
    try {
        TArcPlain plain;
        Stored([&](CArchive& ar) { ar << &plain; });
    } catch (CNotSupportedException* e) {
        notSupported = true;
        e->Delete();
    }
    EXPECT_TRUE(notSupported);
}

TEST(MfcArchive, SerializeClassWritesAndChecksTheClassReference)
{
    TArcItem item(4);
    // SerializeClass writes the class record (index 1), so the item that follows is written with
    // tag 0x8001, then its value and a null reference.
    const Bytes golden = Join({kItemClass, {0x01, 0x80, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00}});
    EXPECT_EQ(golden, Stored([&](CArchive& ar) {
                  ar.SerializeClass(RUNTIME_CLASS(TArcItem));
                  ar << &item;
              }));
    Loaded(golden, [](CArchive& ar) {
        // When loading, SerializeClass reads the class record and makes its schema the current
        // one. A different requested class gives badClass.
        ar.SerializeClass(RUNTIME_CLASS(TArcItem));
        EXPECT_EQ(1u, ar.GetObjectSchema());
        TArcItem* p = nullptr;
        ar >> p;
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(4, p->m_value);
        delete p;
    });
    EXPECT_EQ(CArchiveException::badClass,
              ArchiveFailure(golden, [](CArchive& ar) { ar.SerializeClass(RUNTIME_CLASS(TArcOther)); }));
}

TEST(MfcArchive, TextLines)
{
    Bytes stored = Stored([](CArchive& ar) {
        ar.WriteString("line one\r\n");
        ar.WriteString("two\n");
        ar.WriteString("last");
    });
    // WriteString adds no length and no newline; the text goes out as given.
    EXPECT_EQ(Text("line one\r\ntwo\nlast"), stored);
    Loaded(stored, [](CArchive& ar) {
        CString line;
        // The CString form drops the line ending. It returns false once nothing is left.
        EXPECT_TRUE(ar.ReadString(line));
        EXPECT_STREQ("line one", static_cast<LPCTSTR>(line));
        char buf[4];
        // The buffer form stores at most size - 1 characters, so "two" fills buf and the newline
        // is left for the next call.
        EXPECT_EQ(buf, ar.ReadString(buf, sizeof buf));
        EXPECT_STREQ("two", buf);
        EXPECT_EQ(buf, ar.ReadString(buf, sizeof buf));
        EXPECT_STREQ("", buf) << "the rest of the line";
        EXPECT_TRUE(ar.ReadString(line));
        EXPECT_STREQ("last", static_cast<LPCTSTR>(line));
        EXPECT_FALSE(ar.ReadString(line));
        // At the end of the data the buffer form returns nullptr.
        EXPECT_EQ(nullptr, ar.ReadString(buf, sizeof buf));
    });
}

TEST(MfcArchive, ClosingALoadingArchiveLeavesTheFileAtItsPosition)
{
    Bytes data(100);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i);
    CMemFile file(data.data(), static_cast<UINT>(data.size()));
    {
        CArchive ar(&file, CArchive::load);
        LONG first;
        ar >> first;
        EXPECT_EQ(0x03020100, first);
        ar.Close();
    }
    // Closing a loading archive leaves the file right after the 4 bytes consumed, not after what
    // the archive buffered.
    EXPECT_EQ(4u, file.GetPosition());
    BYTE next = 0;
    EXPECT_EQ(1u, file.Read(&next, 1));
    EXPECT_EQ(4, next);
}

TEST(MfcArchive, SmallBuffersOverARealFile)
{
    ScratchFolder folder;
    const std::string name = folder / "strings.bin";
    std::vector<CString> texts;
    // Lengths of 0 to 897 characters cover both the one-byte and the 0xFF-plus-WORD length forms.
    for (int i = 0; i < 300; ++i) texts.push_back(CString('a' + static_cast<char>(i % 26), i * 3));
    std::string big(5000, 'B');
    {
        CFile file(name.c_str(), CFile::modeCreate | CFile::modeWrite);
        {
            // A 16-byte buffer makes strings, the 5000-byte raw write and the final DWORD cross
            // many buffer refills.
            CArchive ar(&file, CArchive::store, 16);
            for (const CString& t : texts) ar << t;
            ar.Write(big.data(), static_cast<UINT>(big.size()));
            ar << static_cast<DWORD>(0xCAFEF00D);
        }  // the archive's destructor flushes
        file.Close();
    }
    {
        CFile file(name.c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load, 16);
        for (const CString& t : texts) {
            CString back;
            ar >> back;
            ASSERT_EQ(t, back);
        }
        std::string bigBack(big.size(), '\0');
        EXPECT_EQ(big.size(), ar.Read(&bigBack[0], static_cast<UINT>(bigBack.size())));
        EXPECT_EQ(big, bigBack);
        DWORD tail = 0;
        ar >> tail;
        EXPECT_EQ(0xCAFEF00Du, tail);
        EXPECT_FALSE(ar.CanRead(1));
        BYTE extra;
        // Past the end, Read returns 0 instead of throwing.
        EXPECT_EQ(0u, ar.Read(&extra, 1));
    }
}

}  // namespace
