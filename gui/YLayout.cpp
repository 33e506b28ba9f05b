/*
 * Runs a layout script: ParseScript turns its text into a tree of YLayoutGroup blocks and
 * YLayoutItem objects built from keyword tables, and Draw walks that tree. Items get their images,
 * fonts, sprites and controls through the Get methods. These look first in the active
 * YLayoutResSet; otherwise they load from the catalog or from files and record what they made in
 * that set. A control made during a draw starts hidden and is counted in m_redoPasses, which makes
 * Draw call OnIdle and draw again. Setting a new script while a draw runs only retires the old
 * items, and they are freed once the outermost Draw ends. Control notifications are mapped through
 * item contexts to command strings, which OnNotify runs after the base handler.
 */
#include "gui/YLayout.h"

#include <unordered_set>
#include <vector>

#include "foundation/YCatalog.h"
#include "graphics2d/YDIB.h"
#include "graphics2d/YDXSurface.h"
#include "graphics2d/YFont.h"
#include "graphics2d/YSprite.h"
#include "gui/YButton.h"
#include "gui/YDC.h"
#include "gui/YEditBox.h"
#include "gui/YListBox.h"
#include "gui/YListCtrl.h"
#include "gui/YScreen.h"
#include "gui/YTextCtrl.h"
#include "renderer/YGraphics.h"
#include "gui/YLayoutGroup.h"
#include "gui/YLayoutItemButton.h"
#include "gui/YLayoutItemDraw.h"
#include "gui/YLayoutItemEdit.h"
#include "gui/YLayoutItemImage.h"
#include "gui/YLayoutItemMake.h"
#include "gui/YLayoutItemMiscWindow.h"
#include "gui/YLayoutItemSlider.h"
#include "gui/YLayoutItemSprite.h"
#include "gui/YLayoutRes.h"
#include "gui/YLayoutTokenizer.h"
#include "gui/YSlider.h"
#include "gui/YToolTipCtrl.h"

IMPLEMENT_DYNAMIC(YLayout, YWindow)

namespace {

// Script words end at blanks, line breaks or an opening parenthesis, so in img(...) the keyword
// stops before its arguments.
const char kKeywordSeparators[] = " \n\t\r(";
// Argument text is cut at each parenthesis; ReadItemArgs joins the pieces again when a cut falls
// inside quotes.
const char kArgSeparators[] = "()";

// Maps a script word to a factory whose new item the caller takes over; ParseScript links it into
// the current group.
struct Keyword {
    const char* name;
    YLayoutItem* (*make)();
};

// The item is built with Kind, so one class serves several keywords: img and imgtile differ only
// in the kind, 0 or 1.
template <class Item, int Kind>
YLayoutItem* Make()
{
    return new Item(Kind);
}

// Text is 1 for the text* keywords and 0 otherwise; Style is 0x4 for the radio forms and 0x2 for
// the check forms.
template <int Text, int Style>
YLayoutItem* MakeButton()
{
    return new YLayoutItemButton(Text, Style);
}

YLayoutItem* MakeSlider() { return new YLayoutItemSlider; }

// The item keywords of the script language, in table order.
const Keyword kItemKeywords[] = {
    {"makebutton", Make<YLayoutItemMake, 0>},      {"makebuttonwithfont", Make<YLayoutItemMake, 1>},
    {"makefontbutton", Make<YLayoutItemMake, 2>},  {"makefont", Make<YLayoutItemMake, 3>},
    {"makesprite", Make<YLayoutItemMake, 4>},      {"makeslider", Make<YLayoutItemMake, 5>},
    {"string", Make<YLayoutItemDraw, 0>},          {"cstring", Make<YLayoutItemDraw, 1>},
    {"rstring", Make<YLayoutItemDraw, 2>},         {"istring", Make<YLayoutItemDraw, 3>},
    {"bstring", Make<YLayoutItemDraw, 4>},         {"bstringtick", Make<YLayoutItemDraw, 5>},
    {"edit", Make<YLayoutItemEdit, 0>},            {"editfield", Make<YLayoutItemEdit, 1>},
    {"textfield", Make<YLayoutItemMiscWindow, 0>}, {"listctrl", Make<YLayoutItemMiscWindow, 2>},
    {"listbox", Make<YLayoutItemMiscWindow, 1>},   {"img", Make<YLayoutItemImage, 0>},
    {"imgtile", Make<YLayoutItemImage, 1>},        {"imgdial", Make<YLayoutItemImage, 2>},
    {"imgscale", Make<YLayoutItemImage, 3>},       {"imgstretch", Make<YLayoutItemImage, 4>},
    {"button", MakeButton<0, 0>},                  {"radiobutton", MakeButton<0, 0x4>},
    {"checkbutton", MakeButton<0, 0x2>},           {"textbutton", MakeButton<1, 0>},
    {"textradiobutton", MakeButton<1, 0x4>},       {"textcheckbutton", MakeButton<1, 0x2>},
    {"slider", MakeSlider},                        {"rect", Make<YLayoutItemDraw, 6>},
    {"framerect", Make<YLayoutItemDraw, 7>},       {"grid", Make<YLayoutItemDraw, 8>},
    {"line", Make<YLayoutItemDraw, 9>},            {"dial", Make<YLayoutItemSprite, 1>},
    {"anim", Make<YLayoutItemSprite, 0>},
};

// Maps a block-opening word to the YLayoutGroup kind stored in the new block.
struct BlockKeyword {
    const char* name;
    int kind;
};
const BlockKeyword kBlockKeywords[] = {
    {"if", YLayoutGroup::If},       {"group", YLayoutGroup::Group}, {"depth", YLayoutGroup::Depth},
    {"cache", YLayoutGroup::Cache}, {"font", YLayoutGroup::Font},   {"fontwin", YLayoutGroup::FontWin},
};
// Any of these closes the innermost open block, whatever word opened it, so endif can close a
// group.
const char* const kEndKeywords[] = {"endif", "endgroup", "enddepth", "endcache", "endfont"};

// Case-insensitive; the caller treats any result >= 0 as a block opener, so -1 means the word
// opens nothing.
int BlockKind(const CString& token)
{
    for (const BlockKeyword& block : kBlockKeywords)
        if (token.CompareNoCase(block.name) == 0) return block.kind;
    return -1;
}

bool IsEndKeyword(const CString& token)
{
    for (const char* end : kEndKeywords)
        if (token.CompareNoCase(end) == 0) return true;
    return false;
}

// The text is taken by value, so the caller's string is left as it was.
CString Trimmed(CString text)
{
    text.TrimLeft();
    text.TrimRight();
    return text;
}

// Only its parity is used: an odd count means a quote is still open at the end of the text.
int CountQuotes(const CString& text)
{
    int count = 0;
    for (int i = 0; i < text.GetLength(); ++i) count += text[i] == '"';
    return count;
}

// The operator that occurs first in text, the longer one on a tie; -1 when none.
int FirstOperator(const CString& text, const char* const* operators, int& at)
{
    int found = -1;
    at = -1;
    // The list ends at a null entry, and a null list finds nothing. Example: in "a>=b", with ">"
    // and ">=" both found at 1, ">=" wins on length, so at is 1 and two characters are skipped.
    for (int i = 0; operators && operators[i]; ++i) {
        const int here = text.Find(operators[i]);
        if (here < 0) continue;
        if (found < 0 || here < at || (here == at && strlen(operators[i]) > strlen(operators[found]))) {
            found = i;
            at = here;
        }
    }
    return found;
}

// Returns the element at at and advances at, as CObList::GetNext does; the cast assumes the list
// holds layout items.
YLayoutItem* ItemAt(POSITION& at, const CObList& list) { return static_cast<YLayoutItem*>(list.GetNext(at)); }

}  // namespace

