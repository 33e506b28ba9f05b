/*
 * Keeps a list of catalog items that name resources, reads and writes that list through an MFC
 * archive, and hands out the items' resources by key or by section and name, with reference
 * counts. While Serialize runs, a file-scope pointer names the catalog, so every item the archive
 * constructs is recorded in m_read and ends up owned by m_items or m_unlisted; this includes items
 * reached only through another item's related list. Lookups walk the list from a cached per-type
 * position. Releases find an item through a resource-to-holder index, which is trusted only while
 * the list's change count matches the one it was built at. DeleteItems tears all of this down in
 * list order; the destructor and a failed load both run it.
 */
#include "foundation/YCatalog.h"

#include <algorithm>
#include <unordered_set>

#include "foundation/YCatalogItem.h"
#include "foundation/YResource.h"

IMPLEMENT_SERIAL(YCatalog, CObject, 1)

namespace {
// Set only for the length of a Serialize call; default-constructed items read it to find their
// catalog and to register in m_read.
YCatalog* g_serializingCatalog = nullptr;

// Clears the serialising slot however Serialize ends.
struct SerializingScope {
    explicit SerializingScope(YCatalog* catalog) { g_serializingCatalog = catalog; }
    ~SerializingScope() { g_serializingCatalog = nullptr; }
};

// Compares upper-cased copies of both keys, so "images-sky--1-0" matches "IMAGES-SKY--1-0".
bool KeysMatch(const CString& a, const CString& b)
{
    CString upperA = a;
    CString upperB = b;
    upperA.MakeUpper();
    upperB.MakeUpper();
    return upperA.Compare(upperB) == 0;
}
}  // namespace

YCatalog* YCatalog::GetSerializingCatalog() { return g_serializingCatalog; }

void YCatalog::NoteItemMade(YCatalogItem* item)
{
    // Outside Serialize, or for a null item, nothing is recorded, and such an item stays out of
    // the catalog until AddItem lists it.
    if (g_serializingCatalog && item) g_serializingCatalog->m_read.AddTail(item);
}

void YCatalog::NoteItemGone(YCatalogItem* item)
{
    YCatalog* catalog = g_serializingCatalog;
    if (!catalog || !item) return;
    // An item whose reading failed is deleted by the archive: forget it,
    // also where the items read before it point at it.
    for (POSITION pos = catalog->m_read.GetHeadPosition(); pos;) {
        POSITION current = pos;
        YCatalogItem* read = catalog->m_read.GetNext(pos);
        if (read == item) {
            catalog->m_read.RemoveAt(current);
            continue;
        }
        // Earlier items' related lists may still point at the gone item, and every occurrence is
        // taken out so that adoption and deletion do not reach it later.
        YCatalogItemList& related = read->GetRelated();
        for (POSITION at = related.GetHeadPosition(); at;) {
            POSITION here = at;
            if (related.GetNext(at) == item) related.RemoveAt(here);
        }
    }
}

// m_version starts at 2, the item list is allocated here, and the type cache starts with every
// slot empty.
YCatalog::YCatalog()
    : m_headerWord(0), m_mode(0), m_closing(0), m_version(2), m_items(new YCatalogItemList(10)), m_unlisted(10),
      m_read(10), m_typeCacheAt(0), m_indexed(false), m_indexedAt(0), m_deleting(false)
{
    ClearTypeCache();
}

YCatalog::YCatalog(LPCTSTR fileName) : YCatalog()
{
    // Any failure, from opening to the trailing-bytes check, lands in the catch below. The
    // destructor does not run for a constructor that throws, so the items read so far and the list
    // are deleted there before the exception goes on.
    try {
        CFile file;
        file.LimitReading("Catalog", FileLimit);
        CFileException error;
        // An open failure is rethrown as a CFileException with the same cause, OS error and file
        // name.
        if (!file.Open(fileName, CFile::modeRead | CFile::shareDenyWrite, &error))
            AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
        CArchive ar(&file, CArchive::load, 4096);
        Serialize(ar);
        // Bytes after the record: not a catalog this program wrote.
        if (!ar.IsBufferEmpty() || file.GetPosition() != file.GetLength())
            AfxThrowArchiveException(CArchiveException::genericException, fileName);
        // The loaded catalog starts with an empty type cache, m_closing clear and, below, mode 0.
        ClearTypeCache();
        m_closing = 0;
        ar.Close();
        file.Close();
    } catch (...) {
        DeleteItems();
        delete m_items;
        m_items = nullptr;
        throw;
    }
    m_mode = 0;
}

