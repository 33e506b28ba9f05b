/*
 * Describes one catalog entry: its type, section, name, tag and two directories, the resource
 * loaded for it with a reference count, extra strings and a list of related items. Paths are
 * resolved either against the catalog's search directories, probing the disk, or against its base
 * directory. Load uses that path to have YResourceFactory create and load the resource. Serialize
 * writes the fixed fields, the resource body for non-external items, the strings, and the related
 * items as nested objects; reading accepts schemas 1 to 3 and caps how deeply related records
 * nest. Default-constructed items register with the catalog being read, and destroyed ones
 * unregister.
 */
#include "foundation/YCatalogItem.h"

#include "foundation/YCatalog.h"
#include "foundation/YResource.h"
#include "foundation/YResourceFactory.h"
#include "platform/mfc.h"

IMPLEMENT_SERIAL(YCatalogItem, CObject, VERSIONABLE_SCHEMA | 3)

namespace {
// Section names indexed by item type, with 28 entries for types 0 to 27; types without a name map
// to the empty string.
const char* const kSectionNames[] = {
    "",          "Images",     "Sounds",       "Sprites",        "Meshes",      "Textures",      "Actors",
    "Surfaces",  "Animations", "Buttons",      "Combo Boxes",    "Dialogs",     "Edit Boxes",    "List Boxes",
    "Screens",   "",           "",             "Fonts",          "Texts",       "Models",        "Sound Emitters",
    "YSM Loaders", "File Handlers", "MultiImages", "Texture2s", "",           "Sliders",       "Scrollbars"};
const int kSectionCount = sizeof(kSectionNames) / sizeof(kSectionNames[0]);

// Sent to the main window with the item as wParam and the related item as lParam.
const UINT kRelatedAdded = WM_USER + 103;
const UINT kRelatedRemoved = WM_USER + 104;

// The main window hears of a change to an item's related items.
void TellMainWindow(UINT message, YCatalogItem* item, YCatalogItem* related)
{
    CWnd* main = AfxGetMainWnd();
    // Sent synchronously, and only when a main window with a handle exists.
    if (main && main->m_hWnd)
        main->SendMessage(message, reinterpret_cast<WPARAM>(item), reinterpret_cast<LPARAM>(related));
}

bool PathExists(const CString& path)
{
    if (path.IsEmpty()) return false;
    // An empty path is never looked up; otherwise the answer is whether FindFirstFileA finds
    // anything.
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(path, &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    return true;
}

// Item records being read inside one another.
int g_nesting = 0;
// Each item record being read, including records reached through related lists, adds one to the
// depth for as long as its Serialize runs.
struct NestingScope {
    NestingScope() { ++g_nesting; }
    ~NestingScope() { --g_nesting; }
};

// Splits at every backslash; a final empty component is dropped.
void SplitComponents(const CString& path, CStringArray& out)
{
    int start = 0;
    for (;;) {
        int slash = path.Find('\\', start);
        if (slash < 0) {
            CString last = path.Mid(start);
            if (!last.IsEmpty()) out.Add(last);
            return;
        }
        out.Add(path.Mid(start, slash - start));
        start = slash + 1;
    }
}
}  // namespace

// The archive builds items with this constructor when reading. The item takes the catalog whose
// Serialize is running, or null, and registers itself there.
YCatalogItem::YCatalogItem()
    : m_directorySelector(0),
      m_wordA(0),
      m_wordB(0),
      m_related(10),
      m_catalog(YCatalog::GetSerializingCatalog()),
      m_refCount(0),
      m_resource(nullptr),
      m_type(0),
      m_subType(0),
      m_strings(10)
{
    YCatalog::NoteItemMade(this);
}

// With no catalog yet, SetLocation stores the directory as given; a related item goes at the head
// without notifying the main window.
YCatalogItem::YCatalogItem(LONG type, const CString& section, const CString& name, const CString& directory,
                           LONG subType, const CString& tag, YCatalogItem* related)
    : m_directorySelector(0),
      m_wordA(0),
      m_wordB(0),
      m_related(10),
      m_catalog(nullptr),
      m_refCount(0),
      m_resource(nullptr),
      m_type(type),
      m_subType(subType),
      m_section(section),
      m_tag(tag),
      m_strings(10)
{
    SetLocation(directory, name, 0);
    if (related) m_related.AddHead(related);
}

YCatalogItem::~YCatalogItem()
{
    // Unregisters from a catalog being read, then deletes the resource the item owns.
    YCatalog::NoteItemGone(this);
    delete m_resource;
}

CString YCatalogItem::GetKey() const
{
    CString key;
    // For example, section Images, name Sky, an empty tag, type 1 and sub-type 0 give
    // "Images-Sky--1-0".
    key.Format("%s-%s-%s-%d-%d", (LPCTSTR)m_section, (LPCTSTR)m_name, (LPCTSTR)m_tag, (int)m_type, (int)m_subType);
    return key;
}

CString YCatalogItem::SectionName(int type)
{
    if (type < 0 || type >= kSectionCount) return CString();
    return CString(kSectionNames[type]);
}

CString YCatalogItem::SubTypeSectionName(int subType)
{
    // Only sub-types 9, 10, 12, 13, 17 and 18 name a section, taken from the same table as the
    // types.
    switch (subType) {
    case 9:
    case 10:
    case 12:
    case 13:
    case 17:
    case 18:
        return SectionName(subType);
    default:
        return CString();
    }
}

CString YCatalogItem::SectionName() const { return SectionName(m_type); }

CString YCatalogItem::SubTypeSectionName() const { return SubTypeSectionName(m_subType); }

BOOL YCatalogItem::IsExternal() const
{
    // Only types 1 and 2 can be external: without a catalog they always are; with one, they are
    // unless their section is an embedded section.
    if (m_type != 1 && m_type != 2) return FALSE;
    if (!m_catalog) return TRUE;
    return !m_catalog->IsEmbeddedSection(m_section);
}

bool YCatalogItem::IsRelativeDirectory(const CString& directory) const
{
    // A directory counts as relative when it has at least two characters and the second is not a
    // colon, so C:\x is absolute and a one-character directory is not relative.
    return directory.GetLength() >= 2 && directory[1] != ':';
}

const CString& YCatalogItem::ModeDirectory() const
{
    if (m_catalog && m_catalog->Mode() == 1) return m_directory1;
    return m_directory0;
}

CString YCatalogItem::AppendFile(const CString& path, const CString& extension, BOOL file) const
{
    // An item with no name yields an empty path even when no file part is asked for. For example,
    // path data, extension wav and name boom give data\boom.wav.
    if (m_name.IsEmpty()) return CString();
    if (!file) return path;
    return path + "\\" + m_name + "." + extension;
}

CString YCatalogItem::GetExtension() const
{
    switch (m_type) {
    // Type 1 has no fixed extension and breaks out to the probe below.
    case 1:
        break;
    case 2:
        return "wav";
    case 3:
        return "spr";
    case 4:
        return "msh";
    case 5:
        return "tex";
    case 9:
        return "but";
    case 11:
        return "dlg";
    case 14:
        return "scr";
    case 17:
        return "fnt";
    case 19:
        return "mod";
    case 20:
        return "sem";
    default:
        return CString();
    }

    // For each extension in turn, every search directory is probed for the file, so bmp found
    // anywhere wins over jpg. With no catalog or no hit, the answer is tga.
    if (m_catalog) {
        static const char* const kTried[] = {"bmp", "jpg"};
        const CStringArray& directories = m_catalog->GetSearchDirectories();
        const CString& relative = ModeDirectory();
        for (const char* extension : kTried) {
            for (int i = 0; i < directories.GetSize(); ++i) {
                CString path = relative;
                const CString& directory = directories[i];
                if (IsRelativeDirectory(relative) && !directory.IsEmpty())
                    path = directory + "\\" + relative;
                else if (relative.IsEmpty())
                    path = directory;
                if (PathExists(AppendFile(path, extension, TRUE))) return extension;
            }
        }
    }
    return "tga";
}

CString YCatalogItem::ResolvePath(BOOL base, BOOL file, BOOL collapse) const
{
    const CString& relative = ModeDirectory();
    CString path;
    // With no base directories, the file is probed in each search directory and the first one that
    // exists is kept. If none exists, the last path tried is returned, and with no search
    // directories the path is empty.
    if (m_catalog && m_catalog->HasNoBaseDirectories()) {
        const CString extension = file ? GetExtension() : CString();
        // Only image files may also exist as ".jpg".
        const bool tryJpeg = m_type == 1 && file && !m_name.IsEmpty();
        const CStringArray& directories = m_catalog->GetSearchDirectories();
        for (int i = 0; i < directories.GetSize(); ++i) {
            const CString& directory = directories[i];
            path = relative;
            if (base) {
                if (IsRelativeDirectory(relative) && !directory.IsEmpty())
                    path = directory + "\\" + relative;
                else if (relative.IsEmpty())
                    path = directory;
            }
            path = AppendFile(path, extension, file);
            if (PathExists(path)) break;
            if (tryJpeg) {
                // The last three characters, the extension, are swapped for jpg, so a missing
                // x.tga is probed again as x.jpg.
                path = path.Left(path.GetLength() - 3) + "jpg";
                if (PathExists(path)) break;
            }
        }
    } else {
        path = relative;
        if (base) {
            // The join is made only when base directory 0 is non-empty, and it uses the mode's
            // base directory from GetBaseDirectory; an empty item directory takes that base
            // directory itself.
            if (IsRelativeDirectory(relative) && m_catalog && !m_catalog->GetBaseDirectory0().IsEmpty())
                path = m_catalog->GetBaseDirectory() + "\\" + relative;
            else if (relative.IsEmpty())
                path = m_catalog ? m_catalog->GetBaseDirectory() : CString();
        }
        path = AppendFile(path, file ? GetExtension() : CString(), file);
    }
    if (collapse) path = CollapseParent(path);
    return path;
}

CString YCatalogItem::GetFullDirectory() const
{
    if (!m_catalog) return CString();
    CString directory = m_catalog->GetBaseDirectory();
    // In mode 1, a non-empty directory 1 is appended to a non-empty base directory.
    if (m_catalog->Mode() == 1 && !directory.IsEmpty() && !m_directory1.IsEmpty()) directory += "\\" + m_directory1;
    return directory;
}

void YCatalogItem::SetLocation(const CString& directory, const CString& name, int which)
{
    CString stored = directory;
    // With a catalog, the directory is stored relative to that catalog's base directory for the
    // same slot.
    if (m_catalog) stored = RelativePath(m_catalog->GetBaseDirectoryOf(which), directory);
    if (which == 1)
        m_directory1 = stored;
    else
        m_directory0 = stored;
    m_name = name;
}

CString YCatalogItem::RelativeTo(const CString& target) const
{
    if (!m_catalog) return RelativePath(CString(), target);
    // m_directorySelector picks which base directory the target is made relative to.
    return RelativePath(m_catalog->GetBaseDirectoryOf(m_directorySelector), target);
}

void YCatalogItem::AddRelated(YCatalogItem* item)
{
    // An item is never related to itself; duplicates are kept.
    if (item == this) return;
    m_related.AddTail(item);
    TellMainWindow(kRelatedAdded, this, item);
}

void YCatalogItem::RemoveRelated(YCatalogItem* item)
{
    POSITION pos = m_related.GetHeadPosition();
    while (pos) {
        POSITION current = pos;
        // Every occurrence is removed, each with its own message.
        if (m_related.GetNext(pos) != item) continue;
        m_related.RemoveAt(current);
        TellMainWindow(kRelatedRemoved, this, item);
    }
}

void YCatalogItem::RemoveRelatedByResource(YResource* resource)
{
    POSITION pos = m_related.GetHeadPosition();
    while (pos) {
        YCatalogItem* item = m_related.GetNext(pos);
        if (item && item->GetResource() == resource) {
            // Only the first related item holding the resource is sought, but RemoveRelated then
            // removes all of that item's occurrences.
            RemoveRelated(item);
            return;
        }
    }
}

void YCatalogItem::Load(DWORD_PTR context)
{
    if (!m_resource) {
        // The path includes the base directory and the file name, and its first x\..\x is
        // collapsed.
        CString path = ResolvePath(TRUE, TRUE, TRUE);
        YResourceFactory factory;
        try {
            m_resource = factory.CreateAndLoad(m_type, CString(), path);
        } catch (CException* e) {
            // Only file and archive errors are absorbed: the half-made resource the factory tracks
            // is deleted, its slot is cleared, and the item is left without a resource. Any other
            // exception goes on to the caller.
            if (!e->IsKindOf(RUNTIME_CLASS(CFileException)) && !e->IsKindOf(RUNTIME_CLASS(CArchiveException))) throw;
            delete YResourceFactory::GetLoadingResource();
            YResourceFactory::ClearLoadingResource();
            m_resource = nullptr;
            e->Delete();
        }
    }
    // Data is loaded only while fewer than two counts are held, so a repeat acquire of a shared
    // item does not load again. The choice between search directories and full directory follows
    // the same test as ResolvePath.
    if (m_resource && m_refCount < 2) {
        if (m_catalog && m_catalog->HasNoBaseDirectories())
            m_resource->LoadFromDirectories(&m_catalog->GetSearchDirectories(), context);
        else
            m_resource->LoadFromPath(GetFullDirectory(), context);
    }
}

void YCatalogItem::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The field order here must match the read order below exactly.
        ar << m_directorySelector << m_type;
        ar << m_section << m_name << m_directory0 << m_directory1;
        ar << m_wordA << m_subType << m_tag << m_wordB;
        SerializeBody(ar, 3);
        ar.WriteCount(m_strings.GetCount());
        for (POSITION pos = m_strings.GetHeadPosition(); pos;) ar << m_strings.GetNext(pos);
        ar.WriteCount(m_related.GetCount());
        for (POSITION pos = m_related.GetHeadPosition(); pos;) ar.WriteObject(m_related.GetNext(pos));
        return;
    }

    NestingScope nesting;
    // Related items are read as nested objects, each level adding one, and a record nested past
    // kMaxNesting is rejected as damaged.
    if (g_nesting > kMaxNesting) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);

    UINT schema = ar.GetObjectSchema();
    // A schema of -1, which MFC reports when none is available, is read as the current schema 3;
    // only schemas 1 to 3 are accepted.
    if (schema == (UINT)-1) schema = 3;
    if (schema < 1 || schema > 3) AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    ar >> m_directorySelector >> m_type;
    ar >> m_section >> m_name >> m_directory0 >> m_directory1;
    ar >> m_wordA >> m_subType >> m_tag >> m_wordB;
    SerializeBody(ar, schema);
    m_strings.RemoveAll();
    DWORD count = ar.ReadCount();
    for (DWORD i = 0; i < count; ++i) {
        CString text;
        ar >> text;
        m_strings.AddTail(text);
    }
    m_related.RemoveAll();
    // Schema 1 records have no related list; schema 2 and above have one, and only schema 3
    // carries a body.
    if (schema >= 2) {
        count = ar.ReadCount();
        for (DWORD i = 0; i < count; ++i) {
            // The default constructor makes the related objects read here, so they are recorded
            // with the catalog being read.
            CObject* related = ar.ReadObject(RUNTIME_CLASS(YCatalogItem));
            if (related) m_related.AddTail(static_cast<YCatalogItem*>(related));
        }
    }
}

