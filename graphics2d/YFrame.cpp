/*
 * Stores, loads and copies one sprite frame, and draws the frame's bitmap into a surface.
 * Serialize writes the schema-3 layout and reads schemas 1 to 3, then rejects any record that
 * IsSane finds out of extent or inside out. ImagePath builds the bitmap's file path, adding the
 * half-size suffix for half-size frames. The overload that takes a directory loads that file and
 * passes the bitmap to the overload that takes a bitmap. That overload draws it at the frame
 * rectangle's top-left corner, cutting it through a scratch surface when it is larger than the
 * rectangle.
 */
#include "graphics2d/YFrame.h"

#include <algorithm>

#include "foundation/YResourceVisitor.h"
#include "graphics2d/YDIB.h"
#include "graphics2d/YDXSurface.h"

// Schema 3 is the layout Serialize writes; VERSIONABLE_SCHEMA lets loading see the stored schema
// through GetObjectSchema and read older layouts.
IMPLEMENT_SERIAL(YFrame, YResource, VERSIONABLE_SCHEMA | 3)

namespace {
void StoreRect(CArchive& ar, const RECT& rect) { ar << rect.left << rect.top << rect.right << rect.bottom; }
void LoadRect(CArchive& ar, RECT& rect) { ar >> rect.left >> rect.top >> rect.right >> rect.bottom; }
}  // namespace

YFrame::YFrame() : m_frameRect{0, 0, 0, 0}, m_tag(0), m_hotSpot{0, 0}, m_focusRect{0, 0, 0, 0}, m_halfSize(0) {}

void YFrame::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        YResource::Serialize(ar);
        ar << m_imageName << m_tag;
        StoreRect(ar, m_frameRect);
        ar << m_hotSpot.x << m_hotSpot.y;
        StoreRect(ar, m_focusRect);
        ar << m_halfSize << m_halfSizeSuffix;
        return;
    }
    UINT schema = ar.GetObjectSchema();
    // An unknown schema, reported as (UINT)-1, is read as the current layout, 3.
    if (schema == (UINT)-1) schema = 3;
    if (schema < 1 || schema > 3) AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    YResource::Serialize(ar);
    ar >> m_imageName >> m_tag;
    LoadRect(ar, m_frameRect);
    ar >> m_hotSpot.x >> m_hotSpot.y;
    // A schema-1 record ends after the hot spot, so the focus rectangle keeps its prior value
    // (zero for a newly constructed frame).
    if (schema >= 2) LoadRect(ar, m_focusRect);
    if (schema >= 3) ar >> m_halfSize >> m_halfSizeSuffix;
    // The check runs after every field is read, so older schemas are checked with their defaulted
    // fields as well.
    if (!IsSane()) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
}

bool YFrame::IsSane() const
{
    const RECT& r = m_frameRect;
    const RECT& f = m_focusRect;
    for (LONG value : {r.left, r.top, r.right, r.bottom, m_hotSpot.x, m_hotSpot.y, f.left, f.top, f.right, f.bottom})
        if (!InExtent(value)) return false;
    // Only the frame rectangle must be right side out; a focus rectangle may be empty or inverted.
    // Example: left 10, right 5 fails.
    return r.right >= r.left && r.bottom >= r.top;
}

YResource* YFrame::CopyTo(YResource* target)
{
    // A null target gets a newly allocated frame, which is returned to the caller.
    if (!target) target = new YFrame;
    YFrame* frame = DYNAMIC_DOWNCAST(YFrame, target);
    // A target of another class comes back unchanged, with nothing copied into it.
    if (!frame) return target;
    YResource::CopyTo(frame);
    frame->m_frameRect = m_frameRect;
    frame->m_tag = m_tag;
    frame->m_hotSpot = m_hotSpot;
    frame->m_imageName = m_imageName;
    frame->m_focusRect = m_focusRect;
    frame->m_halfSize = m_halfSize;
    frame->m_halfSizeSuffix = m_halfSizeSuffix;
    return frame;
}

int YFrame::Accept(YResourceVisitor* visitor) { return visitor->VisitFrame(this); }