YCatalog::~YCatalog()
{
    // While m_closing is set, a ReleaseResource call made as items and resources are deleted finds
    // its holder and returns TRUE, without dropping a count or unloading.
    m_closing = 1;
    DeleteItems();
    delete m_items;
    m_items = nullptr;
    m_closing = 0;
}

void YCatalog::DeleteItems()
{
    if (!m_items) return;
    // Items reached only through related lists go last, like the rest.
    m_items->AddTail(&m_unlisted);
    m_unlisted.RemoveAll();
    // An item listed twice is deleted once, where it is first listed.
    std::unordered_set<const YCatalogItem*> seen;
    for (POSITION pos = m_items->GetHeadPosition(); pos;) {
        POSITION current = pos;
        if (!seen.insert(m_items->GetNext(pos)).second) m_items->RemoveAt(current);
    }
    // The index is built once here, so the maps below and the fresh-index branch of the loop start
    // from the deduplicated list.
    IndexHolders();
    // The resources naming each resource, so that a resource about to go is
    // first cleared from every one still here: none is left naming it.
    std::unordered_map<const YResource*, std::vector<YResource*>> namedBy;
    std::vector<YResource*> named;
    for (const auto& held : m_holders) {
        named.clear();
        // ListReferences fills in the resources this held resource names; the inverse map records,
        // for each named resource, the resources naming it, with consecutive repeats of one namer
        // skipped.
        held.first->ListReferences(named);
        for (YResource* resource : named) {
            std::vector<YResource*>& by = namedBy[resource];
            if (by.empty() || by.back() != held.second->GetResource()) by.push_back(held.second->GetResource());
        }
    }
    // HolderOf treats an index miss as final only while this flag is set.
    m_deleting = true;
    while (!m_items->IsEmpty()) {
        // Checked before RemoveHead. If only this loop has changed the list, the index is patched
        // in place by taking the new change count and erasing the item. If deleting an earlier
        // item changed the list, everything is indexed again.
        const bool indexed = IndexIsFresh();
        YCatalogItem* item = m_items->RemoveHead();
        YResource* resource = item ? item->GetResource() : nullptr;
        if (indexed) {
            m_indexedAt = m_items->GetChanges();
            m_listed.erase(item);
            auto at = resource ? m_holders.find(resource) : m_holders.end();
            if (at != m_holders.end() && at->second == item) m_holders.erase(at);
        } else {
            IndexHolders();
        }
        if (resource) {
            // The resource's reference to itself goes first. Then each resource naming it that is
            // still held by an item left in the list drops its reference, so no surviving resource
            // keeps pointing at one deleted below.
            resource->RemoveReference(resource);
            auto by = namedBy.find(resource);
            if (by != namedBy.end()) {
                for (YResource* later : by->second)
                    if (later != resource && HolderOf(later)) later->RemoveReference(resource);
                namedBy.erase(by);
            }
        }
        // Deleting the item also deletes the resource it owns.
        delete item;
    }
    m_deleting = false;
    // With the list empty, the index is cleared and marked unbuilt, and the type cache is emptied.
    m_listed.clear();
    m_holders.clear();
    m_indexed = false;
    ClearTypeCache();
}

void YCatalog::ClearTypeCache()
{
    for (POSITION& pos : m_typeCache) pos = nullptr;
}

