/*
 * A window owns a list of child windows, drawn head to tail and hit-tested tail to head, and
 * shares focus, hover and capture pointers with every other window through statics. HandleMessage
 * sends mouse input to the captured window or the topmost visible child under the point, and keys
 * to the focused window; the default handlers pass events on to the parent, and button-up events
 * also post a notification to it. Each window names its resources, loads them from a catalog or
 * from files into its resource list, can pack them into a shared or private drawing source, and
 * archives its rectangle, style, text, id, children and names.
 */
#include "gui/YWindow.h"

#include <algorithm>
#include <cmath>

#include "foundation/YCatalog.h"
#include "foundation/YResourceFactory.h"
#include "graphics2d/YFont.h"
#include "gui/YDC.h"

IMPLEMENT_SERIAL(YWindow, YResource, 1)

YWindow* YWindow::s_focus = nullptr;
// Hover and capture are shared by all windows; the destructor clears any of them that points at
// the dying window.
YWindow* YWindow::s_hover = nullptr;
YWindow* YWindow::s_capture = nullptr;
POINT YWindow::s_lastClick = {0, 0};
YDC* YWindow::s_screenSource = nullptr;
YDC* YWindow::s_defaultSource = nullptr;
YCatalog* YWindow::s_catalog = nullptr;
// Bottom of the current shelf when resources are packed into a shared source; it carries over from
// one window's DrawResources call to the next.
int YWindow::s_shelfBottom = 0;

namespace {

// Sound is chosen for names ending in "wav" and image for every other name; the catalog is asked
// for any type.
enum { kCatalogTypeImage = 1, kCatalogTypeSound = 2, kCatalogTypeAny = -1 };

// A resource name with this prefix is looked up in the catalog under the rest of the name.
const char kCatalogPrefix[] = "id;";

// Shared empty caption that every new window's caption starts from.
CString& DefaultCaption()
{
    static CString caption;
    return caption;
}

CString& CatalogBasePath()
{
    static CString base;
    return base;
}

CString& FileBasePath()
{
    static CString base;
    return base;
}

// Resources packed into the shared source in the current pass.
CObList& PackedList()
{
    static CObList packed;
    return packed;
}

// Returns the child at the position and moves the position on, as CObList::GetNext does.
YWindow* ChildAt(POSITION& at, CObList* children) { return static_cast<YWindow*>(children->GetNext(at)); }

int TypeOfFile(const CString& name)
{
    // The comparison is case-sensitive, so a name ending "WAV" loads as an image.
    return name.GetLength() >= 3 && name.Right(3) == "wav" ? kCatalogTypeSound : kCatalogTypeImage;
}

CString JoinPath(const CString& directory, const CString& name)
{
    // An empty directory leaves the name as it is, otherwise "dir" and "a.bmp" become "dir\a.bmp".
    return directory.IsEmpty() ? name : directory + "\\" + name;
}

bool IsCatalogName(const CString& name) { return name.Left(3) == kCatalogPrefix; }

// Windows being read inside each other: a tree read from a file is freed,
// stored and searched recursively, so its depth is bounded where it is read.
int g_readDepth = 0;
// Counts nested child reads for as long as the scope lives, also when an archive exception unwinds
// it.
struct ReadDepthScope {
    ReadDepthScope() { ++g_readDepth; }
    ~ReadDepthScope() { --g_readDepth; }
};

}  // namespace

// The child list is the window's own and is deleted with it; the version is set to the current one
// until an archive says otherwise.
YWindow::YWindow()
    : m_visible(1), m_modal(0), m_clickSound(1), m_resourceNames(10), m_foreColour(0), m_reserved1(0),
      m_captionFonts{nullptr, nullptr, nullptr, nullptr}, m_caption(DefaultCaption()),
      m_captionFormat(DT_CENTER | DT_VCENTER), m_captionX(0), m_captionY(0), m_style(0), m_rect{0, 0, 0, 0},
      m_parent(nullptr), m_children(new CObList(10)), m_created(0), m_windowId(0), m_reserved2(0),
      m_resourcesLoaded(0), m_drawBackground(1), m_privateSourceOn(0), m_lastDC(nullptr), m_privateSource(nullptr),
      m_font(nullptr), m_stateFonts(1), m_releaseThroughCatalog(1)
{
    m_version = kVersion;
}