// Starts on its own resource set; SetResourceSet can switch to a shared one and back.
YLayout::YLayout()
    : m_groupTime(0), m_textTime(0), m_imageTime(0), m_controlTime(0), m_spriteTime(0), m_redoPasses(0),
      m_drawTime(0), m_depth(kDefaultDepth), m_refreshed(0), m_toolTips(new YToolTipCtrl), m_activeSet(&m_ownSet)
{
    m_clickSound = 0;
    m_drawBackground = 0;
}

YLayout::~YLayout()
{
    // Zeroed so that DeleteItems frees the items now instead of retiring them.
    m_drawDepth = 0;
    // A shared set may already be gone; only the own set is told.
    m_activeSet = &m_ownSet;
    DeleteItems();
    // Frees whatever is still on the retired list.
    DeleteRetiredItems();
    // The own set's controls are deleted with it; they leave the tree first.
    m_ownSet.MarkAll(false);
    m_ownSet.PurgeUnused();
    delete m_toolTips;
    m_toolTips = nullptr;
}

// ------------------------------------------------------------------ script

void YLayout::SetScript(const char* text)
{
    // Old items go first so that DeleteAll clears their owner pointers from the records; marking
    // then flags every resource unused, and the purge is left to a later call.
    DeleteItems();
    MarkResources(false);
    // A null script becomes empty, which parses to an empty root group.
    m_script = text ? text : "";
    m_ownSet.SetCatalog(GetCatalog());
    ParseScript();
    KeyboardOn(true);
}

void YLayout::DeleteItems()
{
    // A script set from inside a draw (a resolver running a command) must
    // not pull the items from under it.
    if (m_drawDepth > 0) {
        // AddTail copies the pointers and RemoveAll empties m_items without deleting, so the items
        // stay alive in m_retiredItems until the outermost Draw ends.
        m_retiredItems.AddTail(&m_items);
        m_items.RemoveAll();
        return;
    }
    DeleteAll(m_items);
}

void YLayout::DeleteRetiredItems() { DeleteAll(m_retiredItems); }

