/*
 * Implements a bitmap font resource: a ".fnt" description names a glyph picture and its column
 * count, and LoadImage reads the picture, sizes a grid of 96 cells and measures each glyph's
 * trailing blank columns to get its advance. Pictures are shared between fonts through a
 * process-wide map of weak pointers keyed by resolved path and checked against the file's status.
 * With a display, the picture is copied into a glyph surface. TextOut and DrawText copy glyph
 * cells from that surface, rendering whole lines or boxes into surfaces kept in the line and box
 * caches, and PutCached copies the cached surface to the target. ReleaseSurface drops the surface,
 * palette and caches; OnNotify and every reload call it first.
 */
#include "graphics2d/YFont.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "foundation/YResourceVisitor.h"
#include "graphics2d/YDIB.h"
#include "graphics2d/YDXPalette.h"
#include "graphics2d/YDXSurface.h"
#include "platform/FilePath.h"

IMPLEMENT_SERIAL(YFont, YResource, 1)

namespace {
// A glyph picture as read, with what its file was then.
struct SharedPicture {
    YDIB dib;
    // Stays zeroed when the file could not be stat'ed before reading.
    struct stat status {};
};

// The pictures that fonts hold, by host path: a font drawn from a picture
// another font holds, its file unchanged since, does not read it again.
std::map<std::string, std::weak_ptr<SharedPicture>>& Pictures()
{
    // The map holds weak pointers, so an entry lives only as long as some font's m_picture refers
    // to it.
    static std::map<std::string, std::weak_ptr<SharedPicture>> pictures;
    return pictures;
}

// A match needs the same device, inode, size, and modification and change times to the nanosecond.
// Any difference forces a fresh read.
bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The picture at path: one a font holds when its file is as it was read,
// else read now. opened tells whether the file was opened; a file
// exception passes on.
std::shared_ptr<YDIB> GlyphPicture(const CString& path, bool& opened)
{
    // Lets the caller tell a file that would not open apart from a file that opened but did not
    // decode.
    opened = false;
    const std::string host = platform::ResolvePath(static_cast<LPCTSTR>(path));
    struct stat now {};
    // Only a regular file that stat succeeds on can match a held picture; a directory or a missing
    // path always falls through to a read.
    const bool there = stat(host.c_str(), &now) == 0 && S_ISREG(now.st_mode);
    auto& pictures = Pictures();
    const auto held = pictures.find(host);
    if (there && held != pictures.end())
        if (std::shared_ptr<SharedPicture> picture = held->second.lock())
            if (SameFile(picture->status, now)) return std::shared_ptr<YDIB>(picture, &picture->dib);
    auto picture = std::make_shared<SharedPicture>();
    CFile file;
    file.LimitReading("Font picture");
    // Both failure paths return null and leave the map untouched. The unused SharedPicture is
    // freed.
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return nullptr;
    opened = true;
    if (!picture->dib.Load(file)) return nullptr;
    file.Close();
    // A file that changed after its look is read again next time.
    if (there) picture->status = now;
    // Expired entries are pruned on every fresh read so that dead paths do not accumulate. erase
    // returns the next iterator.
    for (auto at = pictures.begin(); at != pictures.end();) at = at->second.expired() ? pictures.erase(at) : ++at;
    // Replaces any older entry for the path, including one whose file has changed. Fonts still
    // holding the old picture keep it.
    pictures[host] = picture;
    return std::shared_ptr<YDIB>(picture, &picture->dib);
}

// A token as it is shown: "&&" stands for one "&".
CString Shown(const CString& token)
{
    CString shown = token;
    // For example, "A&&B" is shown as "A&B".
    shown.Replace("&&", "&");
    return shown;
}

// Leading blanks are trimmed from a line, so only other characters count as text.
bool HoldsText(const CString& line)
{
    // Returns true as soon as any character other than a space appears.
    for (int i = 0; i < line.GetLength(); ++i)
        if (line[i] != ' ') return true;
    return false;
}

int TokenLength(const CStringList& tokens)
{
    int length = 0;
    // The total length of the tokens still queued. GetCharIndex subtracts it from the text's
    // length to find where the next line starts.
    for (POSITION pos = tokens.GetHeadPosition(); pos;) length += tokens.GetNext(pos).GetLength();
    return length;
}
}  // namespace