// The resources and caption fonts are shared pointers, not copies, the children are not copied,
// and a copy with a parent is added to the end of that parent's child list.
YWindow::YWindow(const YWindow& other) : YWindow()
{
    YWindow& from = const_cast<YWindow&>(other);
    m_windowId = other.m_windowId;
    m_rect = other.m_rect;
    m_style = other.m_style;
    m_text = other.m_text;
    m_reserved1 = other.m_reserved1;
    m_visible = other.m_visible;
    m_foreColour = from.GetForeColor();
    for (int i = 0; i < 4; ++i) m_captionFonts[i] = other.m_captionFonts[i];
    m_caption = other.m_caption;
    m_captionFormat = other.m_captionFormat;
    m_captionX = other.m_captionX;
    m_captionY = other.m_captionY;
    m_stateFonts = other.m_stateFonts;
    for (int i = 0; i < other.GetResourceCount(); ++i) m_dependents->Add(other.GetResourceAt(i));
    if (other.m_parent) SetParent(other.m_parent);
}

YWindow::~YWindow()
{
    // SetParent(nullptr) takes the child out of this list, so the loop moves on and ends when the
    // list is empty.
    while (!m_children->IsEmpty()) {
        YWindow* child = static_cast<YWindow*>(m_children->GetHead());
        child->SetParent(nullptr);
        delete child;
    }
    delete m_children;
    m_children = nullptr;
    delete m_privateSource;
    m_privateSource = nullptr;
    // Release hands back the named resources and detaches this window from its parent before the
    // shared pointers are cleared.
    YWindow::Release();
    if (s_capture == this) s_capture = nullptr;
    if (s_focus == this) s_focus = nullptr;
    if (s_hover == this) s_hover = nullptr;
}

// ------------------------------------------------------------------ tree

int YWindow::Create(int, const char* text, int style, const RECT* rect, YWindow* parent, int id, int)
{
    m_style = style;
    if (rect) m_rect = *rect;
    m_text = text ? text : "";
    // The rectangle is given relative to the parent: parent at 100, 50 and rect 10, 10, 60, 30
    // give 110, 60, 160, 80.
    if (parent) OffsetRect(&m_rect, parent->m_rect.left, parent->m_rect.top);
    // A window already in a tree leaves its old parent's list first.
    SetParent(parent);
    m_windowId = id;
    m_created = 1;
    return 1;
}

// Setting the same parent again moves the window to the end of that parent's list, on top of its
// siblings.
YWindow* YWindow::SetParent(YWindow* parent)
{
    YWindow* old = m_parent;
    if (old && old->m_children) {
        POSITION at = old->m_children->Find(this);
        if (at) old->m_children->RemoveAt(at);
    }
    if (parent) parent->AddChild(this);
    m_parent = parent;
    return old;
}

void YWindow::AddChild(YWindow* child)
{
    if (child) m_children->AddTail(child);
}

YWindow* YWindow::GetChild(int index) const
{
    // A negative or too large index gives null.
    POSITION at = index >= 0 ? m_children->FindIndex(index) : nullptr;
    return at ? static_cast<YWindow*>(m_children->GetAt(at)) : nullptr;
}

// Direct children are all checked before any subtree, so a direct child wins over a deeper window
// with the same id; the subtrees are then searched depth-first in list order.
YWindow* YWindow::FindChildById(int id)
{
    for (POSITION at = m_children->GetHeadPosition(); at;) {
        YWindow* child = ChildAt(at, m_children);
        if (child->m_windowId == id) return child;
    }
    for (POSITION at = m_children->GetHeadPosition(); at;)
        if (YWindow* found = ChildAt(at, m_children)->FindChildById(id)) return found;
    return nullptr;
}

// The tail is drawn last and hit first, so the window ends up on top of its siblings.
void YWindow::BringToFront()
{
    if (!m_parent) return;
    POSITION at = m_parent->m_children->Find(this);
    if (at) m_parent->m_children->RemoveAt(at);
    m_parent->m_children->AddTail(this);
}

// Repeated selection of the tallest remaining child builds a new list, tallest first; among equal
// heights the one nearer the head goes first because only a strictly taller child replaces it.
void YWindow::SortChildrenByHeight()
{
    CObList* sorted = new CObList(10);
    while (m_children->GetCount() > 1) {
        POSITION tallest = nullptr;
        long long height = 0;
        for (POSITION at = m_children->GetHeadPosition(); at;) {
            POSITION here = at;
            YWindow* child = ChildAt(at, m_children);
            RECT r;
            child->GetRect(&r);
            if (!tallest || HeightOf(r) > height) {
                tallest = here;
                height = HeightOf(r);
            }
        }
        sorted->AddTail(m_children->GetAt(tallest));
        m_children->RemoveAt(tallest);
    }
    if (!m_children->IsEmpty()) sorted->AddTail(m_children->GetHead());
    delete m_children;
    m_children = sorted;
}