void YLayout::DeleteAll(CObList& items)
{
    // A control the items took keeps its record, but the record no longer
    // names a deleted item (a purge reads its owner's context).
    std::unordered_set<const YLayoutItem*> gone;
    // Walks the whole tree with an explicit stack, group children included; an item reached twice
    // is skipped through the set.
    std::vector<const CObList*> pending{&items};
    while (!pending.empty()) {
        const CObList* list = pending.back();
        pending.pop_back();
        for (POSITION at = list->GetHeadPosition(); at;) {
            const YLayoutItem* item = static_cast<const YLayoutItem*>(list->GetNext(at));
            if (!item || !gone.insert(item).second) continue;
            if (const YLayoutGroup* group = dynamic_cast<const YLayoutGroup*>(item)) pending.push_back(&group->m_children);
        }
    }
    // The own set and, when it is a different one, the shared set drop these owner pointers before
    // any item is deleted.
    m_ownSet.ForgetOwners(gone);
    if (m_activeSet != &m_ownSet) m_activeSet->ForgetOwners(gone);
    // Only the entries of this list are deleted here; nested items are not deleted by this loop.
    for (POSITION at = items.GetHeadPosition(); at;) delete ItemAt(at, items);
    items.RemoveAll();
}

void YLayout::ClearItems()
{
    // Unlike SetScript this also purges, so resources left unmarked are freed at once, but only
    // when the layout owns its set.
    DeleteItems();
    MarkResources(false);
    PurgeResources();
}

void YLayout::ReloadAll()
{
    // After SetScript, m_items holds the single root group, so reaching the nested items is left
    // to the root's Reload.
    for (POSITION at = m_items.GetHeadPosition(); at;) ItemAt(at, m_items)->Reload();
}

YLayoutItem* YLayout::CreateItem(const char* keyword)
{
    // Case-insensitive, and the first match wins; a null keyword makes nothing.
    for (const Keyword& entry : kItemKeywords)
        if (keyword && _stricmp(keyword, entry.name) == 0) return entry.make();
    return nullptr;
}

void YLayout::ParseScript()
{
    // The root is a Group block that never goes on the stack, so a surplus end keyword cannot pop
    // it.
    YLayoutTokenizer tokens(m_script);
    YLayoutGroup* root = new YLayoutGroup;
    root->m_layout = this;
    root->m_blockKind = YLayoutGroup::Group;
    YLayoutGroup* current = root;
    // Holds the groups that enclose current; its size is the nesting depth checked against
    // kMaxBlockDepth.
    CObList stack;

    for (CString token = Trimmed(tokens.Next(kKeywordSeparators)); !token.IsEmpty();
         token = Trimmed(tokens.Next(kKeywordSeparators))) {
        int context = -1;
        // A :N suffix gives the item or block a context number: "button:7" becomes button with
        // context 7. atoi turns a non-numeric suffix into 0, and a word with no suffix keeps -1.
        const int colon = token.Find(':');
        if (colon >= 0) {
            context = atoi(token.Mid(colon + 1));
            token = token.Left(colon);
        }
        const int blockKind = BlockKind(token);
        if (blockKind >= 0) {
            // When blocks nest too deep, parsing stops at this word, but the root and everything
            // before the word are still kept.
            if (stack.GetCount() >= kMaxBlockDepth) {
                // The blocks draw, reload and free themselves recursively.
                CString message;
                message.Format("Layout blocks nest deeper than %d: the script is cut there", kMaxBlockDepth);
                AfxMessageBox(message);
                break;
            }
            stack.AddTail(current);
            YLayoutGroup* block = new YLayoutGroup;
            block->m_context = context;
            block->m_layout = this;
            block->m_parentGroup = current;
            block->m_blockKind = blockKind;
            current->AddChild(block);
            current = block;
            // An if block reads its arguments with the group's operators and keeps each operator
            // it finds as an argument of its own; every other block reads them as an item does.
            if (blockKind == YLayoutGroup::If) ReadItemArgs(block, tokens, YLayoutGroup::kOperators, true);
            else ReadItemArgs(block, tokens, YLayoutGroup::kSeparators, false);
            continue;
        }
        if (IsEndKeyword(token)) {
            // A surplus end keyword changes nothing.
            if (!stack.IsEmpty()) current = static_cast<YLayoutGroup*>(stack.RemoveTail());
            continue;
        }
        // Exact keywords are tried first. Failing that, a word ending in r or R is tried without
        // that letter, so "imgr" becomes img with m_trailingR set, while slider matches as it is.
        YLayoutItem* item = token.IsEmpty() ? nullptr : CreateItem(token);
        if (!item && !token.IsEmpty()) {
            const char last = token[token.GetLength() - 1];
            if (last == 'r' || last == 'R') {
                item = CreateItem(token.Left(token.GetLength() - 1));
                if (item) item->m_trailingR = 1;
            }
        }
        // A word that neither table knows goes to CreateAppItem, and when that makes nothing the
        // word yields no item.
        if (!item) item = CreateAppItem(token);
        if (!item) continue;
        // The item gets its context, group and layout after its arguments are read, and it joins
        // the innermost open block.
        ReadItemArgs(item, tokens, YLayoutGroup::kSeparators, false);
        item->m_context = context;
        item->m_parentGroup = current;
        item->m_layout = this;
        current->AddChild(item);
    }
    // Unclosed blocks need no end keyword: the root is added whatever the stack still holds.
    m_items.AddTail(root);
}

