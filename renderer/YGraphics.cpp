/*
 * Runs a DirectDraw display made of a primary surface, a back surface, their clippers and a 3D
 * renderer that is created only after both surfaces exist. StartDisplay first releases every
 * dependent surface and its own, then builds either a windowed set (a separate back surface
 * blitted into the client area) or a full-screen flip chain. Two client lists and one attached
 * object share the display: YResource clients release, recreate and restore their surfaces, and
 * YSurfaceDC contexts release and rebuild theirs. RunFrame checks the cooperative level each
 * frame, restores surfaces after a loss, draws the interface, cursor and debug text into the back
 * surface, then presents it. Screenshots copy the primary into numbered bitmap files.
 */
#include "renderer/YGraphics.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/YGameObjects.h"
#include "foundation/SaveDCBitmap.h"
#include "foundation/YCatalog.h"
#include "foundation/YConfigData.h"
#include "foundation/YGraphicsData.h"
#include "foundation/YResource.h"
#include "graphics2d/YDXClipper.h"
#include "graphics2d/YDXDrawDrivers.h"
#include "graphics2d/YDXSurface.h"
#include "graphics2d/YFont.h"
#include "graphics2d/YSurfaceDC.h"
#include "graphics2d/YSprite.h"
#include "gui/YInterfaceMgr.h"
#include "input/YInputObj.h"
#include "platform/WritableFile.h"
#include "renderer/YD3D6Parser.h"
#include "sound/YSound.h"

IMPLEMENT_DYNAMIC(YGraphics, YDXDraw)

namespace {
const char* const kNoDirectDraw7 =
    "DirectDraw 7 isn't installed\nPlease Re-install Vantorra 4\nPress OK to Terminate this application.";
// The resource type asked of the catalog when SetFont loads the interface font.
const int kFontType = 17;
// The interface font's colour: its caches are keyed on the colour its glyph pictures are drawn on.
const COLORREF kFontColour = 0x00FF00FF;
// The sound buffer list of the debug overlay: 8-point Times New Roman from
// (15, 21), 12 pixels a line, columns ending 20 pixels above the bottom.
const int kSoundListLeft = 15;
const int kSoundListTop = 21;
const int kSoundListPoints = 8;
const int kSoundListLine = 12;
const int kSoundListFoot = 20;
// Horizontal pixels between one sound-list column and the next, added after the widest line of the
// column.
const int kSoundListGap = 10;
// Size of the text buffer that ListBuffers fills; DrawSoundList stops at the first nul byte in it.
const int kSoundListBytes = 16384;

// File-scope descriptors that are zeroed and refilled on each successful start before the renderer
// is given their addresses.
YDisplayDescriptor g_display;
YDeviceDescriptor g_device;

// The attached object as a resource: it is told about display changes.
YResource* AsResource(CObject* object)
{
    return dynamic_cast<YResource*>(object);
}

// CFileFind matches folders as well as files, so this serves both the screenshot folder check and
// the free-name search.
bool FileExists(const char* path)
{
    CFileFind find;
    bool found = find.FindFile(path) != FALSE;
    find.Close();
    return found;
}
}  // namespace

// Starts windowed, not started, at 640x480; a modeArgument of 1 is the value StartDisplay sets for
// windowed mode.
YGraphics::YGraphics()
    : m_started(0), m_fullScreen(0), m_modeArgument(1), m_hasDriver(0), m_primary(nullptr), m_back(nullptr),
      m_primaryClipper(nullptr), m_backClipper(nullptr), m_font(nullptr), m_attached(nullptr), m_cursorShown(1),
      m_width(640), m_height(480), m_lost(0), m_lastAppCursor(0)
{
    SetRectEmpty(&m_blitRect);
    SetRect(&m_modeRect, 0, 0, 640, 480);
    memset(&m_driver, 0, sizeof m_driver);
}

// Surfaces go first, while the font and attached object still exist to release theirs; SetFont("")
// then hands the font back to the catalog.
YGraphics::~YGraphics()
{
    ReleaseSurfaces();
    m_displayClients.RemoveAll();
    m_surfaceContexts.RemoveAll();
    delete m_attached;
    m_attached = nullptr;
    delete m_frameDC;
    m_frameDC = nullptr;
    SetFont("");
}

