/*
 * Keeps a typed pointer list of definitions together with a case-blind name index that Find uses
 * to reach the first definition of a name without a walk. Appending at the tail extends the index
 * in place, since a later entry never displaces the first of its name; every other insertion,
 * replacement or removal marks it stale for a full rebuild on the next lookup. Every added
 * definition is marked as listed, so a later rename of it bumps the global rename count that
 * MakeIndex compares against. Remove, DeleteAll and DeleteByBaseName delete what they take out,
 * ReleaseAll drops one reference from each, and RemoveHead, RemoveTail, RemoveAt and RemoveAll
 * only unlink.
 */
#include "foundation/YObjectDefList.h"

#include "foundation/YObjectDef.h"
#include "foundation/YUtility.h"

YObjectDef* YObjectDefList::Find(const CString& name) const
{
    MakeIndex();
    // Null for an absent name; with duplicate names the indexed entry is the first in list order.
    auto first = m_firstByName.find(CaseBlindKey(name));
    return first == m_firstByName.end() ? nullptr : first->second;
}

void YObjectDefList::MakeIndex() const
{
    // Rebuilds when a non-tail change marked the index stale or when any listed definition was
    // renamed since the last build.
    if (!m_indexStale && m_renamesSeen == YObjectDef::GetListedRenames()) return;
    m_firstByName.clear();
    for (POSITION pos = GetHeadPosition(); pos;) {
        YObjectDef* definition = GetNext(pos);
        // emplace keeps an existing key, so the earlier of two same-named definitions stays
        // indexed; null entries are skipped.
        if (definition) m_firstByName.emplace(CaseBlindKey(definition->GetName()), definition);
    }
    m_indexStale = false;
    m_renamesSeen = YObjectDef::GetListedRenames();
}

void YObjectDefList::IndexAppended(YObjectDef* definition)
{
    if (!definition) return;
    definition->NoteListed();
    // A stale index is left for the rebuild; a current one takes the tail entry, which only
    // becomes the indexed one when its name is new.
    if (!m_indexStale) m_firstByName.emplace(CaseBlindKey(definition->GetName()), definition);
}

POSITION YObjectDefList::AddTail(YObjectDef* definition)
{
    IndexAppended(definition);
    return Base::AddTail(definition);
}

void YObjectDefList::AddTail(YObjectDefList* list)
{
    if (!list) return;
    for (POSITION pos = list->GetHeadPosition(); pos;) IndexAppended(list->GetNext(pos));
    Base::AddTail(list);
}

POSITION YObjectDefList::AddHead(YObjectDef* definition)
{
    if (definition) definition->NoteListed();
    // An entry placed ahead of others may become the first of its name, which the index cannot
    // take in place; the inserts and SetAt below do the same for that reason.
    MarkIndexStale();
    return Base::AddHead(definition);
}

void YObjectDefList::AddHead(YObjectDefList* list)
{
    if (!list) return;
    for (POSITION pos = list->GetHeadPosition(); pos;)
        if (YObjectDef* definition = list->GetNext(pos)) definition->NoteListed();
    MarkIndexStale();
    Base::AddHead(list);
}

POSITION YObjectDefList::InsertBefore(POSITION position, YObjectDef* definition)
{
    if (definition) definition->NoteListed();
    MarkIndexStale();
    return Base::InsertBefore(position, definition);
}

POSITION YObjectDefList::InsertAfter(POSITION position, YObjectDef* definition)
{
    if (definition) definition->NoteListed();
    MarkIndexStale();
    return Base::InsertAfter(position, definition);
}

void YObjectDefList::SetAt(POSITION position, YObjectDef* definition)
{
    if (definition) definition->NoteListed();
    MarkIndexStale();
    Base::SetAt(position, definition);
}

YObjectDef* YObjectDefList::RemoveHead()
{
    // A removed entry may be the indexed one, so the index is rebuilt rather than patched; the
    // other removals do the same.
    MarkIndexStale();
    return Base::RemoveHead();
}

YObjectDef* YObjectDefList::RemoveTail()
{
    MarkIndexStale();
    return Base::RemoveTail();
}

void YObjectDefList::RemoveAt(POSITION position)
{
    MarkIndexStale();
    Base::RemoveAt(position);
}

void YObjectDefList::RemoveAll()
{
    MarkIndexStale();
    Base::RemoveAll();
}

// Deletes every definition regardless of its reference count; ReleaseAll instead drops one
// reference from each.
void YObjectDefList::DeleteAll()
{
    while (!IsEmpty()) delete RemoveHead();
}

void YObjectDefList::ReleaseAll()
{
    while (!IsEmpty()) RemoveHead()->Release();
}

void YObjectDefList::FindDerived(const CString& name, YObjectDefList& out) const
{
    for (POSITION pos = GetHeadPosition(); pos;) {
        YObjectDef* definition = GetNext(pos);
        // Matches are appended to out, which is not cleared first and marks them as listed there
        // too.
        if (definition->IsDerivedFrom(name)) out.AddTail(definition);
    }
}

void YObjectDefList::DeleteByBaseName(const CString& name)
{
    POSITION pos = GetHeadPosition();
    while (pos) {
        // The position is kept before GetNext moves past it, so removing the current entry leaves
        // the walk intact.
        POSITION current = pos;
        YObjectDef* definition = GetNext(pos);
        if (definition->GetBaseName().CompareNoCase(name) == 0) {
            RemoveAt(current);
            delete definition;
        }
    }
}

int YObjectDefList::Remove(YObjectDef* definition)
{
    // The base-class Find is named because this class's Find by name hides it; only the first
    // occurrence is removed and deleted.
    POSITION pos = CTypedPtrList<CObList, YObjectDef*>::Find(definition);
    if (!pos) return 0;
    RemoveAt(pos);
    delete definition;
    return 1;
}

CString YObjectDefList::ToScript() const
{
    CString text;
    for (POSITION pos = GetHeadPosition(); pos;) text += GetNext(pos)->ToScript(0);
    return text;
}

CString YObjectDefList::Save(LPCTSTR fileName) const
{
    CString text = ToScript();
    try {
        CStdioFile file(fileName, CFile::modeWrite | CFile::typeText);
        file.WriteString(text);
        file.Close();
    } catch (CFileException* e) {
        e->Delete();
    }
    // The text is returned even when the file could not be opened or written.
    return text;
}

void YObjectDefList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Each definition writes only its names and pairs, with no class information, so loading
        // builds plain YObjectDef objects.
        ar << (LONG)GetCount();
        for (POSITION pos = GetHeadPosition(); pos;) GetNext(pos)->Serialize(ar);
        return;
    }
    // The current entries are unlinked, not deleted.
    RemoveAll();
    LONG count = 0;
    ar >> count;
    // A negative count aborts the load with an archive exception.
    if (count < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    for (LONG i = 0; i < count; ++i) {
        YObjectDef* definition = new YObjectDef;
        try {
            definition->Serialize(ar);
        } catch (...) {
            delete definition;
            throw;
        }
        AddTail(definition);
    }
}
