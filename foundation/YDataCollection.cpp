/*
 * Keeps an indexed array of name/value elements, each with a user word and cached name and value
 * hashes, addressed by position or found by name or by value. m_lastUsed marks the highest index
 * written, and only elements up to it are searched; name look-ups go through a lazily built map
 * from lower-cased name to the first index holding it, and NameChanged is called for an existing
 * element whose name may change. Set finds an element by name, or by value when the name is empty,
 * and appends past m_lastUsed when none matches. Out-of-range reads give empty text, zero or
 * all-ones values instead of failing.
 */
#include "foundation/YDataCollection.h"

#include "foundation/YStringParser.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

IMPLEMENT_SERIAL(YDataCollection, CObject, 1)

namespace {
// Out-of-range look-ups answer with this one string.
const YString& SharedEmpty()
{
    // A function-local static, so references returned by the getters stay valid after the call.
    static const YString empty;
    return empty;
}

// Smallest stored element: three 32-bit words.
const DWORD kMinElementBytes = 12;
}  // namespace

YDataCollection::YDataCollection() : YDataCollection(0, 1) {}

YDataCollection::YDataCollection(int initialSize, int growBy)
    : m_initialSize(initialSize), m_growBy(growBy), m_lastUsed(-1)
{
    Reset();
}

YDataCollection::~YDataCollection() {}

void YDataCollection::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_elements.GetSize());
        ar << static_cast<LONG>(m_lastUsed);
        for (int i = 0; i < m_elements.GetSize(); ++i) At(i).Serialize(ar);
        return;
    }
    DWORD size = 0;
    LONG lastUsed = -1;
    ar >> size;
    // The first test keeps size times 12 from overflowing and the int conversion below in range;
    // the second asks the archive whether size times 12 bytes can still be read, rejecting counts
    // whose smallest elements could not be there.
    if (size > 0x7fffffffu / kMinElementBytes || !ar.CanRead(static_cast<ULONGLONG>(size) * kMinElementBytes))
        AfxThrowArchiveException(CArchiveException::endOfFile);
    ForgetNames();
    m_elements.SetSize(static_cast<int>(size));
    ar >> lastUsed;
    // A stored last index past the end is cut back: size 5 with 9 stored gives 4.
    if (lastUsed > static_cast<LONG>(size) - 1) lastUsed = static_cast<LONG>(size) - 1;
    m_lastUsed = lastUsed;
    for (int i = 0; i < m_elements.GetSize(); ++i) At(i).Serialize(ar);
}

void YDataCollection::Reset()
{
    ForgetNames();
    // A grow-by of -1 keeps the array's current growth setting; otherwise it is set while the
    // present size is kept.
    if (m_growBy != -1) m_elements.SetSize(m_elements.GetSize(), m_growBy);
    m_elements.SetSize(m_initialSize);
    for (int i = 0; i < m_elements.GetSize(); ++i) At(i).Clear();
    m_lastUsed = -1;
}

void YDataCollection::SetSize(int size)
{
    ForgetNames();
    // m_lastUsed is not lowered here; Set clamps it before its next search.
    m_elements.SetSize(size < 0 ? 0 : size);
}

int YDataCollection::GetSize() const
{
    return static_cast<int>(m_elements.GetSize());
}

uint32_t YDataCollection::Checksum() const
{
    uint32_t sum = 0;
    for (int i = 0; i < m_elements.GetSize(); ++i) {
        const YDataElement& e = At(i);
        // Each element's value hash sits above its name hash and the pair is shifted by index
        // modulo 16, so element 17 is shifted by 1.
        uint32_t pair = static_cast<uint32_t>(HashKey(e.m_value)) * 256u + HashKey(e.m_name);
        sum += e.m_user + (pair << (i % 16));
    }
    return sum;
}

// ---------------------------------------------------------------- by index

void YDataCollection::SetName(int index, const char* name)
{
    SetName(index, YString(name));
}

void YDataCollection::SetName(int index, const YString& name)
{
    if (!InRange(index)) return;
    NameChanged(index);
    YDataElement& e = Element(index);
    e.m_name = name;
    // Zero marks both hashes as not computed; IndexOfValue fills the value hash again on demand.
    e.m_nameHash = 0;
    e.m_valueHash = 0;
    MarkUsed(index);
}

void YDataCollection::SetInt(int index, int value)
{
    YString text;
    text.Format("%d", value);
    SetValue(index, text);
}

