/*
 * Keeps an ordered list of frames that it owns, reads and writes them with the sprite's fields,
 * and builds one surface that holds each distinct frame bitmap stacked top to bottom.
 * CreateSurface sizes that surface from the frames, counting each image name once, and may keep
 * the last bitmap it examined. DrawFramesToSurface must follow it: it gives each frame its slot at
 * a running y offset, draws the frame's bitmap there and then drops the kept bitmap. The drawing
 * methods use the current frame's slot as the source and place the destination at a position minus
 * the hot spot; both rectangles are clipped through ClipRects before the blit. m_bOwnSurface
 * decides whether ReleaseSurface deletes the surface or only forgets it.
 */
#include "graphics2d/YSprite.h"

#include <algorithm>
#include <set>
#include <string>

#include "foundation/YResourceVisitor.h"
#include "graphics2d/YDIB.h"
#include "graphics2d/YDXPalette.h"
#include "graphics2d/YDXSurface.h"
#include "graphics2d/YFrame.h"

// Schema 2 is the layout Serialize writes; VERSIONABLE_SCHEMA lets older layouts be read.
IMPLEMENT_SERIAL(YSprite, YResource, VERSIONABLE_SCHEMA | 2)

namespace {
CString JoinPath(const CString& folder, const CString& name, const char* separator)
{
    // With an empty folder the name is returned with no separator, so it stays relative.
    if (folder.IsEmpty()) return name;
    return folder + separator + name;
}
}  // namespace

// The surface fields are set here because Reset leaves them alone, and the destructor's Clear
// reads them.
YSprite::YSprite() : m_pSrcSurface(nullptr), m_bOwnSurface(0) { Reset(); }

YSprite::~YSprite() { Clear(); }

// Resets only the descriptive fields; the frame list and the surface are left for Clear.
void YSprite::Reset()
{
    m_x = m_y = 0;
    m_valueA = 0;
    m_currentFrame = 0;
    m_width = m_height = 0;
    m_valueB = 0;
    m_name.Empty();
    m_secondName.Empty();
    m_transparentColor = 0x00FF00FF;
    m_imageDirectory.Empty();
    m_halfSize = 0;
    m_valueC = 0;
    m_mirrorLeftRight = m_mirrorUpDown = 0;
    m_valueD = 0;
    m_paletteImage.Empty();
    m_usePalette = 0;
}

void YSprite::Clear()
{
    ReleaseSurface();
    DeleteFrames();
}

// The list owns its frames, so each one is deleted as it is removed.
void YSprite::DeleteFrames()
{
    while (!m_frames.IsEmpty()) delete m_frames.RemoveHead();
}

void YSprite::ReleaseSurface()
{
    // A surface handed in through Load(fileName, surface) is only forgotten, never deleted.
    if (m_bOwnSurface) delete m_pSrcSurface;
    m_pSrcSurface = nullptr;
    m_bOwnSurface = 0;
}

void YSprite::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        YResource::Serialize(ar);
        // Only these fields and the frames are written; the other fields are not stored, and
        // loading leaves them as they were.
        ar << m_name << m_x << m_y << m_valueA << m_width << m_height << m_valueB << m_valueC << m_halfSize;
        ar.WriteCount(m_frames.GetCount());
        for (POSITION pos = m_frames.GetHeadPosition(); pos;) ar.WriteObject(m_frames.GetNext(pos));
        return;
    }
    UINT schema = ar.GetObjectSchema();
    // An unknown schema, reported as (UINT)-1, is read as the current layout, 2.
    if (schema == (UINT)-1) schema = 2;
    if (schema > 2) AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    YResource::Serialize(ar);
    // A schema-0 record has no fields before the frame count, so the current values stay.
    if (schema >= 1) {
        ar >> m_name >> m_x >> m_y >> m_valueA >> m_width >> m_height >> m_valueB;
        // Schema 1 lacks m_valueC and m_halfSize, which then keep their prior values.
        if (schema >= 2) ar >> m_valueC >> m_halfSize;
    }
    // Frames already held are deleted before the loaded ones replace them.
    DeleteFrames();
    DWORD count = ar.ReadCount();
    // Each frame is the sprite's own: a reference to one read before is refused.
    for (DWORD i = 0; i < count; ++i) {
        YFrame* frame = static_cast<YFrame*>(ar.ReadOwnedObject(RUNTIME_CLASS(YFrame)));
        // A null object is skipped, so the list can end up shorter than count.
        if (frame) m_frames.AddTail(frame);
    }
    // The exception is thrown after the frames are in the list, so a rejected record's frames stay
    // in the sprite.
    if (!IsSane()) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
}

