// Windows and the message queue over the backend: window records with their
// procedures and geometry, the posted-message queue, the backend's events
// turned into messages, key state, the cursor and its clip, message boxes,
// icons and COM start-up.
#include "platform/win32.h"

#include "platform/backend/Backend.h"
#include "platform/backend/Environment.h"
#include "platform/ddraw.h"
#include "platform/dinput.h"
#include "platform/DirectSoundObject.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
const int kCaption = 19;
const int kFixedFrame = 3;
const int kThickFrame = 4;
const int kDesktopWidth = 1024;
const int kDesktopHeight = 768;
const int kTaskBar = 30;

struct Icon {
    UINT id;
    std::vector<uint32_t> pixels;
    int width;
    int height;
};

struct Resource {
    UINT type;
    UINT id;
    std::vector<uint8_t> data;
};

// One record per created window, owned by State::windows under its handle value; rect is the outer
// frame in screen coordinates, and the client area is always derived from it by ClientOnScreen
// rather than stored.
struct Window {
    HWND handle = nullptr;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect = {0, 0, 0, 0};
    std::string title;
    bool visible = false;
    // Set when a WM_PAINT is owed; TakePaint, UpdateWindow and RedrawWindow read it, and only
    // BeginPaint, ValidateRect and RedrawWindow with RDW_VALIDATE clear it.
    bool invalid = false;
    // Set on entry to DestroyWindow so a second call for the same window, from a child loop or a
    // WM_DESTROY handler, returns FALSE, and so TakePaint offers it no WM_PAINT.
    bool destroying = false;
    HMENU menu = nullptr;
    HICON icons[2] = {nullptr, nullptr};
    LONG userData = 0;
    HWND parent = nullptr;
};

// The keyboard as a message saw it when it was posted.
struct KeySnapshot {
    // Indexed by virtual-key code 0 to 255: keys holds what is down, toggled flips on each fresh
    // press.
    bool keys[256] = {};
    bool toggled[256] = {};
};

// The key snapshot travels with the message; PeekMessageA copies it into State::messageKeys when
// the message is removed, which is what GetKeyState answers from.
struct Queued {
    MSG message;
    KeySnapshot keys;
};

struct State {
    // Keyed by the lowercased class name, so RegisterClassA and CreateWindowExA match names
    // regardless of case.
    std::map<std::string, WNDPROC> classes;
    std::map<uintptr_t, std::unique_ptr<Window>> windows;
    // Starts at 0x100 and grows by 4 per window, so handles are never reused and never equal the
    // desktop handle.
    uintptr_t nextHandle = 0x100;
    std::deque<Queued> queue;
    // The keyboard as of the message last taken from the queue (GetKeyState).
    KeySnapshot messageKeys;
    HWND shown = nullptr;  // the window the backend shows
    HWND focus = nullptr;
    HWND foreground = nullptr;
    // The live key state, updated as events arrive; GetAsyncKeyState and MouseKeys read it, while
    // messageKeys lags behind it at the pace messages are taken.
    bool keys[256] = {};
    bool toggled[256] = {};
    // Indexed by the low byte of the backend scan code, for IsScanCodeDown.
    bool scanCodes[256] = {};
    POINT cursor = {0, 0};
    // The same pointer LoadCursorA returns for every name, so the cursor starts as the arrow and
    // non-null.
    HCURSOR cursorShape = LoadCursorA(nullptr, nullptr);  // the arrow
    // ShowCursor's display counter; starting at 0 the cursor shows, and one ShowCursor(FALSE)
    // takes it to -1 and hides it.
    int cursorCount = 0;
    bool clipped = false;
    RECT clip = {0, 0, 0, 0};
    std::map<UINT, std::unique_ptr<Icon>> icons;
    std::map<std::pair<UINT, UINT>, std::unique_ptr<Resource>> resources;  // by type and id
    // Nesting count of CoInitialize calls; CoCreateInstance refuses to work while it is 0.
    int comCount = 0;
    // Each message box as "caption: text", oldest first.
    std::vector<std::string> boxes;
    // The last left press, for double clicks.
    DWORD lastPressTime = 0;
    POINT lastPress = {0, 0};
    // True while the last left press may still be the first half of a double click.
    bool pressPending = false;
};

State& S()
{
    // The State is created on first call and never deleted.
    static State* state = new State;  // windows may be destroyed during static destruction
    return *state;
}

std::string Lower(const char* text)
{
    // A null text gives an empty string; each byte passes through unsigned char so bytes above 127
    // never reach tolower as negative values.
    std::string out = text ? text : "";
    for (char& c : out) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return out;
}

Window* Find(HWND handle)
{
    // A null, unknown or already destroyed handle yields nullptr; every entry point below checks
    // this, so stale handles fail instead of reaching a freed record.
    auto it = S().windows.find(reinterpret_cast<uintptr_t>(handle));
    return it == S().windows.end() ? nullptr : it->second.get();
}

// Width of the frame on each side, and the height of the caption.
void FrameSize(DWORD style, DWORD exStyle, int& border, int& caption)
{
    // The whole WS_CAPTION mask is compared, so a style carrying only part of its bits gets no
    // caption; for example WS_THICKFRAME with WS_CAPTION gives border 4 and caption 19, and adding
    // WS_EX_CLIENTEDGE makes the border 6.
    caption = (style & WS_CAPTION) == WS_CAPTION ? kCaption : 0;
    if (style & WS_THICKFRAME)
        border = kThickFrame;
    else if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        border = kFixedFrame;
    else if (style & WS_BORDER)
        border = 1;
    else
        border = 0;
    if (exStyle & WS_EX_CLIENTEDGE) border += 2;
}