void YCatalog::Serialize(CArchive& ar)
{
    SerializingScope scope(this);
    // Storing writes, in order: the header word, version 2, label B, label A, both base
    // directories, the counted embedded section names and the counted item objects. Loading reads
    // them in the same order.
    if (ar.IsStoring()) {
        m_version = 2;
        ar << m_headerWord << m_version << m_labelB << m_labelA << m_baseDirectory0 << m_baseDirectory1;
        ar.WriteCount(m_embeddedSections.GetSize());
        for (int i = 0; i < m_embeddedSections.GetSize(); ++i) ar << m_embeddedSections[i];
        ar.WriteCount(m_items->GetCount());
        for (POSITION pos = m_items->GetHeadPosition(); pos;) ar.WriteObject(m_items->GetNext(pos));
        return;
    }

    DWORD version = 0;
    // The stored version is read into a local: only a version above 1 has the embedded-section
    // block, and m_version becomes 2 afterwards whatever was read.
    ar >> m_headerWord >> version >> m_labelB >> m_labelA >> m_baseDirectory0 >> m_baseDirectory1;
    m_embeddedSections.RemoveAll();
    m_embeddedOrder.clear();
    if (version > 1) ReadEmbeddedSections(ar);
    // From here on, m_read collects, through NoteItemMade, every item the archive constructs.
    m_read.RemoveAll();
    try {
        ReadItems(ar);
    } catch (...) {
        // On failure too, the items already built are adopted, so DeleteItems, run by the
        // constructor's catch, deletes each one once.
        AdoptUnlisted();
        throw;
    }
    AdoptUnlisted();
    m_version = 2;
    ClearTypeCache();
    // Each listed item is then pointed at this catalog. Any item that is not external and came
    // without a resource gets its resource loaded with context 0.
    for (POSITION pos = m_items->GetHeadPosition(); pos;) {
        YCatalogItem* item = m_items->GetNext(pos);
        item->SetCatalog(this);
        if (!item->GetResource() && !item->IsExternal()) item->Load(0);
    }
}

void YCatalog::ReadEmbeddedSections(CArchive& ar)
{
    DWORD count = ar.ReadCount();
    // A count above INT_MAX cannot size the CStringArray, so it is rejected as a bad index.
    if (count > INT_MAX) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    // The whole array at once: grown a step at a time, a long list was
    // copied over and over.
    m_embeddedSections.SetSize(static_cast<int>(count));
    int read = 0;
    try {
        for (; read < static_cast<int>(count); ++read) ar >> m_embeddedSections[read];
    } catch (...) {
        // When a name fails to read, the array is cut to the names read, so the sorted order below
        // indexes only valid entries.
        m_embeddedSections.SetSize(read);
        SortEmbeddedSections();
        throw;
    }
    SortEmbeddedSections();
}

void YCatalog::SortEmbeddedSections()
{
    // Builds index permutations sorted by case-sensitive name; for example, names b, a, c give the
    // order 1, 0, 2.
    m_embeddedOrder.resize(static_cast<size_t>(m_embeddedSections.GetSize()));
    for (size_t i = 0; i < m_embeddedOrder.size(); ++i) m_embeddedOrder[i] = static_cast<int>(i);
    const CString* names = m_embeddedSections.GetData();
    std::sort(m_embeddedOrder.begin(), m_embeddedOrder.end(),
              [names](int a, int b) { return names[a].Compare(names[b]) < 0; });
}

std::vector<int>::const_iterator YCatalog::EmbeddedLowerBound(const CString& name) const
{
    const CString* names = m_embeddedSections.GetData();
    // A binary search over m_embeddedOrder, correct only while that vector is sorted and matches
    // the array, which every change in this file keeps.
    return std::lower_bound(m_embeddedOrder.begin(), m_embeddedOrder.end(), name,
                            [names](int a, const CString& wanted) { return names[a].Compare(wanted) < 0; });
}

void YCatalog::ReadItems(CArchive& ar)
{
    // Each object is read as a YCatalogItem or a class derived from it. A null entry is skipped,
    // so the list can be shorter than the stored count.
    DWORD count = ar.ReadCount();
    for (DWORD i = 0; i < count; ++i) {
        CObject* item = ar.ReadObject(RUNTIME_CLASS(YCatalogItem));
        if (item) m_items->AddTail(static_cast<YCatalogItem*>(item));
    }
}

void YCatalog::AdoptUnlisted()
{
    // Items already listed or already unlisted are skipped. The rest are reached only through
    // related lists: they are given this catalog and kept in m_unlisted, and m_read ends empty.
    std::unordered_set<const YCatalogItem*> owned;
    for (POSITION pos = m_items->GetHeadPosition(); pos;) owned.insert(m_items->GetNext(pos));
    for (POSITION pos = m_unlisted.GetHeadPosition(); pos;) owned.insert(m_unlisted.GetNext(pos));
    while (!m_read.IsEmpty()) {
        YCatalogItem* item = m_read.RemoveHead();
        if (!owned.insert(item).second) continue;
        item->SetCatalog(this);
        m_unlisted.AddTail(item);
    }
}