void YDataCollection::SetFloat(int index, float value)
{
    YString text;
    text.Format("%f", static_cast<double>(value));
    SetValue(index, text);
}

void YDataCollection::SetValue(int index, const char* value)
{
    SetValue(index, YString(value));
}

void YDataCollection::SetValue(int index, const YString& value)
{
    if (!InRange(index)) return;
    YDataElement& e = Element(index);
    e.m_value = value;
    e.m_nameHash = 0;
    e.m_valueHash = 0;
    MarkUsed(index);
}

void YDataCollection::SetUser(int index, uint32_t user)
{
    if (!InRange(index)) return;
    Element(index).m_user = user;
    MarkUsed(index);
}

int YDataCollection::SetAt(int index, const char* name, const char* value, uint32_t user)
{
    return SetAt(index, YString(name), YString(value), user);
}

int YDataCollection::SetAt(int index, const YString& name, const YString& value, uint32_t user)
{
    // A negative index is returned unchanged and nothing is stored.
    if (index < 0) return index;
    if (index >= m_elements.GetSize()) {
        // Room for as many again: a collection filled one name at a time
        // is not copied over at each.
        m_elements.SetSize(index + 1, std::max(m_growBy, static_cast<int>(m_elements.GetSize())));
        YDataElement& e = Element(index);
        e.m_name = name;
        e.m_value = value;
        e.m_user = user;
        e.Rehash();
    } else {
        YDataElement& e = Element(index);
        // A change of letter case only keeps the same lower-cased key, so NameChanged is skipped
        // then.
        if (lstrcmpiA(e.m_name, name) != 0) NameChanged(index);
        e.m_name = name;
        e.m_value = value;
        e.m_user = user;
        e.m_nameHash = 0;
        e.m_valueHash = 0;
    }
    // Returns index itself after raising m_lastUsed.
    return MarkUsed(index);
}

const YString& YDataCollection::GetName(int index) const
{
    return InRange(index) ? At(index).m_name : SharedEmpty();
}

const YString& YDataCollection::GetValue(const char* name) const
{
    return GetValue(IndexOf(name));
}

const YString& YDataCollection::GetValue(const YString& name) const
{
    return GetValue(IndexOf(name));
}

const YString& YDataCollection::GetValue(int index) const
{
    return InRange(index) ? At(index).m_value : SharedEmpty();
}

double YDataCollection::GetFloat(const char* name) const
{
    return GetFloat(IndexOf(name));
}

double YDataCollection::GetFloat(int index) const
{
    return InRange(index) ? std::atof(At(index).m_value) : 0.0;
}

int YDataCollection::GetInt(const char* name) const
{
    return rcv_atoi(GetValue(name));
}

int YDataCollection::GetInt(int index) const
{
    return InRange(index) ? rcv_atoi(At(index).m_value) : 0;
}

uint32_t YDataCollection::GetHex(const char* name) const
{
    return GetHex(IndexOf(name));
}

// Eight hexadecimal digits, most significant first; a stray character counts 0.
uint32_t YDataCollection::GetHex(int index) const
{
    if (!InRange(index)) return 0xFFFFFFFFu;
    YString text = At(index).m_value;
    // Anything other than exactly eight characters gives 0xFFFFFFFF, as an out-of-range index
    // does; 00ff10a0 is uppercased and read as 0x00FF10A0.
    if (text.GetLength() != 8) return 0xFFFFFFFFu;
    text.MakeUpper();
    uint32_t value = 0;
    for (int i = 0; i < 8; ++i) {
        char c = text[i];
        uint32_t digit = 0;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        value = (value << 4) | digit;
    }
    return value;
}

uint32_t YDataCollection::GetUser(int index) const
{
    return InRange(index) ? At(index).m_user : 0;
}

uint32_t YDataCollection::GetUser(const char* name) const
{
    return GetUser(IndexOf(name));
}

YIntQuad YDataCollection::GetInts(const char* name) const
{
    return GetInts(IndexOf(name));
}

YIntQuad YDataCollection::GetInts(int index) const
{
    YIntQuad result = {0, 0, 0, 0};
    if (!InRange(index)) return result;
    YStringParser parser;
    parser.SetText(At(index).m_value);
    int32_t* fields[4] = {&result.x, &result.y, &result.z, &result.w};
    for (int32_t* field : fields) {
        int kind = -1;
        CString word = parser.GetNextWord(&kind);
        // Missing words leave the remaining fields 0: 10 20 gives {10, 20, 0, 0}.
        if (kind == -1) break;
        *field = rcv_atoi(word);
    }
    return result;
}