bool YSprite::IsSane()
{
    for (LONG value : {m_x, m_y, m_width, m_height})
        if (!YFrame::InExtent(value)) return false;
    // m_halfSize must be 0 or 1 here, because CreateSurface and DrawFramesToSurface use it as a
    // flag and ClipRects uses it as a factor.
    if (m_width < 0 || m_height < 0 || m_halfSize < 0 || m_halfSize > 1) return false;
    // The frames stacked into one surface (each picture once) must fit too.
    std::set<std::string> pictures;
    long long stack = 0;
    for (POSITION pos = m_frames.GetHeadPosition(); pos;) {
        YFrame* frame = m_frames.GetNext(pos);
        // Heights are the frames' reported heights, doubled for half-size frames. Example: frames
        // "a" 100 tall, "a" again, then "b" 50 tall add up to 150.
        if (pictures.insert(std::string(static_cast<LPCTSTR>(frame->m_imageName))).second) stack += frame->GetHeight();
    }
    return stack <= kMaxStack;
}

// Any notification drops the surface; CreateSurfaces or Load builds it again.
void YSprite::OnNotify(DWORD) { ReleaseSurface(); }

int YSprite::Accept(YResourceVisitor* visitor) { return visitor->VisitSprite(this); }

YFrame* YSprite::GetFrame(int i)
{
    // An index out of range, including a current frame past the end, gives null, which every
    // drawing method treats as nothing to draw.
    if (i < 0 || i >= GetFrameCount()) return nullptr;
    POSITION pos = m_frames.FindIndex(i);
    return pos ? m_frames.GetAt(pos) : nullptr;
}

YResource* YSprite::CopyTo(YResource* target)
{
    // A null target gets a newly allocated sprite, and a target of another class comes back
    // uncopied.
    if (!target) target = new YSprite;
    YSprite* sprite = DYNAMIC_DOWNCAST(YSprite, target);
    if (!sprite) return target;
    YResource::CopyTo(sprite);
    sprite->m_width = m_width;
    sprite->m_height = m_height;
    sprite->m_valueB = m_valueB;
    sprite->m_valueC = m_valueC;
    sprite->m_valueD = m_valueD;
    sprite->m_name = m_name;
    sprite->m_secondName = m_secondName;
    sprite->m_imageDirectory = m_imageDirectory;
    sprite->m_paletteImage = m_paletteImage;
    sprite->m_usePalette = m_usePalette;
    sprite->m_halfSize = m_halfSize;
    sprite->m_mirrorLeftRight = m_mirrorLeftRight;
    sprite->m_mirrorUpDown = m_mirrorUpDown;
    // The target's own surface and frames are released before the copies go in.
    sprite->Clear();
    // The surface is copied only when this sprite has a live one, and the copy always belongs to
    // the target. It is cleared with the target's transparent colour before the source pixels are
    // blitted in.
    if (m_pSrcSurface && m_pSrcSurface->GetSurface()) {
        YDXSurface* surface = new YDXSurface(m_pSrcSurface->GetName().GetBuffer());
        YDXDraw* display = m_pSrcSurface->GetDisplay();
        const DWORD width = m_pSrcSurface->GetWidth(), height = m_pSrcSurface->GetHeight();
        const DDSURFACEDESC2& desc = m_pSrcSurface->GetDescription();
        int made = m_pSrcSurface->IsAlphaSource()
                       ? surface->CreateAlphaSource(display, width, height)
                       : surface->CreateSurface(display, width, height, desc.ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY,
                                                nullptr, 0, &desc.ddpfPixelFormat);
        if (made) {
            surface->SetTransparentColor(sprite->m_transparentColor);
            surface->Clear(nullptr, 0);
            surface->Blt(m_pSrcSurface, nullptr, nullptr, 0, 0, 0);
            sprite->m_pSrcSurface = surface;
            sprite->m_bOwnSurface = 1;
        } else {
            delete surface;
        }
    }
    for (POSITION pos = m_frames.GetHeadPosition(); pos;)
        sprite->m_frames.AddTail(static_cast<YFrame*>(m_frames.GetNext(pos)->CopyTo(nullptr)));
    return sprite;
}