void YLayout::ReadItemArgs(YLayoutItem* item, YLayoutTokenizer& tokens, const char* const* operators,
                           bool keepOperators)
{
    // followers receives text the tokenizer reports after each piece; when pieces are joined, it
    // is put back in front of the next piece.
    CString followers;
    CString rest = tokens.Next(kArgSeparators, &followers);
    rest.TrimLeft();
    // At most kMaxArgPieces passes run; any text still in rest after the last pass is not read.
    for (int pass = 0; pass < kMaxArgPieces && !rest.IsEmpty(); ++pass) {
        // Parentheses inside a quoted text belong to it.  The quotes are
        // counted once per piece: an unclosed quote stays linear.
        for (bool odd = CountQuotes(rest) % 2 == 1; odd && !tokens.AtEnd();) {
            // Example: for the text "a(b" the first piece stops before the parenthesis holding one
            // quote; the next piece brings the closing quote, the parity turns even and the loop
            // ends with the joined text.
            CString more = followers;
            more += tokens.Next(kArgSeparators, &followers);
            rest += more;
            odd ^= CountQuotes(more) % 2 == 1;
        }
        // A quoted argument after a separator and blanks is still one argument.
        rest.TrimLeft();
        if (rest.IsEmpty()) break;
        // A quoted argument keeps its quotes, and the text after the closing quote is handled in
        // the next pass.
        if (rest[0] == '"') {
            const int close = rest.Find('"', 1);
            if (close < 0) {
                // A quote that never closes takes the rest.
                item->m_args.Add(rest);
                break;
            }
            item->m_args.Add(rest.Left(close + 1));
            rest = rest.Mid(close + 1);
            continue;
        }
        int at = -1;
        // Without a leading quote, the nearest operator splits the text: the part before it
        // becomes an argument and the text after it is read next.
        const int found = FirstOperator(rest, operators, at);
        if (found < 0) {
            const CString piece = Trimmed(rest);
            if (!piece.IsEmpty()) item->m_args.Add(piece);
            break;
        }
        const CString piece = Trimmed(rest.Left(at));
        // An empty piece, such as between two operators, adds nothing, and its operator is dropped
        // even when keepOperators is set.
        if (!piece.IsEmpty()) {
            item->m_args.Add(piece);
            if (keepOperators) item->m_args.Add(operators[found]);
        }
        rest = rest.Mid(at + static_cast<int>(strlen(operators[found])));
    }
}

// ------------------------------------------------------------------ drawing

int YLayout::Draw(YDC* dc)
{
    const DWORD t0 = GetTickCount();
    if (!m_visible) return 0;
    // The counters restart on every call, the redraw call below included, so they describe the
    // last pass.
    m_drawTime = 0;
    m_redoPasses = 0;
    m_groupTime = m_textTime = m_imageTime = m_controlTime = m_spriteTime = 0;
    if (!m_refreshed) SetRefresh();
    m_drawTime += static_cast<int32_t>(GetTickCount() - t0);
    int result = 0, costs = 0;
    // While m_drawDepth is above zero, DeleteItems retires items instead of freeing them.
    ++m_drawDepth;
    // Over a copy: an item may have the script set again while it draws.
    std::vector<YLayoutItem*> items;
    for (POSITION at = m_items.GetHeadPosition(); at;) items.push_back(ItemAt(at, m_items));
    for (YLayoutItem* item : items) {
        result |= item->Draw(dc);
        // m_cost is each item's own figure; the sum is added to m_drawTime at the end together
        // with the measured ticks.
        costs += item->m_cost;
    }
    // Only the outermost Draw frees retired items, after every item it walks has finished.
    if (--m_drawDepth == 0) DeleteRetiredItems();
    const DWORD t1 = GetTickCount();
    // Purges only when the active set's m_clean is not set; PurgeResources itself acts only on the
    // own set.
    if (!m_activeSet->m_clean) PurgeResources();
    // MakeControl counted each new control, and new controls start hidden. After OnIdle the layout
    // draws again; that pass resets the count, so drawing repeats only while passes keep making
    // controls, and the tooltip is drawn only on a pass that made none.
    if (m_redoPasses > 0) {
        OnIdle();
        Draw(dc);
    } else {
        DrawToolTip(dc);
    }
    m_drawTime += static_cast<int32_t>(GetTickCount() - t1) + costs;
    return result;
}

void YLayout::DrawToolTip(YDC* dc)
{
    if (!m_toolTips) return;
    // Runs backwards so that removing a tip does not shift tips not yet visited; a window the
    // active set no longer records loses its tip.
    for (int i = m_toolTips->GetTipCount() - 1; i >= 0; --i) {
        YWindow* window = m_toolTips->GetTipWindow(i);
        if (!m_activeSet->FindControlRecord(window)) m_toolTips->RemoveTip(window);
    }
    YWindow* hovered = GetHoverWindow();
    // A hidden hovered window suppresses the whole overlay; with nothing hovered, the overlay is
    // drawn.
    if (hovered && !hovered->m_visible) return;
    m_toolTips->DrawOverlay(dc);
}