YDataElement* YDataCollection::GetElement(int index)
{
    if (!InRange(index)) return nullptr;
    // The caller gets a writable element and may rename it, so the name change is reported up
    // front.
    NameChanged(index);
    return &Element(index);
}

// ---------------------------------------------------------------- by name

int YDataCollection::IndexOf(const char* name) const
{
    return IndexOf(YString(name));
}

namespace {
std::string Folded(const char* text)
{
    std::string folded = text ? text : "";
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}
}  // namespace

int YDataCollection::IndexOf(const YString& name) const
{
    // Only the elements up to the last one used are searched.
    const int searched = std::min(m_lastUsed + 1, static_cast<int>(m_elements.GetSize()));
    if (searched <= 0) return -1;
    // When more names are indexed than are now searched, ForgetNames is called before indexing
    // resumes from m_named.
    if (m_named > searched) ForgetNames();
    // emplace leaves an existing key alone, so the lowest index wins: Foo at 0 and FOO at 3 make
    // IndexOf("foo") return 0.
    for (; m_named < searched; ++m_named) m_firstByName.emplace(Folded(At(m_named).m_name), m_named);
    const auto found = m_firstByName.find(Folded(name));
    return found == m_firstByName.end() ? -1 : found->second;
}

int YDataCollection::IndexOfValue(const YString& value) const
{
    uint8_t h = HashKey(value);
    if (m_lastUsed < 0) return -1;
    YDataCollection* self = const_cast<YDataCollection*>(this);  // hashes are cached lazily
    for (int i = 0; i <= m_lastUsed && i < m_elements.GetSize(); ++i) {
        YDataElement& e = self->Element(i);
        if (e.m_valueHash == 0) e.m_valueHash = HashKey(e.m_value);
        // The hash comparison skips most string compares; the text match itself ignores case.
        if (e.m_valueHash == h && lstrcmpiA(value, e.m_value) == 0) return i;
    }
    return -1;
}

int YDataCollection::Set(const char* name, const char* value, uint32_t user)
{
    // Pulls m_lastUsed back inside the array after SetSize or RemoveAt shrank it.
    if (m_lastUsed >= m_elements.GetSize()) m_lastUsed = static_cast<int>(m_elements.GetSize()) - 1;
    int index;
    if (name && *name) {
        index = IndexOf(name);
    } else {
        index = IndexOfValue(YString(value));
    }
    // No match appends: with m_lastUsed 2 the new element goes to index 3, and SetAt grows the
    // array if needed.
    if (index == -1) index = m_lastUsed + 1;
    return SetAt(index, name, value, user);
}

int YDataCollection::SetFloat(const char* name, float value)
{
    YString text;
    text.Format("%f", static_cast<double>(value));
    return Set(name, text, 0);
}

int YDataCollection::SetInt(const char* name, int value)
{
    YString text;
    text.Format("%d", value);
    return Set(name, text, 0);
}

void YDataCollection::Merge(const YDataCollection* other)
{
    if (!other) return;
    // Runs over every element of other, not only those up to its last used one, and merges by
    // name, so matching names are overwritten.
    for (int i = 0; i < other->GetSize(); ++i) {
        // The texts are copied first: other may be this collection.
        YString name = other->GetName(i);
        YString value = other->GetValue(i);
        Set(name, value, 0);
    }
}

void YDataCollection::StoreDifferences(const YDataCollection* a, const YDataCollection* b)
{
    if (!a) return;
    for (int i = 0; i <= a->GetLastIndex(); ++i) {
        YString name = a->GetName(i);
        YString value = a->GetValue(i);
        const YString& known = b ? b->GetValue(name) : SharedEmpty();
        // Compare is case-sensitive; a name missing from b, or a null b, compares against empty
        // text, so then only non-empty values are stored.
        if (known.Compare(value) != 0) Set(name, value, 0);
    }
}

int YDataCollection::MarkUsed(int index)
{
    // Only ever raises the mark.
    if (index > m_lastUsed) m_lastUsed = index;
    return index;
}

int YDataCollection::GetLastIndex() const
{
    return m_lastUsed;
}

void YDataCollection::RemoveAt(int index)
{
    if (!InRange(index)) return;
    NameChanged(index);
    // Later elements move down one place while m_lastUsed is kept.
    m_elements.RemoveAt(index);
}

void YDataCollection::RemoveByName(const YString& name)
{
    RemoveAt(IndexOf(name));
}