// m_glyphSurface and m_palette must be null before Reset, because Reset does not touch them.
YFont::YFont()
    : m_columns(8), m_glyphSurface(nullptr), m_boxCache(kCacheSize), m_lineCache(kCacheSize), m_palette(nullptr)
{
    Reset();
}

YFont::~YFont() { ReleaseSurface(); }

// Returns the metrics to their defaults and empties the caches. The surface, palette, picture and
// m_imagePath are left as they are.
void YFont::Reset()
{
    m_imageName.Empty();
    m_columns = 8;
    m_cellWidth = 15;
    m_cellHeight = 15;
    m_imageWidth = m_imageHeight = 0;
    m_scale = 1.0;
    m_spacing = 0;
    m_measuredCellWidth = m_measuredCellHeight = 0;
    memset(m_blankColumns, 0, sizeof m_blankColumns);
    memset(m_glyphRects, 0, sizeof m_glyphRects);
    m_palettised = 0;
    m_boxCache.Create(kCacheSize);
    m_lineCache.Create(kCacheSize);
    // In COLORREF layout (0x00BBGGRR), this is full red and blue with no green.
    m_transparentColor = 0x00FF00FF;
}

void YFont::Serialize(CArchive& ar)
{
    // Only the image name and column count are stored. LoadImage recomputes every metric from the
    // picture.
    if (ar.IsStoring())
        ar << m_imageName << m_columns;
    else
        ar >> m_imageName >> m_columns;
}

void YFont::OnNotify(DWORD value)
{
    // A notification drops the surface, the palette and every cached rendering before the base
    // class handles it.
    ReleaseSurface();
    YResource::OnNotify(value);
}

YResource* YFont::CopyTo(YResource* target)
{
    // A null target gets a new YFont. A target that is not a YFont is returned unchanged, with
    // nothing copied.
    if (!target) target = new YFont;
    YFont* font = DYNAMIC_DOWNCAST(YFont, target);
    if (!font) return target;
    YResource::CopyTo(font);
    // The target's own surface, palette and caches are freed before its fields are overwritten.
    // The picture pointer and palette are not carried over.
    font->ReleaseSurface();
    font->m_imagePath = m_imagePath;
    font->m_imageName = m_imageName;
    font->m_columns = m_columns;
    font->m_cellWidth = m_cellWidth;
    font->m_cellHeight = m_cellHeight;
    font->m_imageWidth = m_imageWidth;
    font->m_imageHeight = m_imageHeight;
    font->m_scale = m_scale;
    font->m_spacing = m_spacing;
    font->m_measuredCellWidth = m_measuredCellWidth;
    font->m_measuredCellHeight = m_measuredCellHeight;
    font->m_palettised = m_palettised;
    font->m_transparentColor = m_transparentColor;
    memcpy(font->m_blankColumns, m_blankColumns, sizeof m_blankColumns);
    memcpy(font->m_glyphRects, m_glyphRects, sizeof m_glyphRects);
    // The caches are recreated empty at the same capacity, because cached surfaces belong to the
    // source font.
    font->m_boxCache.Create(m_boxCache.GetCapacity());
    font->m_lineCache.Create(m_lineCache.GetCapacity());
    // If the source has no surface, the copy gets none until CreateSurfaces or Restore is called.
    if (!m_glyphSurface) return font;

    YDXDraw* display = m_glyphSurface->GetDisplay();
    const DWORD width = m_glyphSurface->GetWidth(), height = m_glyphSurface->GetHeight();
    YDXSurface* surface = new YDXSurface(m_imageName);
    // The new surface matches the source's kind: either an alpha source, or a system-memory
    // surface with the same pixel format.
    int made = m_glyphSurface->IsAlphaSource()
                   ? surface->CreateAlphaSource(display, width, height)
                   : surface->CreateSurface(display, width, height, DDSCAPS_SYSTEMMEMORY, nullptr, 0,
                                            &m_glyphSurface->GetDescription().ddpfPixelFormat);
    // When the surface cannot be made, the copy keeps its metrics but has no surface.
    if (!made) {
        delete surface;
        return font;
    }
    surface->SetTransparentColor(font->m_transparentColor);
    surface->Clear(nullptr, 0);
    surface->Blt(m_glyphSurface, nullptr, nullptr, 0, 0, 0);
    surface->ResetTransparentColor();
    font->m_glyphSurface = surface;
    return font;
}