YDXDraw* YSprite::SurfaceDisplay(DWORD_PTR context) const
{
    // A nonzero context word is taken as the display pointer itself.
    if (context) return reinterpret_cast<YDXDraw*>(context);
    return m_pSrcSurface ? m_pSrcSurface->GetDisplay() : nullptr;
}

BOOL YSprite::LoadFromDirectories(CStringArray* directories, DWORD_PTR context)
{
    // With no frames there is no picture to look for, and this counts as success.
    if (m_frames.IsEmpty()) return TRUE;
    if (!directories) return FALSE;
    const CString first = m_frames.GetHead()->m_imageName;
    for (int i = 0; i < directories->GetSize(); ++i) {
        const CString folder = directories->GetAt(i);
        // An empty folder is the current directory.
        const char last = folder.IsEmpty() ? '\\' : folder[folder.GetLength() - 1];
        // Example: "art" and "x.bmp" give "art/x.bmp", and an empty folder gives "x.bmp".
        const CString path = folder + (last == '\\' || last == '/' ? "" : "/") + first;
        // Only the first frame's picture is checked; folders that lack it are skipped.
        if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) continue;
        m_imageDirectory = folder;
        YDXDraw* display = SurfaceDisplay(context);
        // Without a display the directory is recorded and the surface is left for CreateSurfaces.
        if (!display) return TRUE;
        if (!CreateSurface(display)) return FALSE;
        return DrawFramesToSurface(folder);
    }
    // None of the folders holds the picture.
    return FALSE;
}

BOOL YSprite::LoadFromPath(const CString& directory, DWORD_PTR context)
{
    YDXDraw* display = SurfaceDisplay(context);
    if (!display) {
        // An empty directory keeps the image directory already set.
        if (!directory.IsEmpty()) m_imageDirectory = directory;
        return TRUE;
    }
    // An empty directory passed to DrawFramesToSurface also keeps m_imageDirectory.
    return CreateSurface(display) && DrawFramesToSurface(directory);
}

BOOL YSprite::Restore(YDXDraw* display)
{
    // A borrowed surface, or none at all, is not restored here.
    if (!m_pSrcSurface || !m_bOwnSurface) return FALSE;
    // A surface that comes back still needs its contents redrawn; one that does not is thrown away
    // and built again.
    if (m_pSrcSurface->Restore(display)) return DrawFramesToSurface(nullptr);
    ReleaseSurface();
    return CreateSurface(display) && DrawFramesToSurface(nullptr);
}

BOOL YSprite::ReleaseSurfaces()
{
    ReleaseSurface();
    return TRUE;
}

BOOL YSprite::CreateSurfaces(YDXDraw* display) { return CreateSurface(display) && DrawFramesToSurface(nullptr); }