RECT* YWindow::GetRect(RECT* out)
{
    if (out) *out = m_rect;
    return out;
}

void YWindow::MoveTo(const RECT* rect)
{
    if (!rect) return;
    // Children move by the same amount as this window's top-left corner, and each child moves its
    // own children in turn.
    const int dx = Diff(rect->left, m_rect.left), dy = Diff(rect->top, m_rect.top);
    for (POSITION at = m_children->GetHeadPosition(); at;) {
        YWindow* child = ChildAt(at, m_children);
        RECT moved;
        child->GetRect(&moved);
        OffsetRect(&moved, dx, dy);
        child->MoveTo(&moved);
    }
    m_rect = *rect;
}

void YWindow::GetName(CString& out) { out = m_text; }

void YWindow::SetName(const char* text) { m_text = text ? text : ""; }

void YWindow::Enable(bool on)
{
    if (on) m_style &= ~kDisabledStyle;
    else m_style |= kDisabledStyle;
}

int YWindow::SetStyle(int style)
{
    m_style = style;
    return m_style;
}

YFont* YWindow::SetFont(YFont* font)
{
    YFont* previous = m_font;
    m_font = font;
    return previous;
}

YDC* YWindow::GetLastDC() { return m_lastDC; }

void YWindow::ReleaseDC(YDC*) {}

void YWindow::SetDrawBackground(bool on) { m_drawBackground = on ? 1 : 0; }

void YWindow::SetPrivateSource(bool on) { m_privateSourceOn = on ? 1 : 0; }

bool YWindow::GetPrivateSource() { return m_privateSourceOn != 0; }

COLORREF YWindow::GetForeColor() { return m_foreColour; }

YDC* YWindow::SetDefaultSource(YDC* source)
{
    YDC* previous = s_defaultSource;
    s_defaultSource = source;
    return previous;
}

void YWindow::SetBasePaths(const char* catalogBase, const char* fileBase)
{
    CatalogBasePath() = catalogBase ? catalogBase : "";
    FileBasePath() = fileBase ? fileBase : "";
}

const CString& YWindow::GetCatalogBasePath() { return CatalogBasePath(); }

// ------------------------------------------------------------------ focus and hit test

void YWindow::SetFocus() { s_focus = this; }

void YWindow::SetHover() { s_hover = this; }

bool YWindow::HasFocus(bool selfOnly)
{
    // Unless selfOnly is set, focus anywhere in the subtree counts.
    if (!selfOnly)
        for (POSITION at = m_children->GetHeadPosition(); at;)
            if (ChildAt(at, m_children)->HasFocus(false)) return true;
    return s_focus == this;
}

YWindow* YWindow::ChildFromPoint(int x, int y, int flags)
{
    // A hidden window hides its whole subtree from hit tests.
    if (!m_visible) return nullptr;
    // The last child is drawn on top: it gets the point first.
    for (POSITION at = m_children->GetTailPosition(); at;)
        if (YWindow* hit = static_cast<YWindow*>(m_children->GetPrev(at))->ChildFromPoint(x, y, flags)) return hit;
    POINT point = {x, y};
    // A visible child is hit even where it lies outside this window's rectangle.
    return PtInRect(&m_rect, point) ? this : nullptr;
}

// ------------------------------------------------------------------ drawing

int YWindow::Draw(YDC* dc)
{
    if (!m_visible || !dc) return 0;
    // The window's font is in place for its background, foreground and every child, and the DC's
    // font comes back after them.
    YFont* old = m_font ? dc->SwapFont(m_font) : nullptr;
    if (m_drawBackground) DrawBackground(dc);
    DrawForeground(dc);
    // Children drawn later cover earlier ones, which is why ChildFromPoint searches from the tail.
    for (POSITION at = m_children->GetHeadPosition(); at;) ChildAt(at, m_children)->Draw(dc);
    m_lastDC = dc;
    if (m_font) dc->SwapFont(old);
    return 0;
}

int YWindow::DrawOverlay(YDC* dc)
{
    if (m_visible)
        for (POSITION at = m_children->GetHeadPosition(); at;) ChildAt(at, m_children)->DrawOverlay(dc);
    return 0;
}

void YWindow::DrawBackground(YDC*) {}

void YWindow::DrawForeground(YDC*) {}

// ------------------------------------------------------------------ messages

int YWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_visible) return 0;
    // Coordinates come from the two 16-bit halves of lParam, taken unsigned.
    const int x = static_cast<int>(LOWORD(lParam)), y = static_cast<int>(HIWORD(lParam));
    const int flags = static_cast<int>(wParam);
    auto under = [&]() -> YWindow* {
        YWindow* hit = ChildFromPoint(x, y, 0);
        // Only a visible window under the point takes the click; none means the click is dropped.
        return hit && hit->m_visible ? hit : nullptr;
    };
    auto click = [&]() { s_lastClick = POINT{x, y}; };
    switch (message) {
    case WM_MOUSEMOVE: (s_capture ? s_capture : this)->OnMouseMove(flags, x, y); break;
    case WM_NCMOUSEMOVE: (s_capture ? s_capture : this)->OnNcMouseMove(flags, x, y); break;
    case WM_LBUTTONDOWN:
        click();
        // A captured window takes button-down and double-click wherever they land; otherwise the
        // hit window also gets the keyboard focus.
        if (s_capture) {
            s_capture->OnLButtonDown(flags, x, y);
        } else if (YWindow* target = under()) {
            s_focus = target;
            target->OnLButtonDown(flags, x, y);
        }
        break;
    case WM_LBUTTONUP:
        if (s_capture) s_capture->OnLButtonUp(flags, x, y);
        else if (YWindow* target = under()) target->OnLButtonUp(flags, x, y);
        break;
    case WM_LBUTTONDBLCLK:
        click();
        if (s_capture) {
            s_capture->OnLButtonDblClk(flags, x, y);
        } else if (YWindow* target = under()) {
            s_focus = target;
            target->OnLButtonDblClk(flags, x, y);
        }
        break;
    // Right-button messages go to the window under the point even while a window has captured the
    // mouse.
    case WM_RBUTTONDOWN:
        click();
        if (YWindow* target = under()) target->OnRButtonDown(flags, x, y);
        break;
    case WM_RBUTTONUP:
        if (YWindow* target = under()) target->OnRButtonUp(flags, x, y);
        break;
    case WM_MOUSEWHEEL:
        (s_capture ? s_capture : this)->OnMouseWheel(LOWORD(wParam), HIWORD(wParam), x, y);
        break;
    case WM_KEYDOWN:
        if (s_focus && s_focus->m_visible) s_focus->OnKeyDown(flags, LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_CHAR:
        if (s_focus && s_focus->m_visible) s_focus->OnChar(flags, LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_TIMER: OnTimer(flags); break;
    case WM_ACTIVATE: OnActivate(LOWORD(wParam), HIWORD(wParam)); break;
    case WM_NEXTDLGCTL:
        // A nonzero low word of lParam means wParam names the window to go to; otherwise wParam
        // nonzero asks for the previous control.
        if (LOWORD(lParam)) OnNextDlgCtl(false, reinterpret_cast<YWindow*>(wParam));
        else OnNextDlgCtl(wParam != 0, nullptr);
        break;
    case WM_NOTIFY: OnNotify(flags, static_cast<int>(lParam)); break;
    default: break;
    }
    return 0;
}

void YWindow::OnActivate(int, int) {}

void YWindow::OnMouseMove(int flags, int x, int y)
{
    // A move over no window leaves the hover where it was; the hovered window then gets the move
    // unless it is this one.
    if (YWindow* hit = ChildFromPoint(x, y, 0)) hit->SetHover();
    if (s_hover && s_hover != this) s_hover->OnMouseMove(flags, x, y);
}

void YWindow::OnLButtonDown(int flags, int x, int y)
{
    // The default handlers pass input up to the parent; a disabled window passes nothing on.
    if (m_parent && !IsDisabled()) m_parent->OnLButtonDown(flags, x, y);
}

int YWindow::OnLButtonDblClk(int flags, int x, int y)
{
    if (m_parent && !IsDisabled()) return m_parent->OnLButtonDblClk(flags, x, y);
    return 0;
}

void YWindow::OnRButtonDown(int flags, int x, int y)
{
    if (m_parent && !IsDisabled()) m_parent->OnRButtonDown(flags, x, y);
}

void YWindow::OnLButtonUp(int flags, int x, int y)
{
    if (!m_parent || IsDisabled()) return;
    m_parent->OnLButtonUp(flags, x, y);
    // The parent's own button-up runs first and notifies its parent in turn, so every ancestor up
    // the chain sends a click notification with its own id.
    m_parent->HandleMessage(WM_NOTIFY, static_cast<WPARAM>(m_windowId), static_cast<LPARAM>(kNotifyClicked));
}

void YWindow::OnRButtonUp(int flags, int x, int y)
{
    if (!m_parent || IsDisabled()) return;
    m_parent->OnRButtonUp(flags, x, y);
    m_parent->HandleMessage(WM_NOTIFY, static_cast<WPARAM>(m_windowId), static_cast<LPARAM>(kNotifyRightClicked));
}

void YWindow::OnKeyDown(int key, int repeat, int keyFlags)
{
    if (m_parent && !IsDisabled()) m_parent->OnKeyDown(key, repeat, keyFlags);
}

void YWindow::OnNotify(int id, int code)
{
    if (m_parent) m_parent->OnNotify(id, code);
}

int YWindow::OnChar(int ch, int repeat, int keyFlags)
{
    if (m_parent && !IsDisabled()) return m_parent->OnChar(ch, repeat, keyFlags);
    return 0;
}

void YWindow::OnTimer(int id)
{
    if (m_parent) m_parent->OnTimer(id);
}

void YWindow::OnNcMouseMove(int, int, int) {}

void YWindow::OnMouseWheel(int keys, int delta, int x, int y)
{
    if (m_parent) m_parent->OnMouseWheel(keys, delta, x, y);
}

void YWindow::OnNextDlgCtl(bool, YWindow*) {}

// ------------------------------------------------------------------ resources

YResource* YWindow::GetResourceAt(int index) const
{
    // Out of range, or a negative index, gives null.
    return index >= 0 && index < GetResourceCount() ? m_dependents->GetAt(index) : nullptr;
}

void YWindow::AddResource(YResource* resource, bool widen)
{
    SetResourceAt(GetResourceCount(), resource, widen);
}

void YWindow::SetResourceAt(int index, YResource* resource, bool widen)
{
    if (index < 0) return;
    if (widen && resource) {
        // Widening keeps the top-left corner and takes the resource's size: left 10 and width 32
        // give right 42.
        m_rect.right = Clamped(static_cast<long long>(m_rect.left) + resource->GetWidth());
        m_rect.bottom = Clamped(static_cast<long long>(m_rect.top) + resource->GetHeight());
    }
    // Slots between the old end and the index are created null.
    if (index >= GetResourceCount()) m_dependents->SetSize(index + 1);
    m_dependents->SetAt(index, resource);
}

void YWindow::AddResourceName(const char* name) { m_resourceNames.AddTail(name ? name : ""); }

void YWindow::SetResourceNameAt(int index, const CString& name)
{
    if (index < 0) return;
    while (m_resourceNames.GetCount() < index + 1) m_resourceNames.AddTail("");
    m_resourceNames.SetAt(m_resourceNames.FindIndex(index), name);
}

int YWindow::RemoveReference(YResource* resource)
{
    YResource::RemoveReference(resource);
    // The reference is removed from this window and from its whole subtree.
    for (POSITION at = m_children->GetHeadPosition(); at;) ChildAt(at, m_children)->RemoveReference(resource);
    return 1;
}

void YWindow::ListReferences(std::vector<YResource*>& out) const
{
    YResource::ListReferences(out);
    if (!m_children) return;
    for (POSITION at = m_children->GetHeadPosition(); at;) ChildAt(at, m_children)->ListReferences(out);
}

YResource* YWindow::LoadResourceFile(const CString& base, const CString& path)
{
    try {
        YResourceFactory factory;
        // Only a file exception is caught here; other exceptions pass to the caller.
        return factory.CreateAndLoad(TypeOfFile(path), base, path);
    } catch (CFileException* e) {
        // The resource that was being loaded when the exception came is deleted, and the load
        // gives null after a message box.
        delete YResourceFactory::GetLoadingResource();
        YResourceFactory::ClearLoadingResource();
        CString message;
        message.Format("Failed to load file %s!", (const char*)e->m_strFileName);
        e->Delete();
        AfxMessageBox(message);
        return nullptr;
    }
}

int YWindow::LoadFromCatalog(const char* directory, int flag)
{
    // A window already loaded is not loaded again; LoadAlways clears the flag to force a reload.
    if (m_resourcesLoaded) return 1;
    int result = 1;
    const CString folder = directory ? directory : "";
    for (POSITION at = m_resourceNames.GetHeadPosition(); at;) {
        const CString name = m_resourceNames.GetNext(at);
        if (IsCatalogName(name)) {
            if (!s_catalog) {
                CString message;
                message.Format("No catalog to load %s!", (const char*)name);
                AfxMessageBox(message);
                // A catalog name with no catalog fails the load, while a catalog entry or file
                // that gives no resource is just left out.
                result = 0;
            } else if (YResource* resource = s_catalog->GetResource(kCatalogTypeAny, name.Mid(3), 0)) {
                m_dependents->Add(resource);
            }
        } else if (YResource* resource = LoadResourceFile(CatalogBasePath(), JoinPath(folder, name))) {
            m_dependents->Add(resource);
        }
    }
    for (POSITION at = m_children->GetHeadPosition(); at;)
        result &= ChildAt(at, m_children)->LoadFromCatalog(directory, flag);
    m_resourcesLoaded = 1;
    return result;
}

int YWindow::LoadFromFile(const CStringArray& directories, int flag)
{
    if (m_resourcesLoaded) return 1;
    int result = 1;
    for (POSITION at = m_resourceNames.GetHeadPosition(); at;) {
        const CString name = m_resourceNames.GetNext(at);
        if (IsCatalogName(name)) {
            if (!s_catalog) {
                CString message;
                message.Format("No catalog to load %s!", (const char*)name);
                AfxMessageBox(message);
                result = 0;
            } else if (YResource* resource = s_catalog->GetResource(kCatalogTypeAny, name.Mid(3), 0)) {
                m_dependents->Add(resource);
            }
            continue;
        }
        bool found = false;
        // The first directory that holds the file is used, and the name counts as found there even
        // when loading it then fails.
        for (int i = 0; i < directories.GetSize() && !found; ++i) {
            const CString path = JoinPath(directories[i], name);
            CFileFind finder;
            if (!finder.FindFile(path)) continue;
            found = true;
            if (YResource* resource = LoadResourceFile(FileBasePath(), path)) m_dependents->Add(resource);
        }
        // A name found in no directory fails the load.
        if (!found) result = 0;
    }
    // Children are loaded only when this window's own names all loaded.
    if (result)
        for (POSITION at = m_children->GetHeadPosition(); at;)
            result &= ChildAt(at, m_children)->LoadFromFile(directories, flag);
    // The window is marked loaded even when the load failed.
    m_resourcesLoaded = 1;
    return result;
}

int YWindow::HandBackNamedResources()
{
    // The first slots, one for each name, are taken as the ones the names loaded; resources added
    // past them are not handed back.
    const int named = std::min(static_cast<int>(m_resourceNames.GetCount()), GetResourceCount());
    // With catalog release off nothing is handed back, but the count is still given so LoadAlways
    // can keep the later resources.
    if (!m_releaseThroughCatalog) return named;
    for (int i = 0; i < named; ++i) {
        YResource* resource = m_dependents->GetAt(i);
        if (!resource) continue;
        // The window's font is cleared before it can be deleted.
        if (resource == m_font) SetFont(nullptr);
        // A resource the catalog does not take back is deleted; with no catalog nothing is
        // released or deleted.
        if (s_catalog && !s_catalog->ReleaseResource(resource)) delete resource;
    }
    return named;
}

YWindow* YWindow::Release()
{
    HandBackNamedResources();
    m_resourcesLoaded = 0;
    // All resource slots are emptied, the named ones just handed back and the rest only dropped.
    m_dependents->RemoveAll();
    return SetParent(nullptr);
}

int YWindow::DrawResource(YDC* dc, const RECT* where, int index)
{
    if (!dc || index < 0 || index >= GetResourceCount()) return 0;
    YResource* resource = m_dependents->GetAt(index);
    // A private source of this window goes before the shared default one; with neither, the
    // resource is drawn straight onto the DC.
    YDC* source = m_privateSource ? m_privateSource : s_defaultSource;
    if (source) dc->DrawFromSource(where, resource, source, 0);
    else dc->DrawResource(where, resource, 0, 0);
    return 1;
}

bool YWindow::PackOne(YDC* source, YResource* resource, int maxWidth, int maxHeight, POINT& at, int& rowBottom)
{
    const int w = resource->GetWidth(), h = resource->GetHeight();
    RECT r = {at.x, at.y, at.x + w, at.y + h};
    // Resources go left to right along a shelf; one whose right edge would reach maxWidth starts a
    // new shelf at x 0 one pixel below the tallest bottom so far, and maxWidth 100, x 70 and width
    // 40 give 110 >= 100, so a new shelf.
    if (r.left + w >= maxWidth) {
        r = RECT{0, rowBottom + 1, w, rowBottom + 1 + h};
        // A new shelf below maxHeight fails the pack and nothing is drawn.
        if (r.bottom > maxHeight) return false;
    }
    if (r.bottom > rowBottom) rowBottom = r.bottom;
    source->DrawResource(&r, resource, 0, 0);
    // The resource records where in the source it was drawn.
    resource->SetBounds(r);
    // The next resource starts at this one's right edge on the same shelf.
    at = POINT{r.right, r.top};
    return true;
}

int YWindow::DrawResources(YDC* source, int maxWidth, int maxHeight, POINT* cursor)
{
    if (!source) return 0;
    // A cursor at 0, 0 starts a fresh pass, so every resource may be packed again.
    if (cursor && cursor->x == 0 && cursor->y == 0) PackedList().RemoveAll();
    const int count = GetResourceCount();
    // A window with its own source and no children packs its resources into a new private source
    // of its own instead of the shared one.
    if (m_privateSourceOn && m_children->IsEmpty()) {
        delete m_privateSource;
        m_privateSource = nullptr;
        int width = 640, height = 480;
        YResource* first = count > 0 ? m_dependents->GetAt(0) : nullptr;
        if (first) {
            // k to a row; the last row counts even when it is not full.
            const int k = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
            width = first->GetWidth() * k + 10;
            // A grid of k by k cells sized from the first resource: 5 resources of 32 by 20 give k
            // = 3, width 32 * 3 + 10 = 106 and height 20 * 2 + 10 = 50.
            height = first->GetHeight() * ((count + k - 1) / k) + 10;
        }
        m_privateSource = source->CreateSource(width, height);
        // A source that cannot be made still counts as success, and drawing then falls back to the
        // default source.
        if (!m_privateSource) return 1;
        POINT at = {0, 0};
        int rowBottom = 0;
        for (int i = 0; i < count; ++i) {
            YResource* resource = m_dependents->GetAt(i);
            // Packing stops at the first resource that no longer fits, leaving the rest unpacked.
            if (resource && !PackOne(m_privateSource, resource, width, height, at, rowBottom)) break;
        }
        return 1;
    }
    for (POSITION at = m_children->GetHeadPosition(); at;)
        if (!ChildAt(at, m_children)->DrawResources(source, maxWidth, maxHeight, cursor)) return 0;
    POINT dummy = {0, 0};
    // Without a cursor each call packs from 0, 0 again.
    POINT& at = cursor ? *cursor : dummy;
    for (int i = 0; i < count; ++i) {
        YResource* resource = m_dependents->GetAt(i);
        // A resource already packed in this pass, by this window or another, is skipped.
        if (!resource || PackedList().Find(resource)) continue;
        if (!PackOne(source, resource, maxWidth, maxHeight, at, s_shelfBottom)) return 0;
        PackedList().AddTail(resource);
    }
    return 1;
}

// ------------------------------------------------------------------ copy and archive

YResource* YWindow::CopyTo(YResource* target)
{
    // Without a target a new YWindow is made; a target of any other class is refused with null.
    if (!target) target = new YWindow;
    else if (!target->IsKindOf(RUNTIME_CLASS(YWindow))) return nullptr;
    YWindow* window = static_cast<YWindow*>(target);
    YResource::CopyTo(window);
    window->m_rect = m_rect;
    window->m_style = m_style;
    window->m_text = m_text;
    window->m_clickSound = m_clickSound;
    window->m_windowId = m_windowId;
    window->m_reserved2 = m_reserved2;
    window->m_releaseThroughCatalog = m_releaseThroughCatalog;
    window->m_dependents->RemoveAll();
    // A window with names gets its own copies of the resources, since the copy hands them back
    // when released; without names the copy shares the same resource pointers.
    if (!m_resourceNames.IsEmpty()) {
        window->m_resourceNames.RemoveAll();
        window->m_resourceNames.AddTail(&m_resourceNames);
        for (int i = 0; i < GetResourceCount(); ++i) {
            YResource* resource = m_dependents->GetAt(i);
            window->m_dependents->Add(resource ? resource->CopyTo(nullptr) : nullptr);
        }
    } else {
        for (int i = 0; i < GetResourceCount(); ++i) window->m_dependents->Add(m_dependents->GetAt(i));
    }
    return window;
}

void YWindow::Serialize(CArchive& ar)
{
    YResource::Serialize(ar);
    // Fields are written and read in the same order: rectangle, style, text, id, the
    // private-source word when the version is above 3, then the children, then the names.
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_rect.left) << static_cast<LONG>(m_rect.top) << static_cast<LONG>(m_rect.right)
           << static_cast<LONG>(m_rect.bottom);
        ar << static_cast<DWORD>(m_style);
        ar << m_text;
        ar << static_cast<DWORD>(m_windowId);
        // A version-3 description has no private-source word.
        if (m_version > 3) ar << static_cast<DWORD>(m_privateSourceOn ? 1 : 0);
    } else {
        LONG l, t, r, b;
        DWORD style, id;
        ar >> l >> t >> r >> b;
        m_rect = RECT{l, t, r, b};
        ar >> style;
        m_style = static_cast<int32_t>(style);
        ar >> m_text;
        ar >> id;
        m_windowId = static_cast<int32_t>(id);
        if (m_version > 3) {
            DWORD privateSource;
            ar >> privateSource;
            m_privateSourceOn = privateSource ? 1 : 0;
        }
        m_created = 1;
        // The version that was read is kept apart before m_version is reset to the current one
        // below.
        m_archivedVersion = m_version;
    }
    if (ar.IsStoring()) {
        m_children->Serialize(ar);
    } else {
        // Each child is a new window that this one alone owns: a null, any
        // other class or a back-reference to an object read before (this
        // window, an ancestor, another window's child) fails the load.  What
        // was read before the failure hangs in the tree and goes with it.
        ReadDepthScope depth;
        DWORD count = ar.ReadCount();
        // Only a window that really has children is refused past the depth limit, so a leaf at
        // that depth still loads.
        if (count > 0 && g_readDepth >= kMaxArchiveDepth)
            AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
        for (DWORD i = 0; i < count; ++i) {
            // Another class is refused before anything of it is made.
            CObject* object = ar.ReadOwnedObject(RUNTIME_CLASS(YWindow));
            if (!object) AfxThrowArchiveException(CArchiveException::badClass);
            YWindow* child = static_cast<YWindow*>(object);
            // The parent is set directly, as the child is new and has no old list to leave.
            child->m_parent = this;
            m_children->AddTail(child);
        }
    }
    m_resourceNames.Serialize(ar);
    // The next store writes the current layout, with the private-source word.
    m_version = kVersion;
}