BOOL YFont::LoadFromDirectories(CStringArray* directories, DWORD_PTR context)
{
    // Returns FALSE for a null list. The first directory that loads wins, and later ones are not
    // tried.
    if (!directories) return FALSE;
    for (int i = 0; i < directories->GetSize(); ++i)
        if (LoadFromPath(directories->GetAt(i), context)) return TRUE;
    return FALSE;
}

BOOL YFont::LoadFromPath(const CString& directory, DWORD_PTR context)
{
    // Without a display in the context word, a font that had a surface keeps
    // drawing on the same display.
    YDXDraw* display = reinterpret_cast<YDXDraw*>(context);
    if (!display && m_glyphSurface) display = m_glyphSurface->GetDisplay();
    return LoadFontImage(directory, display) != 0;
}

BOOL YFont::Restore(YDXDraw* display) { return LoadImage(display); }

BOOL YFont::ReleaseSurfaces()
{
    ReleaseSurface();
    return TRUE;
}

// Both Restore and CreateSurfaces rerun LoadImage, which reuses or rereads the picture and
// remeasures the glyphs.
BOOL YFont::CreateSurfaces(YDXDraw* display) { return LoadImage(display); }

BOOL YFont::LoadFromFile(CFile& file)
{
    CArchive ar(&file, CArchive::load);
    Serialize(ar);
    ar.Close();
    // Returns FALSE even on success, because only the description is read here and no picture.
    return FALSE;
}

int YFont::Accept(YResourceVisitor* visitor) { return visitor->VisitFont(this); }

int YFont::LoadById(UINT, const char* name, YDXDraw* display) { return Load(name, display); }

int YFont::Load(const char* name, YDXDraw* display)
{
    // The CFile constructor throws on failure, and nothing here catches it.
    CFile file(CString(name) + ".fnt", CFile::modeRead | CFile::shareDenyWrite);
    CArchive ar(&file, CArchive::load);
    Serialize(ar);
    ar.Close();
    file.Close();
    return LoadFontImage("", display);
}

int YFont::LoadFontImage(const char* directory, YDXDraw* display)
{
    // The path is built only while empty. After that it is reused and later directories are
    // ignored, until a failed load or SetImagePath("") empties it. For example, "C:\fonts" with
    // "big.bmp" gives "C:\fonts\big.bmp", and a trailing slash is not doubled.
    if (m_imagePath.IsEmpty()) {
        CString dir = directory ? directory : "";
        if (dir.GetLength() >= 3 && dir.Right(3).CompareNoCase("bmp") == 0) {
            m_imagePath = dir;
        } else if (!dir.IsEmpty()) {
            m_imagePath = dir;
            const char last = dir[dir.GetLength() - 1];
            if (!m_imageName.IsEmpty() && last != '\\' && last != '/') m_imagePath += "\\";
            m_imagePath += m_imageName;
        } else {
            m_imagePath = m_imageName;
        }
    }
    if (!LoadImage(display)) {
        // Emptying the path on failure lets LoadFromDirectories try the next folder with a freshly
        // built path.
        m_imagePath.Empty();
        return 0;
    }
    return 1;
}