// With a thick frame and a caption but no menu, a frame of (26,26)-(794,602) gives a client of
// (30,49)-(790,598), that is 760 by 549; a menu would take another kCaption from the top.
RECT ClientOnScreen(const Window& w)
{
    int border, caption;
    FrameSize(w.style, w.exStyle, border, caption);
    RECT r = w.rect;
    r.left += border;
    r.right -= border;
    r.top += border + caption + (w.menu ? kCaption : 0);
    r.bottom -= border;
    // Frames smaller than their borders collapse to an empty client instead of a negative one.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

bool TopLevel(const Window& w)
{
    return !(w.style & WS_CHILD);
}

// The backend's window follows the shown top-level window's client area.
void ShowOnBackend(Window& w)
{
    // Child windows never drive the backend; the first shown top-level window opens it at its
    // client size, later ones retitle it and resize it unless full screen, where the size is left
    // alone.
    if (!TopLevel(w)) return;
    platform::Backend& backend = platform::Backend::Get();
    RECT client = ClientOnScreen(w);
    int width = client.right - client.left, height = client.bottom - client.top;
    if (!backend.IsWindowOpen()) {
        backend.OpenWindow(w.title.c_str(), width, height, false);
    } else {
        backend.SetTitle(w.title.c_str());
        if (!backend.IsFullScreen()) backend.SetWindowSize(width, height);
    }
    // From here on PumpBackendEvents sends every backend event to this window.
    S().shown = w.handle;
}

void ApplyIcon(Window& w)
{
    // The big icon is preferred; an icon set on a window that is not the shown one is kept in its
    // record but reaches the backend only once that window is shown.
    HICON icon = w.icons[ICON_BIG] ? w.icons[ICON_BIG] : w.icons[ICON_SMALL];
    if (!icon || S().shown != w.handle) return;
    // HICON values here are the Icon records LoadIconA hands out, so the pixels are read straight
    // from the record.
    const Icon* record = reinterpret_cast<const Icon*>(icon);
    platform::Backend::Get().SetIcon(record->pixels.data(), record->width, record->height);
}

void SetFocusTo(HWND handle)
{
    HWND previous = S().focus;
    if (previous == handle) return;
    // The new focus is stored before any message goes out, so handlers calling GetFocus see it;
    // the old window hears WM_KILLFOCUS only if it still exists, and a null handle sends
    // WM_KILLFOCUS alone.
    S().focus = handle;
    if (previous && Find(previous)) SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
    if (handle) SendMessageA(handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
}

void Activate(HWND handle, bool active)
{
    // A window already in that state hears nothing again (a minimise after
    // the focus went, a restore of a window in front).
    if (active == (S().foreground == handle)) return;
    // On activation foreground is set before WM_ACTIVATEAPP so the handler sees itself as
    // foreground, and focus follows; on deactivation focus goes first and foreground is cleared
    // last.
    if (active) {
        S().foreground = handle;
        SendMessageA(handle, WM_ACTIVATEAPP, TRUE, 0);
        SetFocusTo(handle);
    } else {
        SetFocusTo(nullptr);
        SendMessageA(handle, WM_ACTIVATEAPP, FALSE, 0);
        S().foreground = nullptr;
    }
}

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG m;
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    // Each queued message carries its posting time, the cursor in screen coordinates and a copy of
    // the live key state; a null window is allowed, as for WM_QUIT.
    m.time = GetTickCount();
    m.pt = S().cursor;
    Queued queued;
    queued.message = m;
    memcpy(queued.keys.keys, S().keys, sizeof queued.keys.keys);
    memcpy(queued.keys.toggled, S().toggled, sizeof queued.keys.toggled);
    S().queue.push_back(queued);
}

WPARAM MouseKeys()
{
    // Built from the live key array; with the left button and Shift held the result is MK_LBUTTON
    // | MK_SHIFT.
    WPARAM flags = 0;
    if (S().keys[VK_LBUTTON]) flags |= MK_LBUTTON;
    if (S().keys[VK_RBUTTON]) flags |= MK_RBUTTON;
    if (S().keys[VK_MBUTTON]) flags |= MK_MBUTTON;
    if (S().keys[VK_SHIFT]) flags |= MK_SHIFT;
    if (S().keys[VK_CONTROL]) flags |= MK_CONTROL;
    return flags;
}

// Pixels a double click's second press may lie from the first.
const int kDoubleClickSlop = 2;

void KeyMessage(HWND window, const platform::BackendEvent& e, bool down)
{
    State& s = S();
    // Only the low byte of the backend key is used, for the key arrays and as wParam.
    int key = e.key & 0xFF;
    bool wasDown = s.keys[key];
    // The toggle flips only on a fresh press, so auto-repeat of a held Caps Lock does not flip it
    // again.
    if (down && !wasDown) s.toggled[key] = !s.toggled[key];
    s.keys[key] = down;
    s.scanCodes[e.scanCode & 0xFF] = down;
    // Repeat count 1 in the low word, the scan code's low 7 bits from bit 16, its 0x80 bit as bit
    // 24 (the extended-key flag); a fresh press of scan code 0x1E without Alt gives 0x001E0001 and
    // its release 0xC01E0001.
    DWORD lParam = 1u | (static_cast<DWORD>(e.scanCode & 0x7F) << 16);
    if (e.scanCode & 0x80) lParam |= 1u << 24;
    // Read after the key array is updated, so pressing Alt itself already sets bit 29; releasing
    // Alt clears it, but key == VK_MENU still makes that release a WM_SYSKEYUP.
    bool alt = s.keys[VK_MENU];
    if (alt) lParam |= 1u << 29;
    if (!down || wasDown) lParam |= 1u << 30;
    if (!down) lParam |= 1u << 31;
    bool system = alt || key == VK_MENU;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    Post(window, message, static_cast<WPARAM>(key), static_cast<LPARAM>(lParam));
}

void MouseMessage(HWND window, const platform::BackendEvent& e)
{
    State& s = S();
    Window* w = Find(window);
    // Event coordinates are client-relative; the stored cursor becomes screen coordinates by
    // adding the client's top-left.
    if (w) {
        RECT client = ClientOnScreen(*w);
        s.cursor.x = client.left + e.x;
        s.cursor.y = client.top + e.y;
    }
    LPARAM at = MAKELPARAM(e.x, e.y);
    static const int buttonKeys[4] = {0, VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    static const UINT downMessages[4] = {0, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static const UINT upMessages[4] = {0, WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    switch (e.kind) {
    case platform::BackendEvent::MouseMove:
        // WM_SETCURSOR is sent at once, before the move is queued, so the window can pick its
        // cursor shape.
        SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        Post(window, WM_MOUSEMOVE, MouseKeys(), at);
        break;
    case platform::BackendEvent::MouseDown:
    case platform::BackendEvent::MouseUp: {
        // Buttons outside 1 to 3 count as the left button.
        int b = e.button >= 1 && e.button <= 3 ? e.button : 1;
        bool down = e.kind == platform::BackendEvent::MouseDown;
        s.keys[buttonKeys[b]] = down;
        UINT message = down ? downMessages[b] : upMessages[b];
        if (down && b == 1) {
            // A second press soon enough and near enough is a double click;
            // a third one starts over.
            DWORD now = GetTickCount();
            // Press at (100,100) at tick 1000, then at (101,102) at tick 1400: 400 ms is within
            // 500 and both offsets within 2, so it is WM_LBUTTONDBLCLK and pressPending drops,
            // making a press at 1600 a plain WM_LBUTTONDOWN. The unsigned subtraction stays
            // correct across a tick wrap.
            bool twice = s.pressPending && now - s.lastPressTime <= GetDoubleClickTime() &&
                         std::abs(e.x - s.lastPress.x) <= kDoubleClickSlop &&
                         std::abs(e.y - s.lastPress.y) <= kDoubleClickSlop;
            if (twice) message = WM_LBUTTONDBLCLK;
            s.pressPending = !twice;
            s.lastPressTime = now;
            s.lastPress = POINT{e.x, e.y};
        }
        Post(window, message, MouseKeys(), at);
        break;
    }
    case platform::BackendEvent::Wheel:
        // The wheel delta rides in the high word of wParam, and unlike the button messages lParam
        // holds screen coordinates.
        Post(window, WM_MOUSEWHEEL, MAKEWPARAM(MouseKeys(), e.wheel), MAKELPARAM(s.cursor.x, s.cursor.y));
        break;
    default: break;
    }
}

// Windows hands out WM_PAINT only when nothing else waits.
bool TakePaint(MSG* message)
{
    // Windows are scanned in handle order and the first visible, invalid one is offered; invalid
    // stays set, so the same window is offered again until its handler validates it, usually
    // through BeginPaint.
    for (auto& entry : S().windows) {
        Window& w = *entry.second;
        if (w.visible && w.invalid && !w.destroying) {
            message->hwnd = w.handle;
            message->message = WM_PAINT;
            message->wParam = 0;
            message->lParam = 0;
            message->time = GetTickCount();
            message->pt = S().cursor;
            return true;
        }
    }
    return false;
}

bool Matches(const MSG& m, HWND window, UINT first, UINT last)
{
    // A null window matches every message, including those posted to no window; a 0,0 range
    // matches every message, otherwise the range is inclusive.
    if (window && m.hwnd != window) return false;
    if (first == 0 && last == 0) return true;
    return m.message >= first && m.message <= last;
}
}  // namespace

namespace platform {
void PumpBackendEvents()
{
    Backend& backend = Backend::Get();
    BackendEvent e;
    while (backend.PollEvent(e)) {
        // DirectInput sees every event, even when no window is shown or the shown one is gone;
        // only then are events turned into messages for the shown window.
        FeedDirectInput(e);
        HWND window = S().shown;
        if (!window || !Find(window)) continue;
        switch (e.kind) {
        case BackendEvent::Close: Post(window, WM_CLOSE, 0, 0); break;
        case BackendEvent::KeyDown: KeyMessage(window, e, true); break;
        case BackendEvent::KeyUp: KeyMessage(window, e, false); break;
        case BackendEvent::Text:
            // Only the first byte of the text becomes a WM_CHAR, with a repeat count of 1.
            Post(window, WM_CHAR, static_cast<unsigned char>(e.text[0]), 1);
            break;
        case BackendEvent::MouseMove:
        case BackendEvent::MouseDown:
        case BackendEvent::MouseUp:
        case BackendEvent::Wheel: MouseMessage(window, e); break;
        case BackendEvent::FocusGained: Activate(window, true); break;
        case BackendEvent::FocusLost: Activate(window, false); break;
        default: break;
        }
    }
}

void RegisterIconResource(UINT id, const uint32_t* pixels, int width, int height)
{
    std::unique_ptr<Icon> icon(new Icon);
    icon->id = id;
    // width is widened to size_t before multiplying, so the pixel count is not computed in int;
    // registering an id again replaces the earlier record.
    icon->pixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
    icon->width = width;
    icon->height = height;
    S().icons[id] = std::move(icon);
}

void RegisterBitmapResource(UINT id, const void* data, size_t size)
{
    std::unique_ptr<Resource> resource(new Resource);
    resource->type = static_cast<UINT>(reinterpret_cast<uintptr_t>(RT_BITMAP));
    resource->id = id;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // Null data leaves the record empty, so LockResource returns null for it while SizeofResource
    // reports 0.
    if (bytes) resource->data.assign(bytes, bytes + size);
    S().resources[std::make_pair(resource->type, id)] = std::move(resource);
}

void ResetWindows()
{
    // Forgets windows without sending them WM_DESTROY and without closing the backend window;
    // classes, icons, resources, the cursor, its counter and clip rectangle, and the double-click
    // state are kept.
    State& s = S();
    s.windows.clear();
    s.queue.clear();
    s.messageKeys = KeySnapshot();
    s.shown = s.focus = s.foreground = nullptr;
    memset(s.keys, 0, sizeof s.keys);
    memset(s.toggled, 0, sizeof s.toggled);
    memset(s.scanCodes, 0, sizeof s.scanCodes);
    s.clipped = false;
    s.comCount = 0;
    s.boxes.clear();
}

const char* LastMessageBox()
{
    // The pointer stays valid only until boxes next changes.
    return S().boxes.empty() ? "" : S().boxes.back().c_str();
}

int MessageBoxCount()
{
    return static_cast<int>(S().boxes.size());
}

int WindowCount()
{
    return static_cast<int>(S().windows.size());
}

bool IsScanCodeDown(int scanCode)
{
    return S().scanCodes[scanCode & 0xFF];
}
}  // namespace platform

// ---------------------------------------------------------------- windows
BOOL RegisterClassA(const WNDCLASSA* windowClass)
{
    // Only the name and the procedure are kept; registering a name again changes the procedure for
    // windows created later.
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) return FALSE;
    S().classes[Lower(windowClass->lpszClassName)] = windowClass->lpfnWndProc;
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                     HWND parent, HMENU menu, HINSTANCE, LPVOID parameter)
{
    // Class atoms passed as integer values are not looked up, so the window is not created.
    if (!className || IS_INTRESOURCE(className)) return nullptr;
    auto found = S().classes.find(Lower(className));
    if (found == S().classes.end()) return nullptr;
    std::unique_ptr<Window> w(new Window);
    w->handle = reinterpret_cast<HWND>(S().nextHandle);
    S().nextHandle += 4;
    w->procedure = found->second;
    w->style = style;
    w->exStyle = exStyle;
    w->title = title ? title : "";
    w->menu = menu;
    w->parent = parent;
    // The default place of a new top-level window.
    if (x == CW_USEDEFAULT) x = y = 26;
    if (width == CW_USEDEFAULT) {
        width = kDesktopWidth * 3 / 4;
        height = kDesktopHeight * 3 / 4;
    }
    SetRect(&w->rect, x, y, x + width, y + height);
    HWND handle = w->handle;
    // The record is stored before WM_NCCREATE so the procedure can already call the API on its
    // handle during creation.
    S().windows[reinterpret_cast<uintptr_t>(handle)] = std::move(w);

    CREATESTRUCTA create;
    memset(&create, 0, sizeof create);
    create.lpCreateParams = parameter;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.x = x;
    create.y = y;
    create.cx = width;
    create.cy = height;
    create.style = static_cast<LONG>(style);
    create.lpszName = title;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    // WM_NCCREATE returning 0 or WM_CREATE returning -1 destroys the window, sending it WM_DESTROY
    // and WM_NCDESTROY, and the caller gets null.
    if (!SendMessageA(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
        SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    // Looked up again because the procedure may have destroyed the window while handling creation.
    Window* made = Find(handle);
    if (made && (style & WS_VISIBLE)) {
        // WS_VISIBLE is cleared so ShowWindow sees a hidden window and runs the whole show path:
        // WM_SHOWWINDOW, the backend window, the icon and activation.
        made->style &= ~WS_VISIBLE;
        ShowWindow(handle, SW_SHOW);
    }
    return handle;
}

BOOL DestroyWindow(HWND handle)
{
    Window* w = Find(handle);
    if (!w || w->destroying) return FALSE;
    w->destroying = true;
    // Children go first.
    std::vector<HWND> children;
    // Children are gathered first because each recursive DestroyWindow erases from the map being
    // walked; each call finds direct children only, and the recursion reaches grandchildren.
    for (auto& entry : S().windows)
        if (entry.second->parent == handle) children.push_back(entry.second->handle);
    for (HWND child : children) DestroyWindow(child);
    if (S().focus == handle) S().focus = nullptr;
    if (S().foreground == handle) S().foreground = nullptr;
    // The record is erased only after WM_DESTROY and WM_NCDESTROY, so handlers can still query the
    // window.
    SendMessageA(handle, WM_DESTROY, 0, 0);
    SendMessageA(handle, WM_NCDESTROY, 0, 0);
    if (S().shown == handle) {
        S().shown = nullptr;
        platform::Backend::Get().CloseWindow();
    }
    S().windows.erase(reinterpret_cast<uintptr_t>(handle));
    return TRUE;
}

BOOL IsWindow(HWND handle)
{
    return Find(handle) != nullptr;
}

BOOL IsWindowVisible(HWND handle)
{
    Window* w = Find(handle);
    return w && w->visible;
}

BOOL ShowWindow(HWND handle, int command)
{
    Window* w = Find(handle);
    if (!w) return FALSE;
    bool was = w->visible;
    // Every command but SW_HIDE and SW_MINIMIZE shows; the return value is the visibility before
    // the call.
    bool show = command != SW_HIDE && command != SW_MINIMIZE;
    w->visible = show;
    if (show) w->style |= WS_VISIBLE;
    else w->style &= ~WS_VISIBLE;
    if (show && !was) {
        SendMessageA(handle, WM_SHOWWINDOW, TRUE, 0);
        // The WM_SHOWWINDOW handler may have destroyed the window, so the record is looked up
        // again.
        w = Find(handle);
        if (!w) return FALSE;
        w->invalid = true;
        if (TopLevel(*w)) {
            ShowOnBackend(*w);
            ApplyIcon(*w);
            Activate(handle, true);
        }
    } else if (!show && was) {
        // Hiding leaves the backend window, the focus and the foreground as they were.
        SendMessageA(handle, WM_SHOWWINDOW, FALSE, 0);
    }
    return was ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND handle)
{
    Window* w = Find(handle);
    if (!w) return FALSE;
    // WM_PAINT is sent directly, bypassing the queue, and only when something is owed.
    if (w->visible && w->invalid) SendMessageA(handle, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL SetWindowTextA(HWND handle, LPCSTR text)
{
    Window* w = Find(handle);
    if (!w) return FALSE;
    w->title = text ? text : "";
    if (S().shown == handle) platform::Backend::Get().SetTitle(w->title.c_str());
    return TRUE;
}

int GetWindowTextA(HWND handle, LPSTR text, int size)
{
    Window* w = Find(handle);
    if (!w || !text || size <= 0) return 0;
    // lstrcpynA keeps at most size-1 characters plus the terminator: title "Game" with size 3
    // gives "Ga" and returns 2.
    lstrcpynA(text, w->title.c_str(), size);
    return lstrlenA(text);
}

LONG GetWindowLongA(HWND handle, int index)
{
    Window* w = Find(handle);
    if (!w) return 0;
    // Only the style, extended style and user data are stored; any other index reads as 0.
    switch (index) {
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWL_USERDATA: return w->userData;
    default: return 0;
    }
}

LONG SetWindowLongA(HWND handle, int index, LONG value)
{
    Window* w = Find(handle);
    if (!w) return 0;
    // The old value is read before the change; changing a style neither recomputes the client
    // area's messages nor notifies the window.
    LONG previous = GetWindowLongA(handle, index);
    switch (index) {
    case GWL_STYLE: w->style = static_cast<DWORD>(value); break;
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); break;
    case GWL_USERDATA: w->userData = value; break;
    default: return 0;
    }
    return previous;
}

BOOL GetWindowRect(HWND handle, LPRECT rect)
{
    Window* w = Find(handle);
    if (!w || !rect) return FALSE;
    *rect = w->rect;
    return TRUE;
}

BOOL GetClientRect(HWND handle, LPRECT rect)
{
    Window* w = Find(handle);
    if (!w || !rect) return FALSE;
    // The client rectangle always starts at 0,0 and has the size ClientOnScreen derives from the
    // frame.
    RECT client = ClientOnScreen(*w);
    SetRect(rect, 0, 0, client.right - client.left, client.bottom - client.top);
    return TRUE;
}

BOOL ClientToScreen(HWND handle, LPPOINT point)
{
    Window* w = Find(handle);
    if (!w || !point) return FALSE;
    // The point is offset by the client's top-left taken from the window's own rect.
    RECT client = ClientOnScreen(*w);
    point->x += client.left;
    point->y += client.top;
    return TRUE;
}

BOOL ScreenToClient(HWND handle, LPPOINT point)
{
    Window* w = Find(handle);
    if (!w || !point) return FALSE;
    RECT client = ClientOnScreen(*w);
    point->x -= client.left;
    point->y -= client.top;
    return TRUE;
}

BOOL SetWindowPos(HWND handle, HWND, int x, int y, int width, int height, UINT flags)
{
    Window* w = Find(handle);
    if (!w) return FALSE;
    // The insert-after handle is ignored; SWP_NOMOVE keeps the old corner and SWP_NOSIZE the old
    // size, so NOMOVE with 800 by 600 on a frame at (26,26) gives (26,26)-(826,626).
    RECT before = w->rect;
    RECT clientBefore = ClientOnScreen(*w);
    if (flags & SWP_NOMOVE) {
        x = before.left;
        y = before.top;
    }
    if (flags & SWP_NOSIZE) {
        width = before.right - before.left;
        height = before.bottom - before.top;
    }
    SetRect(&w->rect, x, y, x + width, y + height);
    RECT client = ClientOnScreen(*w);
    int cw = client.right - client.left, ch = client.bottom - client.top;
    // The backend follows only the shown window, and not while full screen.
    if (S().shown == handle && !platform::Backend::Get().IsFullScreen()) platform::Backend::Get().SetWindowSize(cw, ch);
    // WM_MOVE carries the client's new top-left in screen coordinates and goes out only when it
    // changed.
    if (client.left != clientBefore.left || client.top != clientBefore.top)
        SendMessageA(handle, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
    // The WM_MOVE handler may have destroyed the window.
    w = Find(handle);
    // A changed client size marks the window for repainting and sends WM_SIZE with the new client
    // width and height.
    if (w && (cw != clientBefore.right - clientBefore.left || ch != clientBefore.bottom - clientBefore.top)) {
        w->invalid = true;
        SendMessageA(handle, WM_SIZE, 0, MAKELPARAM(cw, ch));
    }
    if (flags & SWP_SHOWWINDOW) ShowWindow(handle, SW_SHOW);
    return TRUE;
}

BOOL MoveWindow(HWND handle, int x, int y, int width, int height, BOOL repaint)
{
    // SWP_NOZORDER carries no meaning here; only the position and size are set.
    if (!SetWindowPos(handle, nullptr, x, y, width, height, SWP_NOZORDER)) return FALSE;
    if (repaint) InvalidateRect(handle, nullptr, TRUE);
    return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!rect) return FALSE;
    int border, caption;
    FrameSize(style, exStyle, border, caption);
    // The inverse of ClientOnScreen: a client of (0,0)-(640,480) with a thick frame and a caption
    // but no menu becomes (-4,-23)-(644,484), which gives back a 640 by 480 client once set as the
    // frame.
    rect->top -= caption + (menu ? kCaption : 0);
    InflateRect(rect, border, border);
    return TRUE;
}

BOOL InvalidateRect(HWND handle, const RECT*, BOOL)
{
    // The rectangle and erase flag are ignored and the whole window is marked; a null handle marks
    // every window.
    if (!handle) {
        for (auto& entry : S().windows) entry.second->invalid = true;
        return TRUE;
    }
    Window* w = Find(handle);
    if (!w) return FALSE;
    w->invalid = true;
    return TRUE;
}

BOOL ValidateRect(HWND handle, const RECT*)
{
    Window* w = Find(handle);
    if (!w) return FALSE;
    w->invalid = false;
    return TRUE;
}

BOOL RedrawWindow(HWND handle, const RECT*, HRGN, UINT flags)
{
    // The desktop (null) has nothing of ours to draw.
    if (!handle || handle == GetDesktopWindow()) return TRUE;
    Window* w = Find(handle);
    if (!w) return FALSE;
    // RDW_VALIDATE is applied after the invalidate flags, so passing both leaves the window valid;
    // RDW_UPDATENOW sends WM_PAINT at once.
    if (flags & (RDW_INVALIDATE | RDW_INTERNALPAINT)) w->invalid = true;
    if (flags & RDW_VALIDATE) w->invalid = false;
    if ((flags & RDW_UPDATENOW) && w->visible && w->invalid) SendMessageA(handle, WM_PAINT, 0, 0);
    return TRUE;
}

HDC BeginPaint(HWND handle, LPPAINTSTRUCT paint)
{
    Window* w = Find(handle);
    if (!w || !paint) return nullptr;
    memset(paint, 0, sizeof *paint);
    // The paint rectangle is always the whole client area; invalid is cleared before the device
    // context is handed out, so the window is not offered another WM_PAINT.
    GetClientRect(handle, &paint->rcPaint);
    w->invalid = false;
    paint->hdc = GetDC(handle);
    return paint->hdc;
}

BOOL EndPaint(HWND handle, const PAINTSTRUCT* paint)
{
    if (paint && paint->hdc) ReleaseDC(handle, paint->hdc);
    return TRUE;
}

HMENU GetMenu(HWND handle)
{
    Window* w = Find(handle);
    return w ? w->menu : nullptr;
}

BOOL SetMenu(HWND handle, HMENU menu)
{
    Window* w = Find(handle);
    if (!w) return FALSE;
    w->menu = menu;
    return TRUE;
}

HWND GetDesktopWindow()
{
    // A fixed value below the first created handle 0x100, so no window ever gets it and Find
    // returns null for it.
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10));
}

HWND GetForegroundWindow()
{
    return S().foreground;
}

BOOL SetForegroundWindow(HWND handle)
{
    if (!Find(handle)) return FALSE;
    // Activating an already foreground window would send nothing anyway.
    if (S().foreground != handle) Activate(handle, true);
    return TRUE;
}

HWND GetActiveWindow()
{
    return S().foreground;
}

HWND GetFocus()
{
    return S().focus;
}

HWND SetFocus(HWND handle)
{
    HWND previous = S().focus;
    // A null handle clears the focus; an unknown one returns null and changes nothing.
    if (handle && !Find(handle)) return nullptr;
    SetFocusTo(handle);
    return previous;
}

int GetSystemMetrics(int index)
{
    // While full screen the screen is always reported as 640 by 480; any index not listed reads 0.
    bool fullScreen = platform::Backend::Get().IsFullScreen();
    switch (index) {
    case SM_CXSCREEN: return fullScreen ? 640 : kDesktopWidth;
    case SM_CYSCREEN: return fullScreen ? 480 : kDesktopHeight;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME: return kFixedFrame;
    case SM_CXFRAME:
    case SM_CYFRAME: return kThickFrame;
    case SM_CYCAPTION: return kCaption;
    default: return 0;
    }
}

BOOL SystemParametersInfoA(UINT action, UINT, LPVOID data, UINT)
{
    // Only SPI_GETWORKAREA is answered: windowed, the desktop less the task bar, 1024 by 738; full
    // screen, the whole 640 by 480.
    if (action != SPI_GETWORKAREA || !data) return FALSE;
    SetRect(static_cast<LPRECT>(data), 0, 0, GetSystemMetrics(SM_CXSCREEN),
            GetSystemMetrics(SM_CYSCREEN) - (platform::Backend::Get().IsFullScreen() ? 0 : kTaskBar));
    return TRUE;
}

// ---------------------------------------------------------------- the queue
BOOL PeekMessageA(LPMSG message, HWND window, UINT first, UINT last, UINT remove)
{
    if (!message) return FALSE;
    // Backend events are turned into messages before the queue is searched.
    platform::PumpBackendEvents();
    std::deque<Queued>& queue = S().queue;
    // The first matching message wins even if others precede it; PM_REMOVE also adopts its key
    // snapshot for GetKeyState, while a peek that leaves the message in place changes no key
    // state.
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!Matches(it->message, window, first, last)) continue;
        *message = it->message;
        if (remove & PM_REMOVE) {
            S().messageKeys = it->keys;
            queue.erase(it);
        }
        return TRUE;
    }
    // A paint is offered only when no queued message matches, and it is never removed, since
    // painting clears invalid.
    if (TakePaint(message) && Matches(*message, window, first, last)) return TRUE;
    // The whole queue is empty: one pass of a message loop is over.
    if (!window && first == 0 && last == 0) platform::Backend::Get().QueueDrained();
    return FALSE;
}

BOOL GetMessageA(LPMSG message, HWND window, UINT first, UINT last)
{
    if (!message) return -1;
    platform::Backend& backend = platform::Backend::Get();
    for (;;) {
        // WM_QUIT ends a message loop by returning FALSE; any other message returns TRUE.
        if (PeekMessageA(message, window, first, last, PM_REMOVE)) return message->message == WM_QUIT ? FALSE : TRUE;
        // Headless, nothing arrives while we wait.
        if (!backend.WaitEvent(100) && strcmp(backend.Name(), "headless") == 0) {
            memset(message, 0, sizeof *message);
            return -1;
        }
    }
}

BOOL TranslateMessage(const MSG* message)
{
    if (!message || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN)) return FALSE;
    int key = static_cast<int>(message->wParam & 0xFF);
    int character = 0;
    // Only Backspace, Tab, Enter, Escape and Ctrl with a letter make characters here, Ctrl+C (67)
    // giving 3; other text arrives as WM_CHAR from backend Text events. Ctrl is read from the
    // snapshot of the key message, not the live state.
    if (key == VK_BACK || key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE)
        character = key;
    else if (S().messageKeys.keys[VK_CONTROL] && key >= 'A' && key <= 'Z')
        character = key - 'A' + 1;
    if (character) {
        // The character message comes next, ahead of later input, with the
        // key state of its key message.
        Queued queued;
        queued.message = *message;
        queued.message.message = message->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
        queued.message.wParam = static_cast<WPARAM>(character);
        queued.keys = S().messageKeys;
        // Pushed to the front so it is the very next message, ahead of anything posted later; TRUE
        // is returned for every key-down, even one that made no character.
        S().queue.push_front(queued);
    }
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* message)
{
    if (!message) return 0;
    Window* w = Find(message->hwnd);
    // Messages posted to no window, such as WM_QUIT, and messages for destroyed windows return 0
    // without a call.
    if (!w || !w->procedure) return 0;
    return w->procedure(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null window is allowed and queues a message for no window; a handle that is not a live
    // window is refused.
    if (window && !Find(window)) return FALSE;
    Post(window, message, wParam, lParam);
    return TRUE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Calls the procedure directly and synchronously, without the queue; unknown windows get 0.
    Window* w = Find(window);
    if (!w || !w->procedure) return 0;
    return w->procedure(window, message, wParam, lParam);
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = Find(window);
    switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are masked off before comparing with SC_CLOSE.
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // The default paint only validates the window through BeginPaint; returning 1 for
        // WM_ERASEBKGND reports the background as erased.
        if (BeginPaint(window, &paint)) EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SETICON: {
        if (!w) return 0;
        // Any wParam other than ICON_BIG means the small icon; the previous icon is returned and
        // the new one reaches the backend at once if the window is the shown one.
        int which = wParam == ICON_BIG ? ICON_BIG : ICON_SMALL;
        HICON previous = w->icons[which];
        w->icons[which] = reinterpret_cast<HICON>(lParam);
        ApplyIcon(*w);
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON:
        if (!w) return 0;
        return reinterpret_cast<LRESULT>(w->icons[wParam == ICON_BIG ? ICON_BIG : ICON_SMALL]);
    case WM_SETCURSOR:
        // Over the client area the arrow comes back.
        if (LOWORD(lParam) == HTCLIENT) SetCursor(LoadCursorA(nullptr, nullptr));
        return 0;
    default: return 0;
    }
}

void PostQuitMessage(int exitCode)
{
    // Posted to no window, so a PeekMessageA or GetMessageA filtered on a window never receives
    // it.
    Post(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

BOOL WaitMessage()
{
    // Returns TRUE in every case, waiting up to 100 ms for a backend event only when no message is
    // queued; a pending paint does not end the wait early.
    platform::PumpBackendEvents();
    if (!S().queue.empty()) return TRUE;
    platform::Backend::Get().WaitEvent(100);
    return TRUE;
}

// ---------------------------------------------------------------- keyboard and cursor
// As of the message last taken from the queue: a press and release pumped
// together still show the key down to the press's messages.
SHORT GetKeyState(int virtualKey)
{
    int key = virtualKey & 0xFF;
    const KeySnapshot& seen = S().messageKeys;
    // Windows answers a held key with every high bit set (0xFF80): callers
    // test 0x8000 or 0x80.
    SHORT state = seen.keys[key] ? static_cast<SHORT>(0xFF80) : 0;
    // Caps Lock toggled but not held gives 1; held and toggled gives 0xFF81.
    if (seen.toggled[key]) state |= 1;
    return state;
}

// Also the limit MouseMessage uses between the two presses of a double click.
UINT GetDoubleClickTime() { return 500; }

UINT GetCaretBlinkTime() { return 530; }

SHORT GetAsyncKeyState(int virtualKey)
{
    // The live state, not a message's snapshot; only the high bit is ever set, never the toggle
    // bit.
    return S().keys[virtualKey & 0xFF] ? static_cast<SHORT>(0x8000) : 0;
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point) return FALSE;
    *point = S().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    POINT p = {x, y};
    if (S().clipped) {
        // The clip's right and bottom are exclusive: with a clip of (0,0)-(640,480),
        // SetCursorPos(700,-5) puts the cursor at (639,0). No mouse message is posted.
        p.x = std::max(S().clip.left, std::min(p.x, S().clip.right - 1));
        p.y = std::max(S().clip.top, std::min(p.y, S().clip.bottom - 1));
    }
    S().cursor = p;
    return TRUE;
}

void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD, ULONG_PTR)
{
    State& s = S();
    if (flags & MOUSEEVENTF_MOVE)
        SetCursorPos(s.cursor.x + static_cast<LONG>(dx), s.cursor.y + static_cast<LONG>(dy));
    HWND window = s.shown;
    Window* w = window ? Find(window) : nullptr;
    if (!w) return;
    RECT client = ClientOnScreen(*w);
    // Messages use client coordinates of the shown window; with no shown window only the cursor
    // moves.
    LPARAM at = MAKELPARAM(s.cursor.x - client.left, s.cursor.y - client.top);
    if (flags & MOUSEEVENTF_MOVE) Post(window, WM_MOUSEMOVE, MouseKeys(), at);
    static const struct {
        DWORD flag;
        int key;
        UINT message;
        bool down;
    } buttons[] = {
        {MOUSEEVENTF_LEFTDOWN, VK_LBUTTON, WM_LBUTTONDOWN, true},
        {MOUSEEVENTF_LEFTUP, VK_LBUTTON, WM_LBUTTONUP, false},
        {MOUSEEVENTF_RIGHTDOWN, VK_RBUTTON, WM_RBUTTONDOWN, true},
        {MOUSEEVENTF_RIGHTUP, VK_RBUTTON, WM_RBUTTONUP, false},
        {MOUSEEVENTF_MIDDLEDOWN, VK_MBUTTON, WM_MBUTTONDOWN, true},
        {MOUSEEVENTF_MIDDLEUP, VK_MBUTTON, WM_MBUTTONUP, false},
    };
    // The move is posted first, then buttons in table order, so a down and an up in one call
    // arrive as down then up; no double click is detected on this path.
    for (const auto& button : buttons) {
        if (!(flags & button.flag)) continue;
        s.keys[button.key] = button.down;
        Post(window, button.message, MouseKeys(), at);
    }
}

namespace {
// The system cursor shows while it has a shape and its display count is not
// below 0; the backend hides its own pointer otherwise.
void ApplyCursor()
{
    const State& s = S();
    // Both a null shape and a negative count hide the pointer.
    platform::Backend::Get().ShowSystemCursor(s.cursorShape != nullptr && s.cursorCount >= 0);
}
}  // namespace

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR previous = S().cursorShape;
    S().cursorShape = cursor;
    // The backend is touched only when the shape actually changes.
    if (previous != cursor) ApplyCursor();
    return previous;
}