// Probes for the IDirectDraw7 interface through COM and releases it at once; on failure the user
// is told and 0 is returned.
int YGraphics::CheckDirectDraw7()
{
    void* object = nullptr;
    HRESULT result = CoCreateInstance(CLSID_DirectDraw, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectDraw7, &object);
    if (FAILED(result) || !object) {
        YGameObjects::Instance()->MessageBox(kNoDirectDraw7, nullptr, MB_OK);
        return 0;
    }
    static_cast<IUnknown*>(object)->Release();
    return 1;
}

// Forgets the surface and clipper pointers without deleting them and returns the size and mode
// rectangle to 640x480.
void YGraphics::ResetState()
{
    m_primary = m_back = nullptr;
    m_primaryClipper = m_backClipper = nullptr;
    m_width = 640;
    m_height = 480;
    SetRect(&m_modeRect, 0, 0, m_width, m_height);
}

// The GUID is copied: the driver list it came from may be rebuilt.
void YGraphics::SetDriver(const GUID* guid)
{
    m_hasDriver = guid ? 1 : 0;
    if (guid) m_driver = *guid;
    else memset(&m_driver, 0, sizeof m_driver);
}

// Tears down in dependency order: the attached object, the font and the engine renderer first,
// then clippers before the surfaces they are set on, and the back surface before the primary. Only
// a windowed display returns to normal cooperative level. Leaves m_started at 0 and returns the
// Cleanup result.
int YGraphics::ReleaseSurfaces()
{
    if (YResource* attached = AsResource(m_attached)) attached->ReleaseSurfaces();
    if (m_font) m_font->ReleaseSurfaces();
    YGameObjects::Instance()->DestroyRenderer();
    delete m_primaryClipper;
    delete m_backClipper;
    m_primaryClipper = m_backClipper = nullptr;
    delete m_back;
    m_back = nullptr;
    delete m_primary;
    m_primary = nullptr;
    if (m_directDraw && !m_fullScreen) m_directDraw->SetCooperativeLevel(YGameObjects::Instance()->m_hWnd, DDSCL_NORMAL);
    int result = Cleanup();
    m_started = 0;
    return result;
}

// Returns 0 so failure paths can release everything and yield their result in one expression.
int YGraphics::FailStart()
{
    ReleaseSurfaces();
    return 0;
}

// Null and already-listed contexts are ignored, so a context is never listed twice.
void YGraphics::AddClient(YSurfaceDC* context)
{
    if (context && !m_surfaceContexts.Find(context)) m_surfaceContexts.AddTail(context);
}

void YGraphics::RemoveClient(YSurfaceDC* context)
{
    POSITION at = context ? m_surfaceContexts.Find(context) : nullptr;
    if (at) m_surfaceContexts.RemoveAt(at);
}

void YGraphics::AddDisplayClient(YResource* client)
{
    if (client && !m_displayClients.Find(client)) m_displayClients.AddTail(client);
}

void YGraphics::RemoveDisplayClient(YResource* client)
{
    POSITION at = client ? m_displayClients.Find(client) : nullptr;
    if (at) m_displayClients.RemoveAt(at);
}

// Display clients release first, then surface contexts; the attached object is not visited here.
void YGraphics::ReleaseClients()
{
    for (POSITION at = m_displayClients.GetHeadPosition(); at;) {
        YResource* client = AsResource(m_displayClients.GetNext(at));
        if (client) client->ReleaseSurfaces();
    }
    for (POSITION at = m_surfaceContexts.GetHeadPosition(); at;) {
        YSurfaceDC* context = m_surfaceContexts.GetNext(at);
        // A context on the back surface deletes it: it must not go twice.
        if (context->GetSurface() && context->GetSurface() == m_back) m_back = nullptr;
        context->ReleaseSurface();
    }
}