int YFont::LoadImage(YDXDraw* display)
{
    // A column count outside 1..96 cannot give cells: refuse the font.
    if (!ColumnsValid(m_columns) || m_imagePath.IsEmpty()) return 0;
    // File exceptions from GlyphPicture are deleted here and count as a failed load.
    std::shared_ptr<YDIB> picture;
    bool opened = false;
    try {
        picture = GlyphPicture(m_imagePath, opened);
    } catch (CException* e) {
        e->Delete();
        picture.reset();
    }
    // A found picture, or a file that opened but did not decode, drops the old surface. A missing
    // file keeps the old surface and metrics.
    if (picture || opened) ReleaseSurface();
    if (!picture) return 0;
    // Holding the picture keeps it shared with other fonts drawn from the same file.
    m_picture = picture;
    YDIB& dib = *picture;
    // With 8 columns there are 96 / 8 = 12 rows, so a 128×192 picture gives 16×16 cells.
    const LONG rows = kGlyphCount / m_columns;
    const LONG cellWidth = dib.GetWidth() / m_columns, cellHeight = dib.GetHeight() / rows;
    // A picture too small for the grid has no cells either.
    if (cellWidth < 1 || cellHeight < 1) return 0;
    m_imageWidth = dib.GetWidth();
    m_imageHeight = dib.GetHeight();
    m_cellWidth = m_measuredCellWidth = cellWidth;
    m_cellHeight = m_measuredCellHeight = cellHeight;
    m_scale = 1.0;
    MeasureGlyphs(&dib);
    // Without a display the font is measured only, and this still counts as success.
    if (!display) return 1;

    YDXSurface* surface = new YDXSurface(m_imageName);
    const DWORD width = static_cast<DWORD>(m_imageWidth), height = static_cast<DWORD>(m_imageHeight);
    int made;
    // A palettised font builds its palette from the picture's colour table, without the system
    // colours, and the surface uses that palette.
    if (m_palettised) {
        m_palette = new YDXPalette;
        made = m_palette->CreatePalette(&dib, display, 0) &&
               surface->CreateSurface(display, width, height, DDSCAPS_SYSTEMMEMORY, m_palette, 0, nullptr);
    } else if (dib.GetHeader()->biBitCount == 32) {
        made = surface->CreateAlphaSource(display, width, height);
    } else {
        made = surface->CreateSurface(display, width, height, DDSCAPS_SYSTEMMEMORY, nullptr, 0, nullptr);
    }
    if (!made) {
        delete surface;
        delete m_palette;
        m_palette = nullptr;
        return 0;
    }
    dib.Draw(surface, 0, 0, SRCCOPY);
    surface->ResetTransparentColor();
    m_glyphSurface = surface;
    return 1;
}

void YFont::ReleaseSurface()
{
    // The caches are emptied first, because their surfaces were made in the glyph surface's format
    // and with its palette.
    ClearCaches();
    delete m_glyphSurface;
    m_glyphSurface = nullptr;
    delete m_palette;
    m_palette = nullptr;
}

void YFont::ClearCaches()
{
    m_boxCache.Empty();
    m_lineCache.Empty();
}

int YFont::GlyphIndex(int c)
{
    // Only the low byte counts, so the char -1 gives 255 and maps to glyph 0, the space. 'A' (65)
    // maps to 33.
    const int code = c & 0xFF;
    return code < 32 || code > 127 ? 0 : code - 32;
}

int YFont::StringLength(const char* text) { return text ? static_cast<int>(strlen(text)) : 0; }

// With 8 columns and 16-pixel cells, glyph 33 starts at x = 1*16 = 16; GlyphY gives 4*16 = 64.
int YFont::GlyphX(int glyph) { return ColumnsValid(m_columns) ? (glyph % m_columns) * m_cellWidth : 0; }

int YFont::GlyphY(int glyph) { return ColumnsValid(m_columns) ? (glyph / m_columns) * m_cellHeight : 0; }

RECT YFont::GetGlyphRect(int glyph) const
{
    return glyph >= 0 && glyph < kGlyphCount ? m_glyphRects[glyph] : RECT{0, 0, 0, 0};
}