int ShowCursor(BOOL show)
{
    // Counts from 0: each FALSE lowers it and each TRUE raises it, and the pointer shows again
    // once it is back at 0; the new count is returned.
    S().cursorCount += show ? 1 : -1;
    ApplyCursor();
    return S().cursorCount;
}

BOOL ClipCursor(const RECT* rect)
{
    State& s = S();
    s.clipped = rect != nullptr;
    if (rect) s.clip = *rect;
    // The backend is only told on or off; the rectangle itself is used by SetCursorPos, and a null
    // rectangle releases the clip but keeps the old one stored.
    platform::Backend::Get().ConfineMouse(s.clipped);
    return TRUE;
}

BOOL GetClipCursor(LPRECT rect)
{
    if (!rect) return FALSE;
    // Unclipped, the whole screen from GetSystemMetrics is reported.
    if (S().clipped)
        *rect = S().clip;
    else
        SetRect(rect, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return TRUE;
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR)
{
    // Every name returns the address of this one static, so all cursors are the same non-null
    // arrow.
    static int arrow;
    return reinterpret_cast<HCURSOR>(&arrow);
}

// ---------------------------------------------------------------- icons
HICON LoadIconA(HINSTANCE, LPCSTR name)
{
    // Only integer ids are looked up, among the icons registered by RegisterIconResource; a string
    // name gives null.
    if (!IS_INTRESOURCE(name)) return nullptr;
    auto it = S().icons.find(static_cast<UINT>(reinterpret_cast<uintptr_t>(name)));
    return it == S().icons.end() ? nullptr : reinterpret_cast<HICON>(it->second.get());
}

// ---------------------------------------------------------------- resource data
// Resource types named by text ("WAVE") get numbers past the 16-bit ones.
static UINT NamedResourceType(LPCSTR type, bool add)
{
    // Names are matched case-insensitively by uppercasing; numbers start at 0x10000, above every
    // 16-bit integer type, in order of first registration: the first name gets 0x10000, the next
    // 0x10001. With add false an unknown name gives 0, which FindResourceA reads as not found.
    static std::map<std::string, UINT> types;
    std::string key(type);
    for (char& c : key) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    auto it = types.find(key);
    if (it != types.end()) return it->second;
    if (!add) return 0;
    const UINT number = 0x10000 + static_cast<UINT>(types.size());
    types[key] = number;
    return number;
}

namespace platform {
void RegisterNamedResource(const char* type, UINT id, const void* data, size_t size)
{
    std::unique_ptr<Resource> resource(new Resource);
    // Registering the same type and id again replaces the earlier record.
    resource->type = NamedResourceType(type, true);
    resource->id = id;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (bytes) resource->data.assign(bytes, bytes + size);
    S().resources[std::make_pair(resource->type, id)] = std::move(resource);
}
}  // namespace platform

HRSRC FindResourceA(HMODULE, LPCSTR name, LPCSTR type)
{
    // Names must be integer ids; the type may be an integer or a text name registered through
    // RegisterNamedResource.
    if (!name || !type || !IS_INTRESOURCE(name)) return nullptr;
    const UINT typeKey =
        IS_INTRESOURCE(type) ? static_cast<UINT>(reinterpret_cast<uintptr_t>(type)) : NamedResourceType(type, false);
    if (typeKey == 0) return nullptr;
    auto key = std::make_pair(typeKey, static_cast<UINT>(reinterpret_cast<uintptr_t>(name)));
    auto it = S().resources.find(key);
    return it == S().resources.end() ? nullptr : reinterpret_cast<HRSRC>(it->second.get());
}

// The data handle is the record itself; it lives as long as the program.
HGLOBAL LoadResource(HMODULE, HRSRC resource)
{
    return reinterpret_cast<HGLOBAL>(resource);
}

LPVOID LockResource(HGLOBAL data)
{
    Resource* resource = static_cast<Resource*>(data);
    // A record with no bytes yields null rather than a pointer to empty storage.
    if (!resource || resource->data.empty()) return nullptr;
    return resource->data.data();
}

DWORD SizeofResource(HMODULE, HRSRC resource)
{
    // The size comes from the record behind the handle; a null handle gives 0.
    const Resource* record = reinterpret_cast<const Resource*>(resource);
    return record ? static_cast<DWORD>(record->data.size()) : 0;
}

HINSTANCE GetModuleHandleA(LPCSTR)
{
    // Any module name yields the address of this one static.
    static int module;
    return reinterpret_cast<HINSTANCE>(&module);
}

// ---------------------------------------------------------------- message boxes
int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type)
{
    const char* title = caption ? caption : "Error";
    // Every box is recorded for LastMessageBox and MessageBoxCount, with "Error" standing in for a
    // missing caption.
    S().boxes.push_back(std::string(title) + ": " + (text ? text : ""));
    platform::Backend::Get().ShowMessageBox(title, text ? text : "");
    // The answer never depends on the user: IDYES when the low four bits of type select MB_YESNO,
    // IDOK for everything else.
    return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
}