// The reverse of ReleaseClients, plus the attached object last; StartDisplay calls it only after a
// successful start.
void YGraphics::RebuildClients()
{
    for (POSITION at = m_displayClients.GetHeadPosition(); at;) {
        YResource* client = AsResource(m_displayClients.GetNext(at));
        if (client) client->CreateSurfaces(this);
    }
    for (POSITION at = m_surfaceContexts.GetHeadPosition(); at;) m_surfaceContexts.GetNext(at)->Rebuild(this);
    if (YResource* attached = AsResource(m_attached)) attached->CreateSurfaces(this);
}

// Returns 1 on a complete start and 0 otherwise; in both cases the renderer's textures are evicted
// and the interface manager is asked to restore its surfaces.
int YGraphics::StartDisplay()
{
    YGameObjects* engine = YGameObjects::Instance();
    SetRectEmpty(&m_blitRect);
    ReleaseClients();
    if (engine->m_interfaceMgr) engine->m_interfaceMgr->ReleaseSurfaces();
    ReleaseSurfaces();

    if (!m_fullScreen) {
        HDC screen = GetDC(nullptr);
        int bits = GetDeviceCaps(screen, BITSPIXEL);
        ReleaseDC(nullptr, screen);
        // A desktop below 15 bits per pixel cannot hold the windowed set, so an 8-bit desktop
        // forces full screen.
        if (bits < 15) m_fullScreen = 1;
    }
    m_modeArgument = m_fullScreen ? 16 : 1;
    engine->SetWindowStyle(m_fullScreen);

    int result = 0;
    GUID primaryDriver;
    memset(&primaryDriver, 0, sizeof primaryDriver);
    // The chosen driver is tried first; if none is set or its Create fails, Create is retried with
    // an all-zero GUID.
    bool created = (m_hasDriver && Create(m_driver)) || Create(primaryDriver);
    HWND window = engine->m_hWnd;
    if (created) {
        result = 1;
        m_primary = new YDXSurface("Primary");
        m_back = new YDXSurface("Back");
        if (!m_fullScreen) {
            // A failed step clears result but the window is still resized and the origin set, so
            // m_blitRect always follows the window.
            if (!SetMode(0, window)) result = 0;
            engine->ResizeWindow(m_width, m_height);
            if (result && !m_primary->CreatePrimarySurface(this, 1, 0)) result = 0;
            POINT origin = {0, 0};
            ClientToScreen(window, &origin);
            SetOrigin(origin.x, origin.y);
            RECT client = {0, 0, m_width, m_height};
            // Without a window the back surface falls back to m_width by m_height.
            if (window) GetClientRect(window, &client);
            if (result && !m_back->CreateSurface(this, client.right, client.bottom, DDSCAPS_3DDEVICE, nullptr, 1,
                                                 nullptr))
                result = 0;
            if (result) {
                m_primaryClipper = new YDXClipper;
                m_primaryClipper->CreateClipper(this);
                m_primaryClipper->SetHwnd(window);
                m_primary->SetClipper(m_primaryClipper);
                m_backClipper = new YDXClipper;
                m_backClipper->CreateClipper(this);
                RECT backRect = {0, 0, client.right, client.bottom};
                // The back clip list is the whole back surface, while the primary is clipped to
                // the window.
                m_backClipper->SetClipList(m_back, &backRect, 1);
                m_back->SetClipper(m_backClipper);
            }
        } else {
            // Bit depth comes from the configuration when present, otherwise 16.
            int depth = engine->m_configData && engine->m_configData->m_graphics
                            ? engine->m_configData->m_graphics->m_bitDepth
                            : 16;
            if (!SetMode(1, window)) result = 0;
            // Only a 32-bit request falls back to 16 bits; a failed 16- or 24-bit request ends the
            // start.
            if (result && !SetDisplayMode(m_width, m_height, depth, 0, 0) &&
                !(depth == 32 && SetDisplayMode(m_width, m_height, 16, 0, 0)))
                result = 0;
            if (result) engine->ResizeWindow(m_width, m_height);
            // A flip chain is made on the primary and m_back is bound to its attached buffer
            // rather than created on its own.
            if (result && (!m_primary->CreatePrimarySurface(this, 2, DDSCAPS_3DDEVICE) ||
                           !m_primary->GetBackBuffer(m_back)))
                result = 0;
            if (result) {
                ClearSurfaces(1);
                m_backClipper = new YDXClipper;
                m_backClipper->CreateClipper(this);
                RECT backRect = {0, 0, m_width, m_height};
                m_backClipper->SetClipList(m_back, &backRect, 1);
                m_back->SetClipper(m_backClipper);
            }
        }
        // FailStart frees everything made so far and leaves m_started at 0.
        if (!result) {
            FailStart();
        } else {
            m_started = 1;
            YD3D6Parser* renderer = new YD3D6Parser;
            renderer->SetWorldScale(16.0f);
            engine->SetRenderer(renderer);
            // Zeroing first leaves every descriptor field not set below at zero.
            memset(&g_display, 0, sizeof g_display);
            g_display.catalog = engine->m_catalog;
            g_display.word1 = 20;
            g_display.filter = engine->m_configData && engine->m_configData->m_graphics
                                   ? engine->m_configData->m_graphics->m_filter
                                   : 0;
            if (!renderer->AttachDisplay(&g_display)) {
                // FailStart both returns 0 and clears m_started, so clients are not rebuilt below.
                result = FailStart();
            } else {
                memset(&g_device, 0, sizeof g_device);
                g_device.size = 44;
                g_device.graphics = this;
                g_device.primary = m_primary->GetSurface();
                g_device.back = m_back->GetSurface();
                g_device.device = YDXDrawDrivers::GetSelectedDeviceDesc();
                g_device.word7 = 16;
                if (!renderer->CreateDevice(&g_device)) result = FailStart();
            }
        }
    }
    if (m_started) RebuildClients();
    if (engine->m_renderer) engine->m_renderer->EvictTextures();
    if (engine->m_interfaceMgr) engine->m_interfaceMgr->RestoreSurfaces(this);
    return result;
}