void YFont::MeasureGlyphs(YDIB* dib)
{
    // The space is 70 % blank, truncated.
    const LONG space = m_cellWidth * 7 / 10;
    // With a 15-pixel cell, space = 10, so Advance(0) = 15 - 10 = 5 even though glyph 0's
    // rectangle is 10 wide.
    m_blankColumns[0] = space;
    m_glyphRects[0] = RECT{0, 0, space, m_cellHeight};
    for (int i = 1; i < kGlyphCount; ++i) {
        m_blankColumns[i] = CountBlankColumns(i, dib);
        // Every other glyph rectangle is a full cell. Only the advance shrinks by the trailing
        // blank columns.
        m_glyphRects[i] = RECT{GlyphX(i), GlyphY(i), GlyphX(i) + m_cellWidth, GlyphY(i) + m_cellHeight};
    }
}

int YFont::CountBlankColumns(int glyph, YDIB* dib)
{
    if (!dib || !dib->GetHeader()) return 0;
    // The picture's top-left pixel is taken as the background for every cell.
    const DWORD background = dib->GetPixel(0, 0);
    const int bits = dib->GetHeader()->biBitCount;
    const int left = GlyphX(glyph), top = GlyphY(glyph);
    int blank = 0;
    // Columns are scanned from the right and counted until the first one with ink. For a 15-pixel
    // cell whose last ink is in column 9, columns 14..10 give 5, so the advance is 10.
    for (int column = m_cellWidth - 1; column >= 0; --column) {
        bool ink = false;
        // The cell's last row is never looked at.
        for (int row = m_cellHeight - 2; row >= 0 && !ink; --row) {
            // A 32-bit pixel has ink when its top byte is nonzero. At 24 bits or fewer, ink means
            // any colour other than the background. Any other depth counts as blank.
            const DWORD pixel = dib->GetPixel(left + column, top + row);
            ink = bits == 32 ? (pixel >> 24) != 0 : bits <= 24 && pixel != background;
        }
        if (ink) break;
        ++blank;
    }
    return blank;
}

SIZE YFont::TextExtent(const char* text, int length)
{
    // The height is glyph 0's cell height. Spacing is added after every character, including the
    // last one.
    SIZE size = {0, m_glyphRects[0].bottom - m_glyphRects[0].top};
    const int available = StringLength(text);
    // A negative length, or one past the end, means the whole string.
    if (length < 0 || length > available) length = available;
    for (int i = 0; i < length; ++i) size.cx += Advance(GlyphIndex(text[i])) + m_spacing;
    return size;
}

YDXSurface* YFont::MakeCacheSurface(const char* name, int width, int height)
{
    // A cache surface needs the glyph surface, for its display and pixel format, and it shares the
    // font's palette.
    if (!m_glyphSurface || width <= 0 || height <= 0) return nullptr;
    YDXSurface* surface = new YDXSurface(name);
    if (!surface->CreateSurface(m_glyphSurface->GetDisplay(), static_cast<DWORD>(width), static_cast<DWORD>(height),
                                DDSCAPS_SYSTEMMEMORY, m_palette, 0, &m_glyphSurface->GetDescription().ddpfPixelFormat)) {
        delete surface;
        return nullptr;
    }
    surface->SetTransparentColor(m_transparentColor);
    surface->Clear(nullptr, 0);
    return surface;
}