void YCatalog::Store(LPCTSTR fileName)
{
    // The CFile constructor throws if the file cannot be created; modeCreate empties an existing
    // file first.
    CFile file(fileName, CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store, 4096);
    Serialize(ar);
    ar.Close();
    file.Close();
}

POSITION YCatalog::FirstOfType(int type)
{
    if (type < 0 || type >= kTypeCacheSize) return nullptr;
    // A list changed since names none of the positions kept.
    if (m_typeCacheAt != m_items->GetChanges()) {
        ClearTypeCache();
        m_typeCacheAt = m_items->GetChanges();
    }
    // A cached position is reused only while the list's change count is the one it was taken at; a
    // miss walks the list and caches the first match.
    if (m_typeCache[type]) return m_typeCache[type];
    for (POSITION pos = m_items->GetHeadPosition(); pos;) {
        POSITION current = pos;
        YCatalogItem* item = m_items->GetNext(pos);
        if (item->GetType() == type) {
            m_typeCache[type] = current;
            return current;
        }
    }
    return nullptr;
}

// Type -1 means every type, so the walk starts at the head.
POSITION YCatalog::StartOf(int type) { return type == -1 ? m_items->GetHeadPosition() : FirstOfType(type); }

YCatalogItem* YCatalog::FindItem(const CString& key)
{
    // A linear walk in which the first item whose key matches case-insensitively wins.
    for (POSITION pos = m_items->GetHeadPosition(); pos;) {
        YCatalogItem* item = m_items->GetNext(pos);
        if (KeysMatch(item->GetKey(), key)) return item;
    }
    return nullptr;
}

YCatalogItem* YCatalog::FindItem(const CString& section, const CString& name, int startType)
{
    // The walk starts at the first item of startType, then checks every later item of any type. If
    // startType has no item, nothing is found. An empty name takes the first item in the section.
    for (POSITION pos = StartOf(startType); pos;) {
        YCatalogItem* item = m_items->GetNext(pos);
        if (item->GetSection().CompareNoCase(section) != 0) continue;
        if (name.IsEmpty() || item->GetName().CompareNoCase(name) == 0) return item;
    }
    return nullptr;
}

YResource* YCatalog::GetResource(int type, const CString& key, DWORD_PTR context)
{
    for (POSITION pos = StartOf(type); pos;) {
        YCatalogItem* item = m_items->GetNext(pos);
        // Type -1 matches any type. The first match is acquired, so its count rises.
        if ((type == -1 || item->GetType() == type) && KeysMatch(item->GetKey(), key))
            return AcquireItem(item, context);
    }
    return nullptr;
}

YResource* YCatalog::GetResource(int type, const CString& section, const CString& name, DWORD_PTR context)
{
    for (POSITION pos = StartOf(type); pos;) {
        YCatalogItem* item = m_items->GetNext(pos);
        if (type != -1 && item->GetType() != type) continue;
        // Only items with sub-type 0 answer a lookup by section and name.
        if (item->GetSubType() != 0) continue;
        if (item->GetSection().CompareNoCase(section) != 0) continue;
        if (name.IsEmpty() || item->GetName().CompareNoCase(name) == 0) return AcquireItem(item, context);
    }
    return nullptr;
}

YResource* YCatalog::AcquireItem(YCatalogItem* item, DWORD_PTR context)
{
    if (!item) return nullptr;
    // AddRef's result is taken as the new count. The first acquire, or one whose resource is
    // missing, loads the item and indexes it. From the second acquire on, an item whose resource
    // exists is returned without loading. For example, a count going from 0 to 1 loads, and from 1
    // to 2 returns the resource as it is.
    if (item->AddRef() >= 2 && item->GetResource()) return item->GetResource();
    item->Load(context);
    NoteHolder(item);
    return item->GetResource();
}

YResource* YCatalog::LoadItem(YCatalogItem* item, DWORD_PTR context)
{
    if (!item) return nullptr;
    // Loads without touching the count, unlike AcquireItem.
    item->Load(context);
    NoteHolder(item);
    return item->GetResource();
}