// The back surface is skipped when it is the same object as the primary, so nothing is cleared
// twice.
void YGraphics::ClearSurfaces(int clearBack)
{
    if (m_primary) m_primary->Clear(nullptr, 0);
    if (clearBack && m_back && m_back != m_primary) m_back->Clear(nullptr, 0);
}

// Records the client area in screen coordinates; an origin of (100, 50) at 640x480 gives (100,
// 50)-(740, 530).
void YGraphics::SetOrigin(int x, int y)
{
    SetRect(&m_blitRect, x, y, x + m_width, y + m_height);
}

// The caller owns the returned object; the one set here is deleted by the destructor.
CObject* YGraphics::ExchangeAttached(CObject* object)
{
    CObject* previous = m_attached;
    m_attached = object;
    return previous;
}

// The old font is always unlisted and handed back first, so a null or empty name leaves no font,
// which is how the destructor releases it.
void YGraphics::SetFont(const char* name)
{
    YGameObjects* engine = YGameObjects::Instance();
    RemoveDisplayClient(m_font);
    if (m_font && engine->m_catalog) engine->m_catalog->ReleaseResource(m_font);
    m_font = nullptr;
    if (!name || !*name || !engine->m_catalog) return;
    // A started display makes the glyph surface at once.
    const DWORD_PTR display = m_started ? reinterpret_cast<DWORD_PTR>(static_cast<YDXDraw*>(this)) : 0;
    m_font = engine->m_catalog->GetResource(kFontType, CString("Font"), CString(name), display);
    if (!m_font) return;
    YFont* font = dynamic_cast<YFont*>(m_font);
    if (font) font->SetTransparentColor(kFontColour);
    // A font already cached without its glyph surface gets one now if the display is running.
    if (font && !font->GetGlyphSurface() && m_started) m_font->CreateSurfaces(this);
    AddDisplayClient(m_font);
}