void YLayout::SetToolTipColour(COLORREF colour)
{
    if (m_toolTips) m_toolTips->SetBackground(colour);
}

void YLayout::DrawControl(YWindow* window, YDC* dc)
{
    // Skipped on a pass that made controls, because Draw will draw again with them.
    if (window && m_redoPasses == 0) window->Draw(dc);
}

void YLayout::SetRefresh() { m_refreshed = 1; }

int YLayout::SetDepth(int depth)
{
    m_depth = depth;
    return m_depth;
}

int YLayout::GetDepth() { return m_depth; }

void YLayout::PlaySecondSound()
{
    // Forwarded only when the parent is a YScreen; otherwise nothing plays.
    if (m_parent && m_parent->IsKindOf(RUNTIME_CLASS(YScreen))) static_cast<YScreen*>(m_parent)->PlaySecondSound();
}

// ------------------------------------------------------------------ resources

YLayoutResSet* YLayout::GetResourceSet() { return m_activeSet; }

YLayoutResSet* YLayout::SetResourceSet(YLayoutResSet* set)
{
    YLayoutResSet* previous = m_activeSet;
    // Null returns to the own set; the previous set is returned so the caller can restore it.
    m_activeSet = set ? set : &m_ownSet;
    return previous;
}

namespace {
enum { kImageType = 1, kSpriteType = 3, kButtonType = 9, kFontType = 17, kSliderType = 26 };
enum { kPathLength = 512 };

// Clear and Set both accept a null out pointer.
void Clear(bool* created)
{
    if (created) *created = false;
}

void Set(bool* created)
{
    if (created) *created = true;
}
}  // namespace

YDXDraw* YLayout::GetDisplay() { return GetGraphics(); }

YResource* YLayout::CatalogResource(int type, const char* name)
{
    // Only names with a colon come from the catalog: "ui:ok" splits at the first colon into
    // section "ui" and entry "ok". The layout's catalog is used before the set's.
    const char* colon = name ? strchr(name, ':') : nullptr;
    YCatalog* catalog = GetCatalog();
    if (!catalog) catalog = m_activeSet->m_catalog;
    if (!colon || !catalog) return nullptr;
    const CString section(name, static_cast<int>(colon - name));
    return catalog->GetResource(type, section, CString(colon + 1), reinterpret_cast<DWORD_PTR>(GetDisplay()));
}

template <class T>
T* YLayout::CatalogGet(CObList& list, int type, const char* name, bool* created)
{
    Clear(created);
    // A cached entry of another type yields null and is not loaded again.
    if (CObject* found = m_activeSet->FindResource(list, name)) return dynamic_cast<T*>(found);
    YResource* resource = CatalogResource(type, name);
    if (!resource) return nullptr;
    T* typed = dynamic_cast<T*>(resource);
    if (!typed) {
        // An entry of the type that holds something else: given back.
        YCatalog* catalog = GetCatalog() ? GetCatalog() : m_activeSet->m_catalog;
        if (catalog) catalog->ReleaseResource(resource);
        return nullptr;
    }
    // Recorded under the full name with the catalog flag set, so later calls find it in the set.
    m_activeSet->Add(list, name, resource, nullptr)->m_fromCatalog = 1;
    Set(created);
    return typed;
}

YSprite* YLayout::GetSprite(const char* name, bool* created)
{
    return CatalogGet<YSprite>(GetSpriteList(), kSpriteType, name, created);
}

YFont* YLayout::GetFont(const char* name, bool* created)
{
    return CatalogGet<YFont>(GetFontList(), kFontType, name, created);
}

YDIB* YLayout::LoadDIB(const char* name, bool search, CString* path, bool* fromCatalog)
{
    *fromCatalog = false;
    if (!name || !*name) return nullptr;
    // A name with a colon is looked up only in the catalog, never as a file; the result is null
    // unless the resource is a YDIB.
    if (strchr(name, ':')) {
        YDIB* dib = dynamic_cast<YDIB*>(CatalogResource(kImageType, name));
        *fromCatalog = dib != nullptr;
        return dib;
    }
    CString file = name;
    YCatalog* catalog = GetCatalog();
    if (!catalog) catalog = m_activeSet->m_catalog;
    // With search, the catalog's FindFile must find the file or the result is null; without search
    // or without a catalog, the name is opened as a path.
    if (search && catalog) {
        char found[kPathLength] = "";
        if (!catalog->FindFile(name, found, sizeof found)) return nullptr;
        file = found;
    }
    YDIB* dib = new YDIB;
    // Open and read failures both end in null; the caught CException is deleted, as MFC expects.
    try {
        CFile input(file, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary);
        if (!dib->Load(input)) {
            delete dib;
            return nullptr;
        }
    } catch (CException* e) {
        e->Delete();
        delete dib;
        return nullptr;
    }
    if (path) *path = file;
    return dib;
}