LONG YFrame::GetWidth()
{
    LONG width = m_frameRect.right - m_frameRect.left;
    // Example: a rectangle 40 wide on a half-size frame reports 80, the width the sprite draws it
    // at.
    return m_halfSize ? width * 2 : width;
}

LONG YFrame::GetHeight()
{
    LONG height = m_frameRect.bottom - m_frameRect.top;
    return m_halfSize ? height * 2 : height;
}

CString YFrame::ImagePath(const char* dir) const
{
    CString name = m_imageName;
    if (m_halfSize) {
        // The half-resolution picture carries the suffix before ".bmp".
        name.MakeLower();
        // The match is made on the lowered name, so "Walk.BMP" with suffix "_h" becomes
        // "walk_h.bmp"; a name without ".bmp" comes back lowered but otherwise unchanged.
        const int at = name.Find(".bmp");
        if (at >= 0) name.Insert(at, m_halfSizeSuffix);
    }
    const CString folder = dir ? dir : "";
    if (folder.IsEmpty()) return name;
    const char last = folder[folder.GetLength() - 1];
    // A backslash is added only when dir does not already end in a separator: "art" and "a.bmp"
    // give "art\a.bmp", "art/" gives "art/a.bmp".
    return folder + (last == '\\' || last == '/' ? "" : "\\") + name;
}

int YFrame::DrawImageToSurface(YDXSurface* surface, const char* dir)
{
    if (!surface) return 0;
    YDIB dib;
    // A file that cannot be loaded draws nothing and returns 0.
    if (!dib.LoadFromFile(static_cast<LPCTSTR>(ImagePath(dir)))) return 0;
    return DrawImageToSurface(surface, dib);
}

int YFrame::DrawImageToSurface(YDXSurface* surface, YDIB& dib)
{
    if (!surface) return 0;
    // A picture larger than its slot is cut to the slot.
    const LONG slotWidth = m_frameRect.right - m_frameRect.left, slotHeight = m_frameRect.bottom - m_frameRect.top;
    // Example: a 64x64 bitmap in a slot 32 wide and 48 tall is drawn as its top-left 32x48 part.
    const LONG width = std::min(dib.GetWidth(), slotWidth), height = std::min(dib.GetHeight(), slotHeight);
    // An empty slot or an empty picture draws nothing but still reports success.
    if (width <= 0 || height <= 0) return 1;
    // When the whole picture fits, it is drawn directly and no scratch surface is made.
    if (width == dib.GetWidth() && height == dib.GetHeight()) {
        dib.Draw(surface, m_frameRect.left, m_frameRect.top, SRCCOPY);
        return 1;
    }
    YDXSurface whole("frame picture");
    const DDSURFACEDESC2& desc = surface->GetDescription();
    const bool alpha = surface->IsAlphaSource();
    // The scratch surface matches the target (an alpha source for an alpha target, otherwise
    // system memory in the target's pixel format), so Blt can copy between the two.
    if (!(alpha ? whole.CreateAlphaSource(surface->GetDisplay(), dib.GetWidth(), dib.GetHeight())
                : whole.CreateSurface(surface->GetDisplay(), dib.GetWidth(), dib.GetHeight(), DDSCAPS_SYSTEMMEMORY,
                                      nullptr, 0, &desc.ddpfPixelFormat)))
        return 0;
    if (surface->GetSurface() && whole.GetSurface()) {
        IDirectDrawPalette* palette = nullptr;
        // GetPalette adds a reference, which is released once the scratch surface has taken the
        // palette; a target without a palette skips this step.
        if (surface->GetSurface()->GetPalette(&palette) == DD_OK && palette) {
            whole.GetSurface()->SetPalette(palette);
            palette->Release();
        }
    }
    dib.Draw(&whole, 0, 0, SRCCOPY);
    RECT from = {0, 0, width, height};
    RECT to = {m_frameRect.left, m_frameRect.top, m_frameRect.left + width, m_frameRect.top + height};
    // Only the slot-sized top-left part of the scratch surface reaches the target, placed at the
    // slot's corner.
    surface->Blt(&whole, &to, &from, 0, 0, 0);
    return 1;
}