int YSprite::Load(const char* fileName, YDXSurface* surface)
{
    try {
        CFile file(fileName, CFile::modeRead | CFile::shareDenyWrite);
        CArchive ar(&file, CArchive::load);
        Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    // The surface is swapped only after a good read. A failed read returns 0 with the old surface
    // kept, though Serialize may already have changed some fields.
    ReleaseSurface();
    m_pSrcSurface = surface;
    // With m_bOwnSurface at 0, ReleaseSurface will never delete the caller's surface.
    m_bOwnSurface = 0;
    // The frames are laid out at their stack offsets in the caller's surface.
    return DrawFramesToSurface(nullptr);
}

int YSprite::Load(const char* fileName, YDXDraw* display)
{
    // No file: the frames already held make the surface.
    if (!fileName || !*fileName) return CreateSurface(display) && DrawFramesToSurface(nullptr);
    try {
        CFile file(fileName, CFile::modeRead | CFile::shareDenyWrite);
        CArchive ar(&file, CArchive::load);
        Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    return CreateSurface(display) && DrawFramesToSurface(nullptr);
}

YFrame* YSprite::FindSameImage(YFrame* frame)
{
    if (!frame) return nullptr;
    for (POSITION pos = m_frames.GetHeadPosition(); pos;) {
        YFrame* earlier = m_frames.GetNext(pos);
        // The search stops at frame itself, so only earlier frames are compared and the first
        // match wins; a frame not in the list is compared against all of them.
        if (earlier == frame) return nullptr;
        // CString::Compare is case-sensitive, so "A.bmp" and "a.bmp" count as different pictures.
        if (earlier->m_imageName.Compare(frame->m_imageName) == 0) return earlier;
    }
    return nullptr;
}

int YSprite::CreateSurface(YDXDraw* display)
{
    // A sprite whose stored width or height is zero is not built, whatever its frames measure.
    if (!display || m_width == 0 || m_height == 0) return 0;
    LONG stackWidth = 0, stackHeight = 0;
    CString lastPicture;
    for (POSITION pos = m_frames.GetHeadPosition(); pos;) {
        YFrame* frame = m_frames.GetNext(pos);
        // A repeated picture takes no extra room; DrawFramesToSurface gives it the earlier frame's
        // slot.
        if (FindSameImage(frame)) continue;
        lastPicture = JoinPath(m_imageDirectory, frame->m_imageName, "\\");
        // With the palette flag set, each distinct picture overwrites m_paletteImage, so the last
        // one wins.
        if (m_usePalette) m_paletteImage = lastPicture;
        if (m_halfSize && !frame->m_halfSizeSuffix.IsEmpty()) {
            // A frame that gets the half-size picture takes half its reported size. Example: a
            // frame reporting 80x60 makes the stack at least 40 wide and adds 30 to its height.
            stackWidth = std::max(stackWidth, frame->GetWidth() / 2);
            stackHeight += frame->GetHeight() / 2;
        } else {
            stackWidth = std::max(stackWidth, frame->GetWidth());
            stackHeight += frame->GetHeight();
        }
    }
    // The old surface is released only after the sizing pass is done.
    ReleaseSurface();
    m_pSrcSurface = new YDXSurface(CString("Sprite ") + m_name);
    m_bOwnSurface = 1;

    YDXPalette palette;
    bool havePalette = false, alpha = false;
    // Cleared so that a picture from an earlier build cannot be drawn by mistake.
    m_examined.reset();
    if (!lastPicture.IsEmpty()) {
        std::unique_ptr<YDIB> dib(new YDIB);
        if (dib->LoadFromFile(static_cast<LPCTSTR>(lastPicture))) {
            // The last picture decides the surface type: with the palette flag it supplies the
            // palette, otherwise a 32-bit picture makes the surface an alpha source.
            if (m_usePalette) havePalette = palette.CreatePalette(dib.get(), display, 0) != 0;
            else alpha = dib->GetHeader()->biBitCount == 32;
            // Kept so that DrawFramesToSurface can draw this picture without reading it again.
            m_examined = std::move(dib);
            m_examinedPath = lastPicture;
        }
    }
    // With no sized frames no surface is created, so GetSurface stays null and the build fails
    // below.
    if (stackWidth > 0 && stackHeight > 0) {
        if (alpha)
            m_pSrcSurface->CreateAlphaSource(display, static_cast<DWORD>(stackWidth), static_cast<DWORD>(stackHeight));
        else
            m_pSrcSurface->CreateSurface(display, static_cast<DWORD>(stackWidth), static_cast<DWORD>(stackHeight),
                                         DDSCAPS_SYSTEMMEMORY, havePalette ? &palette : nullptr, 0, nullptr);
    }
    if (m_pSrcSurface->GetSurface()) return 1;
    // On failure both the kept picture and the empty wrapper are dropped, leaving no surface at
    // all.
    m_examined.reset();
    ReleaseSurface();
    return 0;
}

int YSprite::DrawFramesToSurface(const char* dir)
{
    if (!m_pSrcSurface) return 0;
    // A null or empty dir keeps the current image directory.
    if (dir && *dir) m_imageDirectory = dir;
    // Parts of the stack no frame covers stay transparent.
    m_pSrcSurface->SetTransparentColor(m_transparentColor);
    m_pSrcSurface->Clear(nullptr, 0);
    LONG y = 0;
    for (POSITION pos = m_frames.GetHeadPosition(); pos;) {
        YFrame* frame = m_frames.GetNext(pos);
        // A repeated picture copies every field of the earlier frame, its rectangle included, so
        // both frames draw from one slot and the picture is drawn only once.
        if (YFrame* same = FindSameImage(frame)) {
            frame->m_tag = same->m_tag;
            frame->m_frameRect = same->m_frameRect;
            frame->m_hotSpot = same->m_hotSpot;
            frame->m_imageName = same->m_imageName;
            frame->m_focusRect = same->m_focusRect;
            frame->m_halfSize = same->m_halfSize;
            frame->m_halfSizeSuffix = same->m_halfSizeSuffix;
            continue;
        }
        // The sizes are read before the rectangle is rewritten, so the frame's previous rectangle
        // decides the size of its new slot.
        const LONG width = frame->GetWidth(), height = frame->GetHeight();
        if (m_halfSize && !frame->m_halfSizeSuffix.IsEmpty()) {
            // Example: in a half-size sprite, a frame reporting 80x60 with a suffix, placed at y
            // 100, gets 0,100,40,130, and the next slot starts at 130. Because m_halfSize is then
            // set, GetWidth reports 80 again, so a second layout gives the same slot.
            frame->m_frameRect = RECT{0, y, width / 2, y + height / 2};
            frame->m_halfSize = static_cast<DWORD>(m_halfSize);
            y += height / 2;
        } else {
            frame->m_frameRect = RECT{0, y, width, y + height};
            y += height;
        }
        // The comparison uses the path ImagePath builds, so a half-size frame, whose path has the
        // suffix and is lowered, is read from disk unless it matches exactly.
        if (m_examined && frame->ImagePath(m_imageDirectory) == m_examinedPath)
            frame->DrawImageToSurface(m_pSrcSurface, *m_examined);
        else
            frame->DrawImageToSurface(m_pSrcSurface, m_imageDirectory);
    }
    m_examined.reset();
    m_pSrcSurface->SetTransparentColor(m_transparentColor);
    return 1;
}

int YSprite::ClipRects(RECT* dst, RECT* src, const RECT* clip)
{
    // Without a clip both rectangles stay as they are and count as visible.
    if (!clip) return 1;
    if (!dst || !src) return 0;
    // A half-size sprite's source moves half as far as the destination.
    const double f = 1.0 - 0.5 * m_halfSize;
    auto move = [f](LONG& edge, LONG distance) { edge += static_cast<LONG>(f * distance); };
    if (dst->left < clip->left) {
        move(src->left, clip->left - dst->left);
        dst->left = clip->left;
    }
    if (dst->top < clip->top) {
        move(src->top, clip->top - dst->top);
        dst->top = clip->top;
    }
    if (dst->right > clip->right) {
        move(src->right, clip->right - dst->right);
        dst->right = clip->right;
    }
    if (dst->bottom > clip->bottom) {
        move(src->bottom, clip->bottom - dst->bottom);
        dst->bottom = clip->bottom;
    }
    // Example: a destination 1 wide and 1 tall passes; one with zero width or height fails.
    return dst->right - dst->left >= 1 && dst->bottom - dst->top > 0;
}

int YSprite::DrawFrame(YDXSurface* target, RECT dst, RECT src, const RECT* clip)
{
    // Clipping to the target's own bounds comes first and the caller's clip second, and each moves
    // the source along with the destination.
    const RECT bounds = {0, 0, static_cast<LONG>(target->GetWidth()), static_cast<LONG>(target->GetHeight())};
    if (!ClipRects(&dst, &src, &bounds)) return 0;
    if (clip && !ClipRects(&dst, &src, clip)) return 0;
    // An alpha source is drawn at the destination's corner from the clipped source; the mirror
    // flags are not passed on.
    if (m_pSrcSurface->IsAlphaSource()) return target->BltAlpha(m_pSrcSurface, dst.left, dst.top, &src);
    return target->Blt(m_pSrcSurface, &dst, &src, 1, static_cast<int>(m_mirrorLeftRight),
                       static_cast<int>(m_mirrorUpDown));
}

int YSprite::Draw(YDXSurface* target, const RECT* clip)
{
    YFrame* frame = GetCurrentFrame();
    if (!target || !m_pSrcSurface || !frame) return 0;
    const POINT hot = frame->GetHotSpot();
    // The hot spot lands on the sprite's position, and the destination uses the reported size,
    // which is doubled for a half-size slot. Example: position 100,50 with hot spot 10,20 and a
    // 32x32 frame gives 90,30,122,62.
    RECT dst = {m_x - hot.x, m_y - hot.y, m_x - hot.x + frame->GetWidth(), m_y - hot.y + frame->GetHeight()};
    return DrawFrame(target, dst, frame->m_frameRect, clip);
}

BOOL YSprite::Draw(YDXSurface* target) { return Draw(target, nullptr); }

int YSprite::DrawAt(YDXSurface* target, int x, int y)
{
    YFrame* frame = GetCurrentFrame();
    if (!target || !m_pSrcSurface || !frame) return 0;
    const POINT hot = frame->GetHotSpot();
    RECT dst = {x - hot.x, y - hot.y, x - hot.x + frame->GetWidth(), y - hot.y + frame->GetHeight()};
    return DrawFrame(target, dst, frame->m_frameRect, nullptr);
}

int YSprite::DrawRect(YDXSurface* target, const RECT* rect)
{
    YFrame* frame = GetCurrentFrame();
    if (!target || !m_pSrcSurface || !frame || !rect) return 0;
    const POINT hot = frame->GetHotSpot();
    RECT dst = *rect;
    // rect is used as given and only shifted by the hot spot; its size need not match the frame.
    OffsetRect(&dst, -hot.x, -hot.y);
    return DrawFrame(target, dst, frame->m_frameRect, nullptr);
}

int YSprite::DrawClipped(YDXSurface* target, POINT position, const RECT* clip)
{
    YFrame* frame = GetCurrentFrame();
    if (!target || !m_pSrcSurface || !frame) return 0;
    RECT src = frame->m_frameRect;
    if (clip) {
        RECT moved = *clip;
        // clip is in the frame's own coordinates, and shifting it by the slot's corner puts it
        // into stack coordinates. Example: clip 0,0,8,8 on a slot at 0,100 becomes 0,100,8,108.
        OffsetRect(&moved, frame->m_frameRect.left, frame->m_frameRect.top);
        if (!IntersectRect(&src, &frame->m_frameRect, &moved)) return 0;
    }
    // A half-size frame is drawn at twice the size of its slot in the stack.
    const LONG scale = frame->m_halfSize ? 2 : 1;
    RECT dst = {position.x, position.y, position.x + (src.right - src.left) * scale,
                position.y + (src.bottom - src.top) * scale};
    // position is the top-left corner of the drawing; the hot spot is not applied.
    return DrawFrame(target, dst, src, nullptr);
}

int YSprite::InsertFrame(YFrame* frame, int i)
{
    if (!frame) return 0;
    if (i < 0) {
        m_frames.AddTail(frame);
    } else {
        POSITION pos = m_frames.FindIndex(i);
        // When there is no frame i the frame is not added and stays the caller's.
        if (!pos) return 0;
        m_frames.InsertBefore(pos, frame);
    }
    // Width becomes the widest frame, and height adds this frame's reported height, repeated
    // pictures included.
    m_width = std::max(m_width, frame->GetWidth());
    m_height += frame->GetHeight();
    return 1;
}

int YSprite::RemoveFrame(int i)
{
    if (i < 0) return 0;
    POSITION pos = m_frames.FindIndex(i);
    // A missing index is not treated as an error.
    if (!pos) return 1;
    YFrame* frame = m_frames.GetAt(pos);
    m_frames.RemoveAt(pos);
    // Height shrinks, clamped at zero, while width stays as it was.
    m_height = std::max<LONG>(0, m_height - frame->GetHeight());
    delete frame;
    return 1;
}

void YSprite::MoveFrame(int from, int to)
{
    POSITION pos = from >= 0 ? m_frames.FindIndex(from) : nullptr;
    if (!pos) return;
    YFrame* frame = m_frames.GetAt(pos);
    m_frames.RemoveAt(pos);
    // to counts in the list after the removal; an index with no frame appends at the tail. When
    // from is negative or missing, nothing moves.
    if (!InsertFrame(frame, to)) InsertFrame(frame, -1);
}

RECT YSprite::GetScreenRect()
{
    YFrame* frame = GetCurrentFrame();
    // With no current frame the result is an empty rectangle at the sprite's position.
    if (!frame) return RECT{m_x, m_y, m_x, m_y};
    const POINT hot = frame->GetHotSpot();
    return RECT{m_x - hot.x, m_y - hot.y, m_x - hot.x + frame->GetWidth(), m_y - hot.y + frame->GetHeight()};
}

RECT YSprite::GetScreenFocusRect()
{
    YFrame* frame = GetCurrentFrame();
    if (!frame) return RECT{0, 0, 0, 0};
    const RECT& focus = frame->m_focusRect;
    // An empty focus rectangle means there is no focus, and the zero rectangle is returned.
    if (focus.right == focus.left || focus.bottom == focus.top) return RECT{0, 0, 0, 0};
    const RECT screen = GetScreenRect();
    RECT moved = focus;
    // The focus rectangle is relative to the drawn frame's top-left corner and is not scaled for
    // half size.
    OffsetRect(&moved, screen.left, screen.top);
    return moved;
}