YDIB* YLayout::GetDIB(const char* name, bool* created)
{
    Clear(created);
    CObList& list = GetImageList();
    if (CObject* found = m_activeSet->FindResource(list, name)) return dynamic_cast<YDIB*>(found);
    CString path;
    bool fromCatalog = false;
    // Searched through the catalog, and the path found is kept in the record.
    YDIB* dib = LoadDIB(name, true, &path, &fromCatalog);
    if (!dib) return nullptr;
    YLayoutRes* record = m_activeSet->Add(list, name, dib, nullptr);
    record->m_fromCatalog = fromCatalog ? 1 : 0;
    record->m_path = path;
    Set(created);
    return dib;
}

YDXSurface* YLayout::GetImage(const char* name, bool* created)
{
    Clear(created);
    CObList& list = GetSurfaceList();
    // Surfaces live in their own list, apart from the DIB images, keyed by name.
    if (CObject* found = m_activeSet->FindSurface(list, name)) return dynamic_cast<YDXSurface*>(found);
    YDXDraw* display = GetDisplay();
    if (!display) return nullptr;
    bool fromCatalog = false;
    // Loaded without the catalog file search that GetDIB uses.
    YDIB* dib = LoadDIB(name, false, nullptr, &fromCatalog);
    if (!dib) return nullptr;
    const LONG width = dib->GetWidth(), height = dib->GetHeight();
    // A 32-bit DIB becomes an alpha source filled while locked; any other depth gets a
    // system-memory surface drawn with SRCCOPY. A zero or negative size makes no surface.
    const bool alpha = dib->GetHeader() && dib->GetHeader()->biBitCount == 32;
    YDXSurface* surface = new YDXSurface(name);
    int made = 0;
    if (width > 0 && height > 0) {
        if (alpha) {
            made = surface->CreateAlphaSource(display, static_cast<DWORD>(width), static_cast<DWORD>(height));
            if (made) made = dib->CopyToLockedSurface(surface, 0, 0);
        } else {
            made = surface->CreateSurface(display, static_cast<DWORD>(width), static_cast<DWORD>(height),
                                          DDSCAPS_SYSTEMMEMORY, nullptr, 0, nullptr);
            if (made) made = dib->Draw(surface, 0, 0, SRCCOPY);
        }
    }
    YCatalog* catalog = GetCatalog() ? GetCatalog() : m_activeSet->m_catalog;
    // The DIB is only a source: it is freed when loaded from a file and handed back when it came
    // from the catalog.
    if (!fromCatalog) delete dib;
    else if (catalog) catalog->ReleaseResource(dib);
    if (!made) {
        delete surface;
        return nullptr;
    }
    m_activeSet->Add(list, name, surface, nullptr);
    Set(created);
    return surface;
}

YDXSurface* YLayout::GetSurface(const char* name, int width, int height, bool* created)
{
    Clear(created);
    CObList& list = GetSurfaceList();
    if (CObject* found = m_activeSet->FindSurface(list, name)) return dynamic_cast<YDXSurface*>(found);
    YDXDraw* display = GetDisplay();
    if (!display || width <= 0 || height <= 0) return nullptr;
    YDXSurface* surface = new YDXSurface(name);
    if (!surface->CreateSurface(display, static_cast<DWORD>(width), static_cast<DWORD>(height), DDSCAPS_SYSTEMMEMORY,
                                nullptr, 0, nullptr)) {
        delete surface;
        return nullptr;
    }
    m_activeSet->Add(list, name, surface, nullptr);
    Set(created);
    return surface;
}

void YLayout::Adopt(YWindow* control)
{
    YWindow* parent = GetControlParent();
    // Reparents only when needed; here GetControlParent returns the layout itself.
    if (control && control->GetParent() != parent) control->SetParent(parent);
}

YWindow* YLayout::MakeControl(CObList& list, int type, const char* name, YLayoutItem* owner, CObject* model,
                              bool button, bool* created)
{
    YWindow* control = nullptr;
    bool fromCatalog = false;
    // A catalog entry is the first choice of template: the control is a copy, and the original
    // goes back to the catalog at once.
    if (YResource* original = CatalogResource(type, name)) {
        control = dynamic_cast<YWindow*>(original->CopyTo(nullptr));
        YCatalog* catalog = GetCatalog() ? GetCatalog() : m_activeSet->m_catalog;
        if (catalog) catalog->ReleaseResource(original);
        fromCatalog = control != nullptr;
    }
    YWindow* modelWindow = dynamic_cast<YWindow*>(model);
    // Failing that, the model reported by the set is copied.
    if (!control && modelWindow) control = dynamic_cast<YWindow*>(modelWindow->CopyTo(nullptr));
    if (!control) return nullptr;
    // A button is resized to its first image's size at 0,0 and switched to a private source.
    if (button && control->GetResourceCount() > 0 && control->GetResourceAt(0)) {
        YResource* first = control->GetResourceAt(0);
        RECT rect = {0, 0, first->GetWidth(), first->GetHeight()};
        control->MoveTo(&rect);
        control->SetPrivateSource(true);
    }
    // New controls start hidden; the redo count below makes Draw run again.
    control->m_visible = 0;
    YLayoutRes* record = m_activeSet->Add(list, name, control, owner);
    record->m_fromCatalog = fromCatalog ? 1 : 0;
    // Catalog copies are marked as private copies; model copies are not.
    record->m_privateCopy = fromCatalog ? 1 : 0;
    Set(created);
    ++m_redoPasses;
    return control;
}