int YWindow::LoadAlways(const CStringArray* directories, const char* directory, int flag)
{
    // What an earlier load got for the names goes back first, so that the
    // names load into their places again; resources past them stay last.
    const int named = HandBackNamedResources();
    CObArray others;
    for (int i = named; i < GetResourceCount(); ++i) others.Add(m_dependents->GetAt(i));
    m_dependents->RemoveAll();
    const uint8_t loaded = m_resourcesLoaded;
    m_resourcesLoaded = 0;
    // The YWindow versions are called by name, so an override that comes back here through
    // LoadOwnTakingFont is not entered again; children still go through their own overrides.
    const int result = directories ? YWindow::LoadFromFile(*directories, flag) : YWindow::LoadFromCatalog(directory, flag);
    // The loaded flag is restored, so forcing this load leaves it as it was before.
    m_resourcesLoaded = loaded;
    for (int i = 0; i < others.GetSize(); ++i) m_dependents->Add(static_cast<YResource*>(others[i]));
    return result;
}

int YWindow::LoadOwnTakingFont(const CStringArray* directories, const char* directory, int flag)
{
    const int result = LoadAlways(directories, directory, flag);
    if (!m_font) {
        YFont* found = nullptr;
        for (int i = 0; i < GetResourceCount(); ++i)
            if (YFont* font = dynamic_cast<YFont*>(GetResourceAt(i))) found = font;
        if (found) SetFont(found);
    }
    return result;
}

long long YWindow::MulDivWide(long long number, long long numerator, long long denominator)
{
    // A zero denominator gives 0 rather than a division fault.
    if (denominator == 0) return 0;
    const __int128 product = static_cast<__int128>(number) * numerator;
    const __int128 magnitude = product < 0 ? -product : product;
    const __int128 divisor = denominator < 0 ? -static_cast<__int128>(denominator) : denominator;
    // Rounds half away from zero: 7 * 1 / 2 gives 4 and -7 * 1 / 2 gives -4.
    __int128 result = (magnitude + divisor / 2) / divisor;
    if ((product < 0) != (denominator < 0)) result = -result;
    // Held well inside 64 bits, so that coordinates can still be added.
    const long long limit = 1LL << 62;
    if (result > limit) return limit;
    if (result < -limit) return -limit;
    return static_cast<long long>(result);
}