void YFont::PutCached(YDXSurface* cached, int x, int y, YDXSurface* target)
{
    // On alpha-source fonts, the cached surface is alpha-blended with no clipping.
    if (m_glyphSurface->IsAlphaSource()) {
        target->BltAlpha(cached, x, y, nullptr);
        return;
    }
    // Cache surfaces are rounded up to a multiple of 4 pixels, so a line that
    // ends near the target's edge would hang over it and the whole copy be
    // refused: cut the copy at the target's edges instead.
    RECT dest = {x, y, x + static_cast<LONG>(cached->GetWidth()), y + static_cast<LONG>(cached->GetHeight())};
    const RECT bounds = {0, 0, static_cast<LONG>(target->GetWidth()), static_cast<LONG>(target->GetHeight())};
    RECT cut;
    if (!IntersectRect(&cut, &dest, &bounds)) return;
    // For example, a 64-wide cache at x = 600 on a 640-wide target is cut to destination 600..640
    // and source 0..40.
    RECT source = {cut.left - dest.left, cut.top - dest.top, cut.right - dest.left, cut.bottom - dest.top};
    target->Blt(cached, &cut, &source, 1, 0, 0);
}

void YFont::TextOut(int x, int y, const char* text, int length, YDXSurface* target, int direct)
{
    // A length of 0 draws nothing, and a negative length means the whole string.
    if (!text || length == 0 || !m_glyphSurface || !target) return;
    const int available = StringLength(text);
    if (length < 0 || length > available) length = available;
    if (length == 0) return;

    if (direct) {
        // Glyph cells go straight onto the target, cut at its right and bottom edges.
        const LONG edge = static_cast<LONG>(target->GetWidth()), bottom = static_cast<LONG>(target->GetHeight());
        for (int i = 0; i < length; ++i) {
            const int glyph = GlyphIndex(text[i]);
            RECT source = m_glyphRects[glyph];
            // Glyphs are clipped at the right and bottom edges. A glyph at a negative x or y is
            // skipped whole rather than clipped.
            if (x + (source.right - source.left) > edge) source.right = source.left + (edge - x);
            if (y + (source.bottom - source.top) > bottom) source.bottom = source.top + (bottom - y);
            if (source.right > source.left && source.bottom > source.top && x >= 0 && y >= 0) {
                RECT dest = {x, y, x + source.right - source.left, y + source.bottom - source.top};
                target->Blt(m_glyphSurface, &dest, &source, 1, 0, 0);
            }
            // Spacing is added after every glyph here. The cached path below adds none after a
            // space.
            x += m_spacing + Advance(glyph);
        }
        return;
    }

    // The lookup is given the checksum, length and spacing, zero box sizes, and the text itself.
    const BYTE checksum = YFontCache::Checksum(text, length);
    YFontCacheEntry* entry = m_lineCache.Find(checksum, length, m_spacing, 0, 0, text, length);
    if (!entry) {
        // On a miss, an entry from Take is relabelled with this line's key. A surface is rendered
        // only when the entry has none.
        entry = m_lineCache.Take();
        entry->checksum = checksum;
        entry->text = CString(text, length);
        entry->key = length;
        entry->spacing = m_spacing;
    }
    if (!entry->surface) {
        const SIZE extent = TextExtent(text, length);
        // The width is rounded up to a multiple of 4, so an extent of 53 becomes 56. The height is
        // the cell height.
        entry->surface = MakeCacheSurface("[YFont::TextOut] Cache", (extent.cx + 3) & ~3, extent.cy);
        if (!entry->surface) return;
        const LONG width = static_cast<LONG>(entry->surface->GetWidth());
        LONG cx = 0;
        // Rendering stops at the surface's width, and the last glyph may be cut.
        for (int i = 0; i < length && cx < width; ++i) {
            const int glyph = GlyphIndex(text[i]);
            RECT source = m_glyphRects[glyph];
            if (cx + (source.right - source.left) > width) source.right = source.left + (width - cx);
            if (cx >= 0 && source.right > source.left) {
                RECT dest = {cx, 0, cx + source.right - source.left, source.bottom - source.top};
                entry->surface->Blt(m_glyphSurface, &dest, &source, 1, 0, 0);
            }
            cx += Advance(glyph);
            if (glyph != 0) cx += m_spacing;
        }
    }
    PutCached(entry->surface, x, y, target);
}