YWindow* YLayout::GetCopiedControl(CObList& list, int type, const char* name, YLayoutItem* owner, bool button,
                                   bool* created)
{
    Clear(created);
    CObject* model = nullptr;
    // FindControl returns an existing control for this name and owner, or, when there is none, may
    // report a model to copy.
    YWindow* control = dynamic_cast<YWindow*>(m_activeSet->FindControl(list, name, owner, &model));
    if (!control) control = MakeControl(list, type, name, owner, model, button, created);
    Adopt(control);
    return control;
}

YButton* YLayout::GetButton(const char* name, YLayoutItem* owner, bool* created)
{
    return dynamic_cast<YButton*>(GetCopiedControl(GetButtonList(), kButtonType, name, owner, true, created));
}

YSlider* YLayout::GetSlider(const char* name, YLayoutItem* owner, bool* created)
{
    return dynamic_cast<YSlider*>(GetCopiedControl(GetSliderList(), kSliderType, name, owner, false, created));
}

YEditBox* YLayout::GetEditBox(const char* name, YLayoutItem* owner, bool* created)
{
    Clear(created);
    CObList& list = GetEditBoxList();
    // Edit boxes are never copied: a missing one is made as a new blank YEditBox.
    YWindow* control = dynamic_cast<YWindow*>(m_activeSet->FindControl(list, name, owner, nullptr));
    if (!control) {
        control = new YEditBox;
        control->m_visible = 0;
        m_activeSet->Add(list, name, control, owner);
        Set(created);
    }
    Adopt(control);
    return dynamic_cast<YEditBox*>(control);
}

YWindow* YLayout::GetMiscWindow(const char* name, YLayoutItem* owner, int kind, bool* created)
{
    Clear(created);
    CObList& list = GetMiscWindowList();
    YWindow* control = dynamic_cast<YWindow*>(m_activeSet->FindControl(list, name, owner, nullptr));
    if (!control) {
        // kind follows the keyword table: textfield is 0, listbox 1 and listctrl 2; any other kind
        // makes nothing.
        switch (kind) {
        case 0: control = new YTextCtrl; break;
        case 1: control = new YListBox; break;
        case 2: control = new YListCtrl; break;
        default: return nullptr;
        }
        control->m_visible = 0;
        m_activeSet->Add(list, name, control, owner);
        Set(created);
    }
    Adopt(control);
    return control;
}

// Every list belongs to the active set, so switching sets switches all of them.
CObList& YLayout::GetSpriteList() { return m_activeSet->m_resources[YLayoutResSet::Sprites]; }

CObList& YLayout::GetFontList() { return m_activeSet->m_resources[YLayoutResSet::Fonts]; }

CObList& YLayout::GetImageList() { return m_activeSet->m_resources[YLayoutResSet::Images]; }

CObList& YLayout::GetSurfaceList() { return m_activeSet->m_surfaces; }

CObList& YLayout::GetButtonList() { return m_activeSet->m_controls[YLayoutResSet::Buttons]; }

CObList& YLayout::GetSliderList() { return m_activeSet->m_controls[YLayoutResSet::Sliders]; }

CObList& YLayout::GetEditBoxList() { return m_activeSet->m_controls[YLayoutResSet::EditBoxes]; }

CObList& YLayout::GetMiscWindowList() { return m_activeSet->m_controls[YLayoutResSet::ListWindows]; }

BOOL YLayout::ReleaseSurfaces()
{
    m_activeSet->ReleaseSurfaces();
    return TRUE;
}

void YLayout::MarkResources(bool inUse)
{
    // A shared set is left untouched here.
    if (OwnsResourceSet()) m_ownSet.MarkAll(inUse);
}

void YLayout::PurgeResources()
{
    if (OwnsResourceSet()) m_ownSet.PurgeUnused();
}

void YLayout::SetControlCommand(YWindow* window, const char* text)
{
    // Only a window the active set records takes a command.
    if (YLayoutRes* record = m_activeSet->FindControlRecord(window)) record->m_command = text ? text : "";
}

void YLayout::SetControlTip(YWindow* window, const char* text)
{
    if (m_toolTips && window && m_activeSet->FindControlRecord(window)) m_toolTips->SetTip(window, text);
}

void YLayout::DetachChildren()
{
    while (GetChildCount() > 0) GetChild(0)->SetParent(nullptr);
}

YWindow* YLayout::GetControlParent() { return this; }

