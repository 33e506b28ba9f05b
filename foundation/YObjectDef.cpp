/*
 * Holds a definition's own name, the recorded base name, base and parent pointers and an owned
 * list of child definitions on top of the inherited name/value pairs. Copy deep-copies the
 * children, recreating each through its runtime class, while InheritFrom copies a base and then
 * puts its own name back. Every rename goes through Rename, which counts changes to definitions
 * that were ever put in a YObjectDefList so those lists know to rebuild their name index. Lifetime
 * is shared through an atomic reference count starting at 1, and ToScript writes the definition
 * and its children back as nested OBJECT blocks.
 */
#include "foundation/YObjectDef.h"

#include "foundation/YObjectParser.h"

IMPLEMENT_SERIAL(YObjectDef, YDataCollection, 1)

namespace {
LONG g_liveDefinitions = 0;
// Global count compared by YObjectDefList::MakeIndex; a listed rename anywhere makes each list
// rebuild its index on its next lookup.
unsigned long g_listedRenames = 0;
}  // namespace

LONG YObjectDef::GetLiveCount() { return g_liveDefinitions; }

unsigned long YObjectDef::GetListedRenames() { return g_listedRenames; }

void YObjectDef::Rename(const CString& name)
{
    // Compare is case-sensitive, so a change of case alone also counts; setting the same name does
    // not.
    if (m_listed && m_name.Compare(name) != 0) ++g_listedRenames;
    m_name = name;
}

// The count starts at 1: the creator holds the first reference, and the Release that brings it to
// 0 deletes the definition.
YObjectDef::YObjectDef()
    : YDataCollection(0, 1),
      m_parent(nullptr),
      m_base(nullptr),
      m_children(new YObjectDefList(10)),
      m_registered(0),
      m_refCount(1),
      m_listed(0)
{
    ++g_liveDefinitions;
}

YObjectDef::~YObjectDef()
{
    --g_liveDefinitions;
    // Children are owned: each is deleted outright, whatever its reference count.
    m_children->DeleteAll();
    delete m_children;
}

void YObjectDef::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_name << m_baseName;
    } else {
        // Read into a copy and passed through Rename so a listed definition's lists see the new
        // name; parent, base pointer and children are not in the archive.
        CString name = m_name;
        ar >> name >> m_baseName;
        Rename(name);
    }
    YDataCollection::Serialize(ar);
}

void YObjectDef::Copy(const YObjectDef* source)
{
    if (!source || source == this) return;
    Merge(source);
    Rename(source->m_name);
    m_baseName = source->m_baseName;
    m_parent = source->m_parent;
    m_base = source->m_base;
    // Existing pairs and children are kept, since Copy merges and appends without clearing first.
    // Each child is made through its runtime class so a derived definition keeps its type; a class
    // that cannot be created or is not a YObjectDef falls back to a plain one.
    for (POSITION pos = source->m_children->GetHeadPosition(); pos;) {
        const YObjectDef* child = source->m_children->GetNext(pos);
        CObject* object = child->GetRuntimeClass()->CreateObject();
        YObjectDef* copy = object && object->IsKindOf(RUNTIME_CLASS(YObjectDef)) ? static_cast<YObjectDef*>(object)
                                                                                   : new YObjectDef;
        if (copy != object) delete object;
        copy->Copy(child);
        // Set after the recursive Copy, which had set it to the source child's parent.
        copy->m_parent = this;
        m_children->AddTail(copy);
    }
}

void YObjectDef::CopyUnique(const YObjectDef* source, const YObjectDef* reference)
{
    if (!source || !reference) return;
    Rename(source->m_name);
    m_baseName = source->m_baseName;
    StoreDifferences(source, reference);
}

void YObjectDef::InheritFrom(YObjectDef* base)
{
    if (!base) return;
    CString name = m_name;
    // Copy takes the base's name and the base's own base pointer, so the own name is put back and
    // the base becomes the copied definition itself.
    Copy(base);
    Rename(name);
    m_baseName = base->m_name;
    m_base = base;
}

BOOL YObjectDef::IsDerivedFrom(const CString& name) const
{
    if (!m_base) return FALSE;
    // Matches the base's current name or the recorded base name, both case-blind, then climbs the
    // base chain; a definition without a base pointer derives from nothing.
    if (m_base->m_name.CompareNoCase(name) == 0 || m_baseName.CompareNoCase(name) == 0) return TRUE;
    return m_base->IsDerivedFrom(name);
}

BOOL YObjectDef::IsDerivedFrom(const YObjectDef* definition) const
{
    if (!m_base) return FALSE;
    if (m_base == definition) return TRUE;
    return m_base->IsDerivedFrom(definition);
}

void YObjectDef::SaveToFile(LPCTSTR fileName)
{
    try {
        // modeWrite without modeCreate needs an existing file; an open or write failure is dropped
        // without a word.
        CStdioFile file(fileName, CFile::modeWrite | CFile::typeText);
        file.WriteString(ToScript(0));
        file.Close();
    } catch (CFileException* e) {
        e->Delete();
    }
}

void YObjectDef::OnSpare() {}

BOOL YObjectDef::LoadScript(LPCTSTR fileName, YObjectParser* parser)
{
    // Returns TRUE even when no parse ran for lack of a parser or file name.
    if (parser && fileName && *fileName) parser->ParseFileInto(fileName, this);
    return TRUE;
}

LONG YObjectDef::AddRef() { return __atomic_add_fetch(&m_refCount, 1, __ATOMIC_SEQ_CST); }

LONG YObjectDef::Release()
{
    // Sequentially consistent atomic update; the returned value is the count after it, and 0 means
    // this object has just been deleted.
    LONG count = __atomic_sub_fetch(&m_refCount, 1, __ATOMIC_SEQ_CST);
    if (count == 0) delete this;
    return count;
}

CString YObjectDef::ToScript(int indent) const
{
    CString pad(' ', indent);
    if (indent <= 0) pad.Empty();
    CString header = m_name;
    // Example: Tank with base Vehicle and the pair hp=10 at indent 0 gives OBJECT Tank:Vehicle, a
    // brace line, set hp "10" indented four spaces and a closing brace; the header uses the base's
    // current name, not the recorded one.
    if (m_base) header.Format("%s:%s", (LPCTSTR)m_name, (LPCTSTR)m_base->m_name);

    CString text;
    text.Format("%sOBJECT %s\n%s{\n", (LPCTSTR)pad, (LPCTSTR)header, (LPCTSTR)pad);
    for (int i = 0; i < GetSize(); ++i) {
        CString line;
        line.Format("%s    set %s \"%s\"\n", (LPCTSTR)pad, (const char*)YDataCollection::GetName(i),
                    (const char*)GetValue(i));
        text += line;
    }
    // Children are nested four spaces deeper than their parent.
    for (POSITION pos = m_children->GetHeadPosition(); pos;) text += m_children->GetNext(pos)->ToScript(indent + 4);
    text += pad + "}\n";
    return text;
}
