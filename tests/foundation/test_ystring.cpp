/*
 * Checks YString through its public members with gtest. Every way of producing an empty string
 * must point at one shared empty buffer, and copies and assignments must own their text. It covers
 * how substring, index, search, compare, trim, insert and append treat out-of-range and empty
 * input, how Format sizes its buffer from EstimateFormatLength, and how a string converts to a
 * BSTR and round-trips through a CArchive. The Sentinel, Store and Load helpers are shared by
 * several tests, and the archive tests read the stored bytes directly to pin the layout.
 */
#include "foundation/YString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns the buffer of a default-constructed string. Tests compare buffer addresses against it,
// so an empty YString that does not point here fails even when its text is empty.
const char* Sentinel()
{
    static YString empty;
    return empty.GetBuffer();
}

TEST(YString, EmptyStringsShareTheSentinel)
{
    // Default, empty literal, null, assigned empty, a zero repeat count, trimmed to nothing and an
    // empty Format must all end on the shared buffer rather than an allocation of their own.
    YString a;
    YString b("");
    YString c(static_cast<const char*>(nullptr));
    YString d("x");
    d = "";
    YString e(' ', 0);
    YString f("  \t ");
    f.TrimLeft();
    YString g("abc");
    g.Format("");
    for (YString* s : {&a, &b, &c, &d, &e, &f, &g}) {
        EXPECT_EQ(s->GetBuffer(), Sentinel());
        EXPECT_EQ(s->GetLength(), 0);
        EXPECT_TRUE(s->IsEmpty());
    }
    EXPECT_STREQ(Sentinel(), "");
}

TEST(YString, CopiesAreDeep)
{
    YString a("hello");
    YString b(a);
    // Distinct buffer addresses show the copy constructor allocates its own storage, and the SetAt
    // below proves that writes do not reach the source.
    EXPECT_NE(a.GetBuffer(), b.GetBuffer());
    b.SetAt(0, 'j');
    EXPECT_STREQ(a, "hello");
    EXPECT_STREQ(b, "jello");
    const YString& same = a;
    a = same;  // self-assignment keeps the text
    EXPECT_STREQ(a, "hello");
    a = a.GetBuffer();  // its own buffer changes nothing
    EXPECT_STREQ(a, "hello");
    // The source overlaps the destination two bytes in, so assignment must read the text before
    // releasing or overwriting the old buffer.
    a = a.GetBuffer() + 2;  // a pointer into its own text
    EXPECT_STREQ(a, "llo");
}

TEST(YString, SubstringBounds)
{
    // Left treats counts of 0 and -1 as keep everything, while Right(0) yields empty. Mid with a
    // count of 0 keeps the rest. The (src, count) constructor stops at an earlier terminator, so
    // ("ab", 5) gives ab.
    const YString abc("abc");
    struct Case {
        const char* what;
        YString got;
        const char* expected;
    } cases[] = {
        {"Left(0) keeps everything", abc.Left(0), "abc"},
        {"Left(2)", abc.Left(2), "ab"},
        {"Left(9) keeps everything", abc.Left(9), "abc"},
        {"Left(-1) keeps everything", abc.Left(-1), "abc"},
        {"Right(0) is empty", abc.Right(0), ""},
        {"Right(2)", abc.Right(2), "bc"},
        {"Right(9) keeps everything", abc.Right(9), "abc"},
        {"Right(-1) keeps everything", abc.Right(-1), "abc"},
        {"Mid(3) is empty", abc.Mid(3), ""},
        {"Mid(-1) is empty", abc.Mid(-1), ""},
        {"Mid(1)", abc.Mid(1), "bc"},
        {"Mid(1, 0) keeps the rest", abc.Mid(1, 0), "bc"},
        {"Mid(1, 1)", abc.Mid(1, 1), "b"},
        {"(src, count) cuts at the terminator", YString("ab", 5), "ab"},
        {"(src, count) takes count bytes", YString("abcdef", 3), "abc"},
        {"(ch, count)", YString('z', 3), "zzz"},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.got, c.expected) << c.what;
}

TEST(YString, IndexedAccessIgnoresOutOfRange)
{
    YString s("abc");
    // Index 3 equals the length, so it counts as out of range: GetAt yields 0, and SetAt at 3 or
    // -1 leaves the text alone.
    EXPECT_EQ(s.GetAt(-1), 0);
    EXPECT_EQ(s.GetAt(3), 0);
    EXPECT_EQ(s[1], 'b');
    s.SetAt(3, 'x');
    s.SetAt(-1, 'x');
    EXPECT_STREQ(s, "abc");
    s.SetAt(2, 'C');
    EXPECT_STREQ(s, "abC");
}