int YFont::DrawText(const char* text, RECT* rect, UINT format, YDXSurface* target)
{
    if (!rect) return 0;
    if (format & DT_CALCRECT) {
        if (!text || !*text) {
            *rect = RECT{0, 0, 0, 0};
            return 1;
        }
        // A zero-width box is measured as if it were 1024 pixels wide.
        if (rect->right == rect->left) rect->right = rect->left + 1024;
        CStringList tokens;
        CalcRect(text, tokens, rect, format);
        return 1;
    }
    if (!text || !*text || !m_glyphSurface || !target) return 0;

    const int length = StringLength(text);
    const LONG boxWidth = rect->right - rect->left, boxHeight = rect->bottom - rect->top;
    const BYTE checksum = YFontCache::Checksum(text, length);
    // The key covers the format, spacing, box size and text but not the box position, so the same
    // text in a same-size box elsewhere reuses the surface.
    YFontCacheEntry* entry =
        m_boxCache.Find(checksum, static_cast<LONG>(format), m_spacing, boxWidth, boxHeight, text, length);
    if (!entry) {
        entry = m_boxCache.Take();
        entry->checksum = checksum;
        entry->text = CString(text, length);
        entry->key = static_cast<LONG>(format);
        entry->spacing = m_spacing;
        entry->boxWidth = boxWidth;
        entry->boxHeight = boxHeight;
    }
    if (!entry->surface) {
        entry->surface = MakeCacheSurface("[YFont::DrawText] Cache", (boxWidth + 3) & ~3, boxHeight);
        if (!entry->surface) return 0;
        CStringList tokens;
        SplitWords(text, tokens);
        for (int n = 0; !tokens.IsEmpty(); ++n) {
            if ((format & DT_WORDBREAK) && n * m_cellHeight > boxHeight) break;
            CString line;
            SIZE size;
            int x = 0, y = 0;
            if (!GetLine(n, line, tokens, rect, &size, format, &x, &y)) break;
            // GetLine gives absolute coordinates, so the box origin is subtracted. Direct mode
            // clips to the cache surface and bypasses the line cache.
            TextOut(x - rect->left, y - rect->top, line, line.GetLength(), entry->surface, 1);
        }
    }
    PutCached(entry->surface, rect->left, rect->top, target);
    return 1;
}

void YFont::SplitWords(const char* text, CStringList& tokens)
{
    if (!text) return;
    const char* rest = text;
    // Splits at space, newline and hyphen, and each separator becomes its own token. "ab-cd e"
    // gives "ab","-","cd"," ","e", while "a  b" also yields an empty token between the spaces.
    while (const char* separator = strpbrk(rest, " \n-")) {
        tokens.AddTail(CString(rest, static_cast<int>(separator - rest)));
        tokens.AddTail(CString(separator, 1));
        rest = separator + 1;
    }
    tokens.AddTail(CString(rest));
}

BOOL YFont::GetLine(int n, CString& line, CStringList& tokens, const RECT* rect, SIZE* size, UINT format, int* x,
                    int* y)
{
    CString raw;
    return TakeLine(n, line, raw, tokens, rect, size, format, x, y);
}