// ---------------------------------------------------------------- COM
HRESULT CoInitialize(LPVOID)
{
    // The "nocom" environment switch makes every call fail; otherwise the first call returns S_OK,
    // later ones S_FALSE, and each success adds to the count.
    if (platform::Environment::Forced("nocom")) return E_UNEXPECTED;
    return S().comCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    // The count never goes below 0, so extra calls do nothing.
    if (S().comCount > 0) --S().comCount;
}

HRESULT CoCreateInstance(const GUID& classId, IUnknown* outer, DWORD, const GUID& iid, LPVOID* object)
{
    // The result is nulled first so every failure below leaves it null; CoInitialize must have
    // succeeded at least once.
    if (!object) return E_POINTER;
    *object = nullptr;
    if (S().comCount == 0) return CO_E_NOTINITIALIZED;
    // Both DirectDraw classes go to DirectDrawCreateEx with a null driver GUID, the sound class to
    // DirectSoundObject; any other class is reported as not registered.
    if (IsEqualGUID(classId, CLSID_DirectDraw) || IsEqualGUID(classId, CLSID_DirectDraw7))
        return DirectDrawCreateEx(nullptr, object, iid, outer);
    if (IsEqualGUID(classId, CLSID_DirectSound)) return platform::DirectSoundObject::CreateInstance(iid, object, outer);
    return REGDB_E_CLASSNOTREG;
}