TEST(YString, Searching)
{
    YString s("one two one");
    EXPECT_EQ(s.Find('o'), 0);
    EXPECT_EQ(s.Find('o', 1), 6);
    // Starting at 1 skips the match at 0, so the one found is at 8.
    EXPECT_EQ(s.Find("one", 1), 8);
    EXPECT_EQ(s.Find("one", 11), -1);  // start at the length
    EXPECT_EQ(s.Find('q'), -1);
    EXPECT_EQ(s.ReverseFind('o'), 8);
    EXPECT_EQ(s.ReverseFind('q'), -1);
    EXPECT_EQ(s.FindOneOf("wt"), 4);
    // A start beyond the length gives -1 instead of reading past the end.
    EXPECT_EQ(s.FindOneOf("wt", 20), -1);
    EXPECT_EQ(YString().Find('a'), -1);
}

TEST(YString, ComparisonIsByUnsignedBytes)
{
    EXPECT_EQ(YString("abc").Compare("abc"), 0);
    EXPECT_EQ(YString("abc").Compare("abd"), -1);
    // The byte 0xFF sorts after 'a', which shows bytes compare as unsigned. Results are exactly
    // -1, 0 or 1, not byte differences.
    EXPECT_EQ(YString("\xff").Compare("a"), 1);
    EXPECT_EQ(YString("ab").Compare("abc"), -1);
    EXPECT_EQ(YString("Speed").CompareNoCase("SPEED"), 0);
    EXPECT_NE(YString("Speed").CompareNoCase("SPEEDS"), 0);
}

TEST(YString, TrimmingAndCaseChanges)
{
    // TrimLeft removes the leading spaces and tab only. TrimRight then removes the trailing space,
    // carriage return and newline.
    YString s("  \t padded \r\n");
    s.TrimLeft();
    EXPECT_STREQ(s, "padded \r\n");
    s.TrimRight();
    EXPECT_STREQ(s, "padded");
    YString blanks("   ");
    blanks.TrimRight();
    // Trimming every character away goes back to the shared empty buffer.
    EXPECT_EQ(blanks.GetBuffer(), Sentinel());
    YString t("MiXed");
    EXPECT_STREQ(t.MakeUpper(), "MIXED");
    EXPECT_STREQ(t.MakeLower(), "mixed");
    EXPECT_STREQ(t.MakeReverse(), "dexim");
    YString empty;
    EXPECT_STREQ(empty.MakeUpper(), "");  // the sentinel is never written
}

TEST(YString, InsertAndAppend)
{
    YString s("ac");
    // Insert returns the new length. A string may go at index 3, the current end, but index 6 past
    // it is refused and the unchanged length 5 comes back.
    EXPECT_EQ(s.Insert(1, "b"), 3);
    EXPECT_STREQ(s, "abc");
    EXPECT_EQ(s.Insert(3, "de"), 5);  // at the end
    EXPECT_STREQ(s, "abcde");
    EXPECT_EQ(s.Insert(6, "x"), 5);  // out of range
    EXPECT_EQ(s.Insert(5, 'x'), 5);  // a character never goes at the end
    EXPECT_EQ(s.Insert(0, '>'), 6);
    EXPECT_STREQ(s, ">abcde");
    // Inserting into an empty string must allocate rather than write into the shared buffer.
    YString e;
    EXPECT_EQ(e.Insert(0, "new"), 3);
    EXPECT_STREQ(e, "new");

    YString a("ab");
    // Appending a string to itself must read the source before the buffer grows.
    a += a;
    EXPECT_STREQ(a, "abab");
    // A null pointer, a zero character and an empty literal each append nothing.
    a += static_cast<const char*>(nullptr);
    a += '\0';
    a += "";
    EXPECT_STREQ(a, "abab");
    a += 'c';
    a += CString("d");
    EXPECT_STREQ(a, "ababcd");
    EXPECT_STREQ(YString("x") + "y" + 'z' + YString("!"), "xyz!");
}

// Packs the variadic arguments into a va_list so the tests can call the static estimator with a
// va_list.
int Estimate(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = YString::EstimateFormatLength(format, args);
    va_end(args);
    return n;
}