// Returns 0 only when the display is lost for this frame; a display that is not started counts as
// success.
int YGraphics::RunFrame()
{
    if (!m_started || !m_directDraw) return 1;
    YGameObjects* engine = YGameObjects::Instance();
    HRESULT level = m_directDraw->TestCooperativeLevel();
    if (!m_fullScreen) {
        // Another application holds exclusive mode, so nothing is drawn until it lets go.
        if (level == DDERR_EXCLUSIVEMODEALREADYSET) {
            m_lost = 1;
            return 0;
        }
        // The desktop mode changed under the window, so the whole display is rebuilt.
        if (level == DDERR_WRONGMODE) StartDisplay();
        m_lost = 0;
    } else {
        if (level == DDERR_NOEXCLUSIVEMODE) {
            m_lost = 1;
            // Blocks until a message arrives instead of spinning while full screen is lost.
            WaitMessage();
            return 0;
        }
        if (level == DDERR_WRONGMODE) StartDisplay();
        // After a loss every surface holder is restored in turn and textures are evicted before
        // drawing resumes.
        if (m_lost) {
            m_directDraw->RestoreAllSurfaces();
            if (YResource* attached = AsResource(m_attached)) attached->Restore(this);
            for (POSITION at = m_displayClients.GetHeadPosition(); at;) {
                YResource* client = AsResource(m_displayClients.GetNext(at));
                if (client) client->Restore(this);
            }
            if (engine->m_interfaceMgr) engine->m_interfaceMgr->RestoreSurfaces(this);
            if (engine->m_renderer) engine->m_renderer->EvictTextures();
            m_lost = 0;
        }
    }
    // StartDisplay above may have failed, so the surfaces are checked again.
    if (!m_started || !m_back || !m_primary) return 1;

    if (engine->m_interfaceMgr) {
        // The frame context is made once and reused, and detached after drawing so it holds no
        // back surface between frames.
        if (!m_frameDC) m_frameDC = new YSurfaceDC;
        m_frameDC->SetSurface(m_back);
        engine->m_interfaceMgr->Draw(m_frameDC);
        m_frameDC->SetSurface(nullptr);
    }
    DrawCursor();
    DrawOverlays();

    // Input is toggled only when the application cursor flag changes, not every frame.
    if (!m_fullScreen && engine->m_appCursor != m_lastAppCursor) {
        m_lastAppCursor = engine->m_appCursor;
        engine->EnableInput(m_lastAppCursor ? 0 : 1);
    }
    if (!m_fullScreen) {
        // Our primary surface is the window's client area.
        RECT target = {0, 0, m_width, m_height};
        // The primary's clipper is bound to the window, so this full-size blit lands inside the
        // client area.
        m_primary->Blt(m_back, &target, nullptr, 0, 0, 0);
    } else {
        m_primary->Flip();
    }
    return 1;
}

// Draws only when the mouse lies in the client rectangle grown by 2 pixels; at 640x480, x from -2
// to 641 passes, since PtInRect excludes the right edge.
void YGraphics::DrawCursor()
{
    YGameObjects* engine = YGameObjects::Instance();
    YSprite* cursor = dynamic_cast<YSprite*>(m_attached);
    if (!cursor || !m_back) return;
    // The cursor is hidden while the input is captured for play.
    if (engine->m_input && (engine->m_input->m_captured || engine->m_input->m_mouseAcquired)) return;
    POINT mouse;
    GetCursorPos(&mouse);
    RECT client = {0, 0, m_width, m_height};
    if (engine->m_hWnd) {
        ScreenToClient(engine->m_hWnd, &mouse);
        GetClientRect(engine->m_hWnd, &client);
    }
    InflateRect(&client, 2, 2);
    if (!PtInRect(&client, mouse)) return;
    cursor->DrawAt(m_back, mouse.x, mouse.y);
}

void YGraphics::DrawOverlays()
{
    YGameObjects* engine = YGameObjects::Instance();
    const bool sounds = engine->m_showSoundInfo && engine->m_sound;
    // Returns before locking the back surface when no overlay is wanted.
    if (!engine->m_appFps && !engine->m_appInput && !sounds) return;
    HDC dc = nullptr;
    // One device context serves all overlay text and is released at the end.
    if (!m_back->GetDC(&dc)) return;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    char text[64];
    if (engine->m_appFps) {
        // One decimal place: 59.94 frames per second shows as 59.9.
        snprintf(text, sizeof text, "%2.1f", engine->m_fps);
        TextOutA(dc, 15, 15, text, lstrlenA(text));
    }
    if (sounds) DrawSoundList(dc, engine->m_sound);
    if (engine->m_appInput) {
        POINT mouse;
        GetCursorPos(&mouse);
        ScreenToClient(engine->m_hWnd, &mouse);
        snprintf(text, sizeof text, "Mx: %d My: %d", static_cast<int>(mouse.x), static_cast<int>(mouse.y));
        TextOutA(dc, 15, 30, text, lstrlenA(text));
    }
    m_back->ReleaseDC(dc);
}