BOOL YCatalog::ReleaseResource(YResource* resource)
{
    // FALSE means the catalog holds no item for this resource; TRUE means it does, whether or not
    // the count reached zero.
    if (!resource || !m_items || m_items->IsEmpty()) return FALSE;
    YCatalogItem* holder = HolderOf(resource);
    if (!holder) return FALSE;
    if (m_closing) return TRUE;
    // Once the last count is dropped, the resource is unloaded, not deleted; the item keeps it.
    if (holder->DropRef() > 0) return TRUE;
    resource->Unload();
    return TRUE;
}

void YCatalog::DetachResource(YResource* resource)
{
    YCatalogItem* item = HolderOf(resource);
    if (!item) return;
    item->DropRef();
    // The resource's index entry is removed. The item is given the copy that CopyTo returns and is
    // indexed with it, so later acquires hand out the copy, and the detached resource is no longer
    // found as held.
    m_holders.erase(resource);
    item->SetResource(resource->CopyTo(nullptr));
    NoteHolder(item);
}

YCatalogItem* YCatalog::HolderOf(const YResource* resource)
{
    if (!resource || !m_items) return nullptr;
    const bool fresh = IndexIsFresh();
    auto found = m_holders.find(resource);
    if (fresh && found != m_holders.end() && found->second->GetResource() == resource) return found->second;
    // While the items are deleted the index follows every change: a miss
    // there is no holder.
    if (fresh && m_deleting && found == m_holders.end()) return nullptr;
    // Elsewhere an item may have loaded its resource since the index was
    // made: the walk answers, and the index is made again when it missed
    // a holder.  Resources the catalog never held cost the walk alone.
    YCatalogItem* holder = nullptr;
    for (POSITION pos = m_items->GetHeadPosition(); pos && !holder;) {
        YCatalogItem* item = m_items->GetNext(pos);
        if (item && item->GetResource() == resource) holder = item;
    }
    // The index is rebuilt when the walk found a holder, when the index was stale, or when it had
    // an entry whose item no longer holds the resource.
    if (holder || !fresh || found != m_holders.end()) IndexHolders();
    return holder;
}

void YCatalog::IndexHolders()
{
    m_listed.clear();
    m_holders.clear();
    for (POSITION pos = m_items->GetHeadPosition(); pos;) {
        YCatalogItem* item = m_items->GetNext(pos);
        if (!item) continue;
        m_listed.insert(item);
        // The first listed holder answers.
        if (item->GetResource()) m_holders.emplace(item->GetResource(), item);
    }
    // The index counts as fresh until the list's change count moves past this value.
    m_indexed = true;
    m_indexedAt = m_items->GetChanges();
}

bool YCatalog::IndexIsFresh() const { return m_indexed && m_indexedAt == m_items->GetChanges(); }

void YCatalog::NoteHolder(YCatalogItem* item)
{
    // Nothing is done when the index is stale or the item is not known as listed; the next
    // HolderOf rebuilds instead.
    if (!item || !item->GetResource() || !IndexIsFresh() || !m_listed.count(item)) return;
    auto at = m_holders.emplace(item->GetResource(), item).first;
    // An existing entry is kept if its item still holds the resource, so the first holder stays;
    // an entry whose item has moved on is taken over by this item.
    if (at->second->GetResource() != item->GetResource()) at->second = item;
}

int YCatalog::FindFile(LPCTSTR fileName, LPTSTR buffer, int bufferSize) const
{
    for (int i = 0; i < m_searchDirectories.GetSize(); ++i) {
        CString path;
        // Each search directory is tried in order as directory\fileName; FindFirstFileA also
        // accepts wildcards in the name.
        path.Format("%s\\%s", (LPCTSTR)m_searchDirectories[i], fileName);
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA(path, &data);
        if (find == INVALID_HANDLE_VALUE) continue;
        FindClose(find);
        // A hit with no usable buffer returns 0, the same as no hit. Otherwise the path is copied,
        // cut to bufferSize - 1 characters, and its length is returned.
        if (!buffer || bufferSize <= 0) return 0;
        lstrcpynA(buffer, path, bufferSize);
        return lstrlenA(buffer);
    }
    return 0;
}

int YCatalog::AddItem(YCatalogItem* item)
{
    // A fresh index is kept fresh by taking the new change count and adding the item, rather than
    // being rebuilt later.
    const bool indexed = IndexIsFresh();
    m_items->AddTail(item);
    if (indexed) {
        m_indexedAt = m_items->GetChanges();
        m_listed.insert(item);
        NoteHolder(item);
    }
    item->SetCatalog(this);
    // With the catalog now set, directory 0 is stored again relative to the catalog's base
    // directory 0; directory 1 is left as it is. The call always returns 1.
    CString directory = item->GetDirectory0();
    CString name = item->GetName();
    item->SetLocation(directory, name, 0);
    return 1;
}