// A type without a class has no body: it is neither written nor read.
void YCatalogItem::SerializeBody(CArchive& ar, UINT schema)
{
    if (IsExternal()) return;
    YResourceFactory factory;
    if (ar.IsStoring()) {
        // An image or sound without a resource is loaded first so its data is written; failing
        // that, an empty resource of the type is made and written.
        if (!m_resource && (m_type == 1 || m_type == 2)) Load(0);
        if (!m_resource) m_resource = factory.Create(m_type);
        if (m_resource) m_resource->Serialize(ar);
        return;
    }
    if (schema < 3) return;
    // Any earlier resource is replaced by a fresh one of the type just read before its body is
    // read.
    delete m_resource;
    m_resource = factory.Create(m_type);
    if (m_resource) m_resource->Serialize(ar);
}

CString YCatalogItem::CollapseParent(const CString& path)
{
    int up = path.IsEmpty() ? -1 : path.Find("\\..\\", 1);
    if (up < 1) return path;
    int before = path.Left(up).ReverseFind('\\') + 1;
    CString previous = path.Mid(before, up - before);
    int afterStart = up + 4;
    int afterEnd = path.Find('\\', afterStart);
    if (afterEnd < 0) afterEnd = path.GetLength();
    CString next = path.Mid(afterStart, afterEnd - afterStart);
    if (previous.Compare(next) != 0) return path;
    return path.Left(up) + path.Mid(afterEnd);
}

CString YCatalogItem::RelativePath(const CString& base, const CString& target)
{
    CStringArray from;
    CStringArray to;
    SplitComponents(base, from);
    SplitComponents(target, to);
    // An empty side, or a different first component such as another drive, leaves the target
    // unchanged.
    if (from.GetSize() == 0 || to.GetSize() == 0) return target;
    if (from[0].Compare(to[0]) != 0) return target;

    CString result;
    int i = 0;
    int next = -1;  // first target component left after the walk
    for (; i < from.GetSize(); ++i) {
        if (i >= to.GetSize()) {
            result += "..\\";
            continue;
        }
        if (from[i].Compare(to[i]) != 0) {
            for (int j = i; j < from.GetSize(); ++j) result += "..\\";
            result += to[i] + "\\";
            next = i + 1;
            break;
        }
    }
    if (next < 0) next = from.GetSize();
    for (int j = next; j < to.GetSize(); ++j) result += to[j] + "\\";
    // One leading and one trailing backslash are trimmed.
    if (!result.IsEmpty() && result[0] == '\\') result = result.Mid(1);
    if (!result.IsEmpty() && result[result.GetLength() - 1] == '\\') result = result.Left(result.GetLength() - 1);
    return result;
}