BOOL YFont::TakeLine(int n, CString& line, CString& raw, CStringList& tokens, const RECT* rect, SIZE* size,
                     UINT format, int* x, int* y)
{
    // Tokens are taken while the shown line still fits the box width. A token that does not fit
    // stays queued for the next line.
    line.Empty();
    raw.Empty();
    if (!rect) return FALSE;
    const LONG boxWidth = rect->right - rect->left;
    bool taken = false;
    while (!tokens.IsEmpty()) {
        CString token = tokens.GetHead();
        if (TextExtent(line + Shown(token), -1).cx > boxWidth) {
            // A line that already holds text ends here.
            if (HoldsText(line)) break;
            // A token too wide on its own is broken where it still fits.
            CString rest = token, remainder;
            // A lone token that is too wide is shortened from the end until it fits, and the
            // cut-off tail is queued next. If not even one character fits, the token is taken
            // whole.
            while (!rest.IsEmpty() && TextExtent(Shown(rest), -1).cx > boxWidth) {
                remainder = rest.Right(1) + remainder;
                rest = rest.Left(rest.GetLength() - 1);
            }
            if (!rest.IsEmpty() && !remainder.IsEmpty()) {
                tokens.RemoveHead();
                tokens.AddHead(remainder);
                tokens.AddHead(rest);
                token = rest;
            }
        }
        tokens.RemoveHead();
        taken = true;
        raw += token;
        // The newline is consumed and shown as a trailing space, which counts toward the line's
        // measured width.
        if (token == "\n") {
            line += ' ';
            break;
        }
        line += Shown(token);
    }
    // FALSE when no tokens remain, which ends every layout loop.
    if (!taken) return FALSE;
    // Leading blanks, such as the space left over after a break, are trimmed so the line starts
    // flush.
    line.TrimLeft(' ');
    const SIZE extent = TextExtent(line, -1);
    if (size) *size = extent;
    int left = rect->left;
    // For centring, a box 0..100 with an extent of 40 gives left = 30.
    if (format & DT_RIGHT) left = rect->right - extent.cx;
    else if (format & DT_CENTER) left = rect->left + (rect->right - extent.cx - rect->left) / 2;
    int top = rect->top + n * m_cellHeight;
    if (format & DT_VCENTER) top = rect->top + (rect->bottom - (n + 1) * m_cellHeight - rect->top) / 2;
    if (x) *x = left;
    if (y) *y = top;
    return TRUE;
}

void YFont::CalcRect(const char* text, CStringList& tokens, RECT* rect, UINT format)
{
    if (!rect) return;
    SplitWords(text, tokens);
    // A copy of the box, so layout keeps using the original width while rect is rewritten.
    const RECT box = *rect;
    LONG widest = 0, bottom = 0;
    bool any = false;
    CString line;
    SIZE size;
    int x = 0, y = 0;
    for (int n = 0; GetLine(n, line, tokens, &box, &size, format, &x, &y); ++n) {
        any = true;
        widest = std::max(widest, size.cx);
        // y is absolute, so bottom is an absolute coordinate.
        bottom = std::max<LONG>(bottom, y + m_cellHeight);
    }
    rect->right = rect->left + widest;
    rect->bottom = any ? bottom : 0;
}

int YFont::GetCharIndex(const char* text, const RECT* rect, int line, int column, UINT format)
{
    if (!text || !rect || line < 0 || column < 0) return -1;
    CStringList tokens;
    SplitWords(text, tokens);
    const int total = StringLength(text);
    CString shown, raw;
    for (int n = 0; n <= line; ++n) {
        // Works because the queued tokens always concatenate back to the rest of the text,
        // including any piece split off a long token.
        const int start = total - TokenLength(tokens);
        if (!TakeLine(n, shown, raw, tokens, rect, nullptr, format, nullptr, nullptr)) return -1;
        if (n < line) continue;
        // Walk the line as it was taken: leading blanks are not shown, "&&" is one column.
        int i = 0;
        while (i < raw.GetLength() && raw[i] == ' ') ++i;
        // A column past the end of the line falls out of the loop and returns -1.
        for (int col = 0; i < raw.GetLength(); ++col) {
            if (col == column) return start + i;
            i += (raw[i] == '&' && raw[i + 1] == '&') ? 2 : 1;
        }
    }
    return -1;
}

int YFont::GetLineText(const char* text, const RECT* rect, int line, UINT format, char* dst, int size)
{
    if (!text || !rect || !dst || size <= 0 || line < 0) return 0;
    CStringList tokens;
    SplitWords(text, tokens);
    CString shown, raw;
    for (int n = 0; n <= line; ++n)
        if (!TakeLine(n, shown, raw, tokens, rect, nullptr, format, nullptr, nullptr)) return 0;
    // At most size - 1 characters are copied, plus a terminator. For example, "Hello" with size 4
    // gives "Hel" and returns 4.
    lstrcpynA(dst, shown, size);
    return std::min(shown.GetLength() + 1, size);
}