TEST(YString, FormatEstimate)
{
    const WCHAR wide[] = {'a', 'b', 'c', 0};
    // Worked estimates: %d counts 32, so %40.10d gives 40 + 10 = 50 and %#x adds 2 for 34. %I64d
    // then %s is 32 + 3 = 35, so the 64-bit value is consumed before the string. %f counts 312 and
    // %.10f adds its precision for 322. A null %s counts the six bytes of (null), and an empty one
    // counts 1.
    struct Case {
        const char* what;
        int got;
        int expected;
    } cases[] = {
        {"plain and %%", Estimate("abc%%d"), 5},
        {"string", Estimate("%s", "hello"), 5},
        {"empty string counts 1", Estimate("%s", ""), 1},
        {"null string counts 6", Estimate("%s", static_cast<const char*>(nullptr)), 6},
        {"string cut to precision", Estimate("%.2s", "hello"), 2},
        {"string raised to width", Estimate("%8s", "hi"), 8},
        {"star width", Estimate("%*s", 7, "hi"), 7},
        {"wide string", Estimate("%ls", wide), 3},
        {"character", Estimate("%c", 'x'), 2},
        {"integer", Estimate("%d", 5), 32},
        {"wide integer", Estimate("%40.10d", 5), 50},
        {"hash adds 2", Estimate("%#x", 5), 34},
        {"64-bit integer then string", Estimate("%I64d%s", 5LL, "abc"), 35},
        {"float", Estimate("%f", 1.0), 312},
        {"float precision", Estimate("%.10f", 1.0), 322},
        {"exponent", Estimate("%e", 1.0), 128},
        {"pointer", Estimate("%p", nullptr), 32},
        {"lone percent at the end", Estimate("ab%"), 2},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(YString, FormatGrowsPastALowEstimate)
{
    YString s;
    // Precision 1 gives an estimate of 312 + 1 = 313, but the width needs 401 bytes, so Format has
    // to enlarge its buffer beyond the estimate.
    s.Format("%400.1f|", 1.0);  // the estimate ignores a width with %f
    EXPECT_EQ(s.GetLength(), 401);
    EXPECT_STREQ(s.Right(4), "1.0|");
    s.Format("%.200e", 1.5);
    EXPECT_EQ(s.GetLength(), 206);  // "1." + 200 digits + "e+00"
    s.Format("%s=%d", "key", 12);
    EXPECT_STREQ(s, "key=12");
    s.Format("%s", static_cast<const char*>(nullptr));
    EXPECT_STREQ(s, "(null)");
    s.Format("%s", "");
    // A format that produces nothing also returns to the shared empty buffer.
    EXPECT_EQ(s.GetBuffer(), Sentinel());
    // Format with an unsigned id uses the text registered under that id as its format.
    platform::RegisterStringResource(4711, "%d apples");
    s.Format(4711u, 3);
    EXPECT_STREQ(s, "3 apples");
}

TEST(YString, SystemStringConversion)
{
    YString s("Abc");
    BSTR b = s.AllocSysString();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), 3u);
    EXPECT_EQ(b[0], 'A');
    EXPECT_EQ(b[2], 'c');
    YString t("longer text");
    // SetSysString puts the longer text into b, and only the BSTR left in b is freed afterwards.
    t.SetSysString(&b);
    EXPECT_EQ(SysStringLen(b), 11u);
    SysFreeString(b);
}

std::vector<BYTE> Store(const YString& s)
{
    CMemFile file;
    {
        // The archive is closed inside its own scope so its buffered bytes reach the memory file
        // before the file's length is read.
        CArchive ar(&file, CArchive::store);
        ar << s;
        ar.Close();
    }
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

void Load(const std::vector<BYTE>& bytes, YString& into)
{
    // The const_cast only satisfies the CMemFile constructor, since this archive only loads.
    CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    ar >> into;
}

TEST(YStringArchive, LengthThenBytes)
{
    // The layout is a four-byte little-endian length followed by the bytes, with no terminator.
    // 300 is 0x012C, so the first two bytes are 0x2C and 0x01 and the total is 4 + 300 = 304.
    EXPECT_EQ(Store(YString()), (std::vector<BYTE>{0, 0, 0, 0}));
    EXPECT_EQ(Store(YString("ab")), (std::vector<BYTE>{2, 0, 0, 0, 'a', 'b'}));
    YString big('q', 300);
    std::vector<BYTE> bytes = Store(big);
    ASSERT_EQ(bytes.size(), 304u);
    EXPECT_EQ(bytes[0], 0x2C);
    EXPECT_EQ(bytes[1], 0x01);
    YString back;
    Load(bytes, back);
    EXPECT_STREQ(back, big);
}

TEST(YStringArchive, ReadingEdgeCases)
{
    YString s("kept");
    Load({0, 0, 0, 0}, s);
    EXPECT_STREQ(s, "kept");  // a stored length of 0 leaves the text
    Load({4, 0, 0, 0, 'a', 0, 'b', 'c'}, s);
    EXPECT_STREQ(s, "a");  // the text ends at a stored zero byte
    YString victim("x");
    bool thrown = false;
    try {
        Load({0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'}, victim);  // far more than remains
    } catch (CArchiveException* e) {
        thrown = true;
        // MFC exceptions are thrown as heap pointers and are released with Delete, not delete.
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    // The failed read leaves the destination's earlier text in place.
    EXPECT_STREQ(victim, "x");
}

}  // namespace