void YCatalog::ListKeys(int type, CStringArray& out)
{
    for (POSITION pos = m_items->GetHeadPosition(); pos;) {
        YCatalogItem* item = m_items->GetNext(pos);
        if (item->GetType() == type) out.Add(item->GetKey());
    }
}

void YCatalog::ListKeysInSection(int type, const CString& section, CStringArray& out)
{
    // Upper-casing both sides makes the section match case-insensitive.
    CString wanted = section;
    wanted.MakeUpper();
    for (POSITION pos = m_items->GetHeadPosition(); pos;) {
        YCatalogItem* item = m_items->GetNext(pos);
        CString itemSection = item->GetSection();
        itemSection.MakeUpper();
        if (item->GetType() == type && itemSection.Compare(wanted) == 0) out.Add(item->GetKey());
    }
}

int YCatalog::ListSections(CStringArray& out) const
{
    // Sections are compared case-sensitively against everything in out, including entries already
    // there. The walk is quadratic in the number of sections, and the call always returns 1.
    for (POSITION pos = m_items->GetHeadPosition(); pos;) {
        const CString& section = m_items->GetNext(pos)->GetSection();
        bool present = false;
        for (int i = 0; i < out.GetSize() && !present; ++i) present = out[i].Compare(section) == 0;
        if (!present) out.Add(section);
    }
    return 1;
}

void YCatalog::AddEmbeddedSection(const CString& name)
{
    // A name already present, compared case-sensitively, is ignored. A new name is appended to the
    // array, and its index is inserted at its sorted place.
    auto at = EmbeddedLowerBound(name);
    if (at != m_embeddedOrder.end() && m_embeddedSections[*at].Compare(name) == 0) return;
    m_embeddedOrder.insert(at, m_embeddedSections.Add(name));
}

int YCatalog::RemoveEmbeddedSection(const CString& name)
{
    std::vector<int> removed;
    // Walking down keeps the lower indexes valid during removal, and inserting at the front leaves
    // removed sorted ascending.
    for (int i = m_embeddedSections.GetSize() - 1; i >= 0; --i) {
        if (m_embeddedSections[i].Compare(name) == 0) {
            m_embeddedSections.RemoveAt(i);
            removed.insert(removed.begin(), i);
        }
    }
    if (removed.empty()) return m_embeddedSections.GetSize();
    // The order stays; the later sections moved down past the removed ones.
    std::vector<int> order;
    order.reserve(m_embeddedOrder.size() - removed.size());
    for (int index : m_embeddedOrder) {
        auto past = std::lower_bound(removed.begin(), removed.end(), index);
        if (past != removed.end() && *past == index) continue;
        // For example, sections a, b, c, b with order 0, 1, 3, 2 and removed 1, 3: both b entries
        // drop out, 0 stays 0, and 2 has one removed index below it, so it becomes 1, giving order
        // 0, 1 over a, c.
        order.push_back(index - int(past - removed.begin()));
    }
    m_embeddedOrder.swap(order);
    return m_embeddedSections.GetSize();
}

BOOL YCatalog::IsEmbeddedSection(const CString& name) const
{
    auto at = EmbeddedLowerBound(name);
    // Case-sensitive: "Images" and "images" are different sections.
    return at != m_embeddedOrder.end() && m_embeddedSections[*at].Compare(name) == 0 ? TRUE : FALSE;
}

CString YCatalog::GetBaseDirectory() const
{
    // Mode 1 uses the override directory when one is set, otherwise base directory 1; every other
    // mode uses base directory 0.
    if (m_mode == 1) return m_overrideDirectory.IsEmpty() ? m_baseDirectory1 : m_overrideDirectory;
    return m_baseDirectory0;
}

void YCatalog::SetBaseDirectory(int which, const CString& directory)
{
    if (which == 1)
        m_baseDirectory1 = directory;
    else
        m_baseDirectory0 = directory;
}

YCatalog* YCatalog::CatalogOf(const YCatalogItem* item) { return item ? item->GetCatalog() : nullptr; }