void YLayout::OnOpen() {}

void YLayout::OnClose() {}

void YLayout::OnStep() {}

// ------------------------------------------------------------------ messages

YWindow* YLayout::ChildFromPoint(int x, int y, int flags)
{
    // Children are tested from the last, which is the topmost.
    if (!m_visible) return nullptr;
    for (int i = GetChildCount() - 1; i >= 0; --i)
        if (YWindow* hit = GetChild(i)->ChildFromPoint(x, y, flags)) return hit;
    // With a shared set, a point over no child hits the layout's own rectangle. With its own set,
    // the point falls through to the parent's other windows that are not layouts, so this layout
    // never covers them.
    if (!OwnsResourceSet()) {
        POINT point = {x, y};
        return PtInRect(&m_rect, point) ? this : nullptr;
    }
    if (!m_parent) return nullptr;
    for (int i = m_parent->GetChildCount() - 1; i >= 0; --i) {
        YWindow* sibling = m_parent->GetChild(i);
        if (sibling->IsKindOf(RUNTIME_CLASS(YLayout))) continue;
        if (YWindow* hit = sibling->ChildFromPoint(x, y, flags)) return hit;
    }
    return nullptr;
}

CString YLayout::EditCommand(int context, CString& typedText, bool& typed)
{
    typed = false;
    CObList& edits = GetEditBoxList();
    for (POSITION at = edits.GetHeadPosition(); at;) {
        YLayoutRes* record = static_cast<YLayoutRes*>(edits.GetNext(at));
        YLayoutItemEdit* item = dynamic_cast<YLayoutItemEdit*>(record->m_owner);
        // Only the first edit record owned by a kind 0 edit item of this context answers.
        if (!item || item->m_context != context || item->m_kind != 0) continue;
        YWindow* window = static_cast<YWindow*>(record->m_resource);
        CString command;
        // The keys as of the key message, not as they are once the whole
        // frame's input was pumped (a quick tap is up by then).
        const bool enter = GetKeyState(VK_RETURN) < 0, escape = !enter && GetKeyState(VK_ESCAPE) < 0;
        // m_editKeyDone lets Enter or Escape act once per key press; OnKeyDown clears it.
        if ((enter || escape) && m_editKeyDone) return command;
        m_editKeyDone = enter || escape;
        if (enter) {
            CString text;
            window->GetName(text);
            // hideOnEnter sets the same text again and hides the box.
            if (item->m_hideOnEnter) {
                window->SetName(text);
                window->m_visible = 0;
            }
            // Without a command of its own the typed text runs nothing.
            if (!record->m_command.IsEmpty()) {
                command = record->m_command;
                typedText = text;
                typed = true;
            }
            KeyboardOn(true);
        } else if (escape) {
            window->SetName("");
            command = "+exit";
            KeyboardOn(true);
        }
        // With neither key down, the command is empty.
        return command;
    }
    return CString();
}

CString YLayout::ClickCommand(int context, bool& clickSound)
{
    // Returns the first record whose owner has this context.
    auto find = [&](CObList& list) -> YLayoutRes* {
        for (POSITION at = list.GetHeadPosition(); at;) {
            YLayoutRes* record = static_cast<YLayoutRes*>(list.GetNext(at));
            if (record->m_owner && record->m_owner->m_context == context) return record;
        }
        return nullptr;
    };
    CString command;
    // A button wins over a slider with the same context. A slider's command gets its position
    // appended: "volume" at 40 becomes "volume 40".
    YLayoutRes* record = find(GetButtonList());
    if (record) {
        command = record->m_command;
    } else if ((record = find(GetSliderList())) != nullptr) {
        YSlider* slider = dynamic_cast<YSlider*>(record->m_resource);
        command.Format("%s %d", (const char*)record->m_command, slider ? slider->GetPos() : 0);
    }
    if (record && record->m_resource) clickSound = static_cast<YWindow*>(record->m_resource)->m_clickSound != 0;
    return command;
}

void YLayout::OnKeyDown(int key, int repeat, int keyFlags)
{
    // A new key press lets EditCommand act again.
    m_editKeyDone = 0;
    YWindow::OnKeyDown(key, repeat, keyFlags);
}

void YLayout::OnNotify(int id, int code)
{
    m_clickSound = 0;
    CString command, text;
    bool typed = false;
    // The control id is turned into its owning item's context through the active set.
    const int context = m_activeSet->ContextOf(id);
    if (code == kNotifyEditBox) {
        command = EditCommand(context, text, typed);
    } else if (code == kNotifyClicked) {
        bool clickSound = false;
        command = ClickCommand(context, clickSound);
        // The click-sound flag is kept only when the layout owns its set.
        if (OwnsResourceSet()) m_clickSound = clickSound ? 1 : 0;
    }
    // Commands run after the base handler; text typed before Enter goes along with its command.
    YWindow::OnNotify(id, code);
    if (typed) ExecuteCommandWithText(command, text);
    else if (!command.IsEmpty()) ExecuteCommand(command);
}