// Splits the buffer into lines and stacks them in columns, starting a new column when the next
// line would pass the bottom limit. At a back height of 480 the limit is 460, lines sit at y = 21,
// 33, ... 441, so each column holds 36 lines.
void YGraphics::DrawSoundList(HDC dc, YSound* sound)
{
    std::vector<char> list(kSoundListBytes);
    if (!sound->ListBuffers(list.data(), kSoundListBytes)) return;
    // A negative height asks for character height in pixels: 8 points at 96 per inch is 10.67,
    // which MulDiv rounds to 11.
    HFONT font = CreateFontA(-MulDiv(kSoundListPoints, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0,
                             "Times New Roman");
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    const int bottom = static_cast<int>(m_back->GetHeight()) - kSoundListFoot;
    int x = kSoundListLeft, y = kSoundListTop, widest = 0;
    for (const char* line = list.data(); *line;) {
        const char* end = std::strchr(line, '\n');
        const int length = end ? static_cast<int>(end - line) : lstrlenA(line);
        // The y > top test keeps at least one line per column, so a tiny surface cannot wrap
        // forever.
        if (y + kSoundListLine > bottom && y > kSoundListTop) {
            x += widest + kSoundListGap;
            y = kSoundListTop;
            widest = 0;
        }
        SIZE size = {0, 0};
        GetTextExtentPoint32A(dc, line, length, &size);
        widest = std::max(widest, static_cast<int>(size.cx));
        TextOutA(dc, x, y, line, length);
        y += kSoundListLine;
        // A last line with no newline ends on the terminating nul, which stops the loop.
        line = end ? end + 1 : line + length;
    }
    if (previous) SelectObject(dc, previous);
    if (font) DeleteObject(font);
}

// Writes into the ScreenShots folder under the next free ScreenShot name.
void YGraphics::SaveScreenShot()
{
    if (!m_primary) return;
    // The primary holds the client area only, so that is what a windowed shot keeps.
    RECT rect = {0, 0, m_width, m_height};
    WriteScreenShotFile(m_primary, rect, "ScreenShots", "ScreenShot");
}

// Counts up from 1 and returns the first unused path; numbers below 10 get a leading zero, so the
// names run ScreenShot01.bmp ... ScreenShot09.bmp, ScreenShot10.bmp.
CString YGraphics::NextScreenShotName(const char* folder, const char* name)
{
    CString path;
    for (int n = 1;; ++n) {
        char file[MAX_PATH];
        snprintf(file, sizeof file, "%s%s%d.bmp", name, n <= 9 ? "0" : "", n);
        path = CString(folder) + "\\" + file;
        if (!FileExists(path)) return path;
    }
}

void YGraphics::WriteScreenShotFile(YDXSurface* surface, const RECT& rect, const char* folder, const char* name)
{
    if (!folder || !*folder || !name || !*name || !surface) return;
    // A shot that cannot be saved is said, once for each cause, and leaves
    // no file: it is written whole beside its name first.
    CString path = NextScreenShotName(folder, name);
    auto say = [&](long osError) {
        platform::SayOnce(std::string("Could not save the screenshot ") + (const char*)path + ": " +
                          platform::WriteFailureWords(osError, path) + ".");
    };
    // A missing folder is created; if that fails the OS error is reported and nothing is written.
    if (!FileExists(folder) && !CreateDirectoryA(folder, nullptr)) return say(long(GetLastError()));
    HDC dc = nullptr;
    try {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        if (surface->GetDC(&dc)) {
            SaveDCBitmap(&file, dc, rect);
            surface->ReleaseDC(dc);
            dc = nullptr;
        }
        file.Close();
    } catch (CFileException* e) {
        // The surface DC is handed back if the write threw while it was held.
        if (dc) surface->ReleaseDC(dc);
        say(e->m_lOsError);
        e->Delete();
    }
}
