/*
 * Keeps a Windows bitmap header, with a colour table for palettised pictures, in m_header and the
 * pixel rows in m_bits, which are either owned or borrowed from an attached buffer or a decoded
 * YImage record. An archive load only stores the TGA bytes; most accessors call Unpack first, so
 * the first look decodes them. CreateSurfaces uploads the picture into a YDXSurface and, when
 * there is a file name, drops the memory copy, so drawing then goes through the surface and a
 * rebuild reloads the file. Every reload saves and restores the transparency index, colour and
 * top-down flag around Clear, which resets them.
 */
#include "graphics2d/YDIB.h"

#include <algorithm>
#include <memory>
#include <new>

#include "foundation/YResourceVisitor.h"
#include "graphics2d/LoadImageFile.h"
#include "graphics2d/YDXSurface.h"
#include "graphics2d/YImage.h"

IMPLEMENT_SERIAL(YDIB, YResource, 1)

namespace {

const size_t kInfoSize = sizeof(BITMAPINFOHEADER);
// A header followed by a full 256-entry table: 40 + 256 * 4 = 1064 bytes. Every 8-bit header this
// file allocates has this size, and ColorTable returns null for a header of only kInfoSize.
const size_t kTableHeaderSize = kInfoSize + 256 * sizeof(RGBQUAD);
const DWORD kDefaultTransparentColor = 0x00FF00FF;

// Rounds up to the 4-byte row alignment of Windows bitmaps: 5 gives 8, 8 stays 8, 0 stays 0.
size_t Padded(size_t bytes) { return (bytes + 3) & ~static_cast<size_t>(3); }

// Clips a copy of width x height from (sx, sy) in a source of sw x sh to
// (dx, dy) in a target of dw x dh.  False when nothing is left.
bool ClipCopy(int& dx, int& dy, int& sx, int& sy, int& width, int& height, int sw, int sh, int dw, int dh)
{
    if (width <= 0 || height <= 0) return false;
    // Moves both start points forward by the larger negative offset, so neither starts before 0.
    // For example, dx -3 and sx 2 give a shift of 3, so dx becomes 0, sx becomes 5 and the width
    // loses 3.
    int shift = std::max({0, -dx, -sx});
    dx += shift;
    sx += shift;
    width -= shift;
    shift = std::max({0, -dy, -sy});
    dy += shift;
    sy += shift;
    height -= shift;
    // Cuts the width to what fits before both right edges: width 10 at dx 95 in a target 100 wide
    // leaves 5.
    width = std::min({width, dw - dx, sw - sx});
    height = std::min({height, dh - dy, sh - sy});
    return width > 0 && height > 0;
}

}  // namespace

// Starts as a 1x1 blank bitmap, so a header and bits always exist. CreateSurfaces treats width 1
// with a file name as not yet loaded.
YDIB::YDIB()
    : m_transparentColor(kDefaultTransparentColor), m_topDown(0), m_pSurface(nullptr), m_header(nullptr),
      m_headerSize(0), m_image(nullptr), m_bits(nullptr), m_ownsBits(1), m_transparentIndex(-1)
{
    Create(1, 1);
}

YDIB::~YDIB()
{
    ReleaseSurface();
    Clear();
}

bool YDIB::AllocateHeader(size_t size)
{
    delete[] m_header;
    // The buffer is zero-filled. On failure the size becomes 0, so ColorTable returns null rather
    // than pointing past a missing buffer.
    m_header = new (std::nothrow) BYTE[size]();
    m_headerSize = m_header ? size : 0;
    return m_header != nullptr;
}

// Clear leaves the surface and the file name alone. Bits are deleted only when owned; borrowed
// bits belong to the attacher or the image record.
void YDIB::Clear()
{
    m_stored.reset();
    m_storedLength = 0;
    delete[] m_header;
    m_header = nullptr;
    m_headerSize = 0;
    if (m_ownsBits) delete[] m_bits;
    m_bits = nullptr;
    delete m_image;
    m_image = nullptr;
    // Owned is the default for whatever allocates the bits next.
    m_ownsBits = 1;
    m_transparentIndex = -1;
    m_transparentColor = kDefaultTransparentColor;
    m_topDown = 0;
}

void YDIB::ReleaseSurface()
{
    delete m_pSurface;
    m_pSurface = nullptr;
}

int YDIB::Create(int width, int height)
{
    ReleaseSurface();
    Clear();
    if (!YImage::IsSaneSize(width, height)) return 0;
    // Each row of width bytes is padded to 4: width 5 and height 3 give 8 * 3 = 24 bytes.
    const size_t size = Padded(static_cast<size_t>(width)) * static_cast<size_t>(height);
    if (!AllocateHeader(kTableHeaderSize)) return 0;
    m_bits = new (std::nothrow) BYTE[size]();
    // Frees the header as well, so a failed Create leaves no header without bits.
    if (!m_bits) {
        delete[] m_header;
        m_header = nullptr;
        m_headerSize = 0;
        return 0;
    }
    m_ownsBits = 1;
    BITMAPINFOHEADER* h = Header();
    h->biSize = static_cast<DWORD>(kInfoSize);
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = 8;
    h->biCompression = BI_RGB;
    h->biSizeImage = static_cast<DWORD>(size);
    RGBQUAD* table = ColorTable();
    // A grey ramp: entry i has blue, green and red all equal to i.
    for (int i = 0; i < 256; ++i) {
        table[i].rgbBlue = table[i].rgbGreen = table[i].rgbRed = static_cast<BYTE>(i);
        table[i].rgbReserved = 0;
    }
    return 1;
}

int YDIB::TakeImage(YImage* image)
{
    if (!image) return 0;
    // The record becomes the bitmap's, and Clear deletes it, including on the header-allocation
    // failure below.
    m_image = image;
    const size_t size = image->m_palettised ? kTableHeaderSize : kInfoSize;
    if (!AllocateHeader(size)) {
        Clear();
        return 0;
    }
    // Palettised records are described as 8 bits with a full table; all others take the record's
    // own bit count and no table.
    const DWORD bits = image->m_palettised ? 8 : image->GetBitCount();
    BITMAPINFOHEADER* h = Header();
    // The size field tells a header with a colour table from one without.
    h->biSize = static_cast<DWORD>(size);
    h->biWidth = image->m_width;
    h->biHeight = image->m_height;
    h->biPlanes = 1;
    h->biBitCount = static_cast<WORD>(bits);
    h->biCompression = BI_RGB;
    // Padded bytes a row times the height: 24 bits at width 10 is 30 bytes, padded to 32, then
    // multiplied by the height.
    h->biSizeImage = static_cast<DWORD>(Padded(static_cast<size_t>(bits) * image->m_width / 8) * image->m_height);
    if (image->m_palettised) memcpy(ColorTable(), image->m_palette, sizeof image->m_palette);
    m_bits = image->m_pixels;
    // The pixels stay with the image record, so Clear must not delete them separately.
    m_ownsBits = 0;
    return 1;
}

int YDIB::Load(CFile& file)
{
    Clear();
    // The loader is asked for bottom-up rows, the order MemoryRow assumes while m_topDown is 0.
    if (!TakeImage(LoadImageByExtension(&file, IMAGE_LOAD_BOTTOMUP | IMAGE_LOAD_24BIT))) return 0;
    // The name is set only on success. CreateSurfaces uses it to reload the picture later.
    m_fileName = file.GetFilePath();
    return 1;
}

BOOL YDIB::LoadFromFile(CFile& file) { return Load(file); }

// Unlike Attach or Create, this does not release the surface. MFC exceptions from opening or
// reading are caught and become a return of 0.
int YDIB::LoadFromFile(const char* name)
{
    if (!name) return 0;
    try {
        CFile file;
        if (!file.Open(name, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return 0;
        int result = Load(file);
        file.Close();
        return result;
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
}

bool YDIB::StoreImage(std::vector<BYTE>& bytes)
{
    bytes.clear();
    CMemFile memory;
    // On failure the vector stays empty. A zero-length TGA counts as success.
    if (!SaveTGA(memory)) return false;
    DWORD length = memory.GetLength();
    bytes.assign(length, 0);
    memory.SeekToBegin();
    return length == 0 || memory.Read(bytes.data(), length) == length;
}

bool YDIB::LoadStoredImage(const BYTE* bytes, size_t length)
{
    // Clear resets these three values, and the archive's values must survive the decode.
    const LONG index = m_transparentIndex;
    const DWORD colour = m_transparentColor, topDown = m_topDown;
    ReleaseSurface();
    Clear();
    bool loaded = false;
    // The upper bound is needed because CMemFile takes a UINT length.
    if (bytes && length > 0 && length <= 0xFFFFFFFFu) {
        // The archive holds a TGA as SaveTGA writes it, rows in the order in
        // which they were stored; the memory file has no name to go by.
        CMemFile memory(const_cast<BYTE*>(bytes), static_cast<UINT>(length));
        loaded = TakeImage(LoadTGA(memory, IMAGE_LOAD_24BIT)) != 0;
    }
    m_transparentIndex = index;
    m_transparentColor = colour;
    m_topDown = topDown;
    return loaded;
}

void YDIB::Serialize(CArchive& ar)
{
    YResource::Serialize(ar);
    // The value order on storing and loading must match: index, colour, top-down flag, DWORD
    // length, then the TGA bytes. StoreImage reaches Unpack through SaveTGA, so a picture still
    // undecoded is decoded before it is written again.
    if (ar.IsStoring()) {
        std::vector<BYTE> bytes;
        StoreImage(bytes);
        ar << m_transparentIndex << m_transparentColor << m_topDown;
        ar << static_cast<DWORD>(bytes.size());
        if (!bytes.empty()) ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        return;
    }
    ReleaseSurface();
    Clear();
    DWORD length = 0;
    ar >> m_transparentIndex >> m_transparentColor >> m_topDown >> length;
    ar.EnsureCanRead(length);
    // Read straight into the buffer, not filled first.
    std::unique_ptr<BYTE[]> bytes(length ? new BYTE[length] : nullptr);
    // A short read raises an end-of-file archive exception, and the bitmap stays cleared.
    if (length && ar.Read(bytes.get(), length) != length)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    // A catalog holds many pictures of which a screen shows a few: each is
    // decoded when it is first looked at.
    m_stored = std::move(bytes);
    m_storedLength = length;
}

// Moves the bytes out before decoding, because LoadStoredImage calls Clear, which resets m_stored.
// A decode that fails is therefore not tried again.
void YDIB::Unpack()
{
    if (!m_stored) return;
    const std::unique_ptr<BYTE[]> bytes = std::move(m_stored);
    const size_t length = m_storedLength;
    m_storedLength = 0;
    LoadStoredImage(bytes.get(), length);
}

const BITMAPINFOHEADER* YDIB::GetHeader() const
{
    // Decoding changes members, so the const accessors cast away const to do it.
    const_cast<YDIB*>(this)->Unpack();
    return reinterpret_cast<const BITMAPINFOHEADER*>(m_header);
}

DWORD YDIB::OwnsBits() const
{
    const_cast<YDIB*>(this)->Unpack();
    return m_ownsBits;
}

const BYTE* YDIB::GetBits() const
{
    const_cast<YDIB*>(this)->Unpack();
    return m_bits;
}

int YDIB::SaveTGA(CFile& file)
{
    const BITMAPINFOHEADER* h = GetHeader();
    if (!h || !m_bits) return 0;
    YImage image;
    image.m_kind = IMAGE_KIND_BITMAP;
    image.m_width = h->biWidth;
    image.m_height = h->biHeight;
    // Only 8-bit bitmaps are written as palettised, with the colour table copied in.
    image.m_palettised = h->biBitCount == 8 ? 1 : 0;
    if (image.m_palettised && ColorTable()) memcpy(image.m_palette, ColorTable(), sizeof image.m_palette);
    image.SetPixelFormat(h->biBitCount);
    image.m_stride = static_cast<uint32_t>(RowBytes());
    // The record borrows the bits; they stay the bitmap's.
    image.m_pixels = m_bits;
    int result = 0;
    try {
        result = image.SaveTGA(file);
    } catch (...) {
        // The record's pixel pointer is cleared on both paths, so the record never keeps the
        // bitmap's bits when it goes away.
        image.m_pixels = nullptr;
        throw;
    }
    image.m_pixels = nullptr;
    return result;
}

void YDIB::OnNotify(DWORD value)
{
    // The surface is dropped before the notification is passed on.
    ReleaseSurface();
    YResource::OnNotify(value);
}

int YDIB::Accept(YResourceVisitor* visitor) { return visitor->VisitDIB(this); }

LONG YDIB::GetWidth()
{
    Unpack();
    // After CreateSurfaces the header may be gone, so the surface's size is asked first.
    if (m_pSurface) return static_cast<LONG>(m_pSurface->GetWidth());
    return m_header ? Header()->biWidth : 0;
}

LONG YDIB::GetHeight()
{
    Unpack();
    if (m_pSurface) return static_cast<LONG>(m_pSurface->GetHeight());
    return m_header ? Header()->biHeight : 0;
}

// The 8-bit row stride: width 5 gives 8. GetPixelAddress and MapColorsToPalette use it.
LONG YDIB::GetStride() { return (GetWidth() + 3) & ~3; }

size_t YDIB::RowBytes()
{
    Unpack();
    if (!m_header) return 0;
    // Whole bytes a pixel times the width, padded: 24 bits at width 5 is 15 bytes, which becomes
    // 16.
    return Padded(static_cast<size_t>(Header()->biBitCount) / 8 * static_cast<size_t>(Header()->biWidth));
}

// Bottom-up rows are reversed: with height 10, picture row 0 is memory row 9.
LONG YDIB::MemoryRow(LONG y) { return m_topDown ? y : Header()->biHeight - 1 - y; }

BOOL YDIB::SetColors(int first, int count, BYTE* out)
{
    return GetPaletteEntries(first, count, reinterpret_cast<PALETTEENTRY*>(out));
}

BOOL YDIB::GetColors(int first, int count, BYTE* out) { return GetColorTable(first, count, reinterpret_cast<RGBQUAD*>(out)); }

int YDIB::GetPaletteEntries(int first, int count, PALETTEENTRY* out)
{
    Unpack();
    // The range must lie within the 256 entries, and a bitmap without a table gives 0.
    if (!out || first < 0 || count < 1 || first + count > 256 || !ColorTable()) return 0;
    const RGBQUAD* table = ColorTable();
    for (int i = 0; i < count; ++i) {
        out[i].peRed = table[first + i].rgbRed;
        out[i].peGreen = table[first + i].rgbGreen;
        out[i].peBlue = table[first + i].rgbBlue;
        out[i].peFlags = 0;
    }
    return 1;
}

int YDIB::GetColorTable(int first, int count, RGBQUAD* out)
{
    Unpack();
    if (!out || first < 0 || count < 1 || first + count > 256 || !ColorTable()) return 0;
    memcpy(out, ColorTable() + first, static_cast<size_t>(count) * sizeof(RGBQUAD));
    return 1;
}

BYTE* YDIB::GetPixelAddress(int x, int y)
{
    Unpack();
    // While a surface exists the bits are not addressed, and null is returned.
    if (!m_header || !m_bits || m_pSurface) return nullptr;
    if (x < 0 || y < 0 || x >= Header()->biWidth || y >= Header()->biHeight) return nullptr;
    return m_bits + static_cast<size_t>(MemoryRow(y)) * static_cast<size_t>(GetStride()) + static_cast<size_t>(x);
}

DWORD YDIB::GetPixel(int x, int y)
{
    Unpack();
    if (!m_header || !m_bits) return 0;
    const BITMAPINFOHEADER* h = Header();
    if (x < 0 || y < 0 || x >= h->biWidth || y >= h->biHeight) return 0;
    // Rows are found through MemoryRow and RowBytes, so both row orders and every bit depth are
    // read correctly.
    const BYTE* row = m_bits + static_cast<size_t>(MemoryRow(y)) * RowBytes();
    switch (h->biBitCount) {
    case 8: {
        const RGBQUAD* table = ColorTable();
        if (!table) return 0;
        const RGBQUAD& q = table[row[x]];
        // An 8-bit pixel returns its table entry with blue in the low byte and the reserved byte
        // in the high byte.
        return static_cast<DWORD>(q.rgbBlue) | (static_cast<DWORD>(q.rgbGreen) << 8) |
               (static_cast<DWORD>(q.rgbRed) << 16) | (static_cast<DWORD>(q.rgbReserved) << 24);
    }
    case 24: {
        const BYTE* b = row + static_cast<size_t>(x) * 3;
        // A 24-bit pixel returns byte 0 in bits 16-23, byte 1 in bits 8-15 and byte 2 in the low
        // byte.
        return (static_cast<DWORD>(b[0]) << 16) | (static_cast<DWORD>(b[1]) << 8) | b[2];
    }
    case 32: {
        const BYTE* b = row + static_cast<size_t>(x) * 4;
        return (static_cast<DWORD>(b[3]) << 24) | (static_cast<DWORD>(b[0]) << 16) | (static_cast<DWORD>(b[1]) << 8) |
               b[2];
    }
    default:
        return 0;
    }
}

COLORREF YDIB::GetTransparentColor()
{
    Unpack();
    const RGBQUAD* table = ColorTable();
    // An index of -1, an index outside the table or a missing table gives 0, the same as a black
    // entry.
    if (!m_header || !table || m_transparentIndex < 0 || m_transparentIndex > 255) return 0;
    const RGBQUAD& q = table[m_transparentIndex];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

int YDIB::ColorCount(const BITMAPINFOHEADER* header)
{
    if (!header) return 0;
    int count = 0;
    switch (header->biBitCount) {
    case 1: count = 2; break;
    case 4: count = 16; break;
    case 8: count = 256; break;
    default: count = 0; break;
    }
    // A nonzero biClrUsed overrides the count only for a plain 40-byte header, capped at 256: an
    // 8-bit header using 16 entries gives 16.
    if (header->biSize == kInfoSize && header->biClrUsed != 0) count = static_cast<int>(std::min<DWORD>(header->biClrUsed, 256));
    return count;
}

int YDIB::Attach(const BITMAPINFO* info, BYTE* bits)
{
    ReleaseSurface();
    Clear();
    if (!info || !bits) return 0;
    if (!AllocateHeader(kTableHeaderSize)) return 0;
    // Only ColorCount entries are copied into the zeroed full-size buffer, so any entries after
    // them stay zero. The caller must keep the bits alive.
    memcpy(m_header, info, kInfoSize + static_cast<size_t>(ColorCount(&info->bmiHeader)) * sizeof(RGBQUAD));
    m_bits = bits;
    m_ownsBits = 0;
    return 1;
}

int YDIB::MapColorsToPalette(const PALETTEENTRY* palette)
{
    Unpack();
    RGBQUAD* table = ColorTable();
    // Only an 8-bit bitmap with bits and a table is remapped, and the palette must have 256
    // entries.
    if (!palette || !table || !m_bits || Header()->biBitCount != 8) return 0;
    BYTE map[256];
    for (int i = 0; i < 256; ++i) {
        int best = 0x7FFFFFFF;
        map[i] = 0;
        // Picks the entry with the smallest squared RGB distance, the first one on a tie. For
        // (10,10,10), the entry (0,0,0) scores 300 and (12,12,12) scores 12, so the latter wins.
        for (int p = 0; p < 256; ++p) {
            int dr = table[i].rgbRed - palette[p].peRed, dg = table[i].rgbGreen - palette[p].peGreen,
                db = table[i].rgbBlue - palette[p].peBlue;
            int distance = dr * dr + dg * dg + db * db;
            if (distance < best) {
                best = distance;
                map[i] = static_cast<BYTE>(p);
            }
        }
    }
    // Every byte of stride times height is rewritten, including row padding.
    const size_t size = static_cast<size_t>(GetStride()) * static_cast<size_t>(Header()->biHeight);
    for (size_t i = 0; i < size; ++i) m_bits[i] = map[m_bits[i]];
    for (int i = 0; i < 256; ++i) {
        table[i].rgbBlue = palette[i].peBlue;
        table[i].rgbGreen = palette[i].peGreen;
        table[i].rgbRed = palette[i].peRed;
        table[i].rgbReserved = 0;
    }
    Header()->biClrUsed = 256;
    return 1;
}

int YDIB::CopyRect(YDIB* target, int x, int y, int width, int height, int sourceX, int sourceY,
                   int transparentIndex)
{
    Unpack();
    if (target) target->Unpack();
    if (!target || width == 0 || height == 0) return 0;
    if (!m_header || !m_bits || !target->m_header || !target->m_bits) return 0;
    // Both bitmaps must be 8-bit.
    if (Header()->biBitCount != 8 || target->Header()->biBitCount != 8) return 0;
    // A copy clipped to nothing still returns 1: nothing to do is not a failure.
    if (!ClipCopy(x, y, sourceX, sourceY, width, height, Header()->biWidth, Header()->biHeight,
                  target->Header()->biWidth, target->Header()->biHeight))
        return 1;
    for (int row = 0; row < height; ++row) {
        // GetPixelAddress honours each bitmap's own row order and returns null while a surface
        // exists, and such rows are skipped.
        const BYTE* from = GetPixelAddress(sourceX, sourceY + row);
        BYTE* to = target->GetPixelAddress(x, y + row);
        if (!from || !to) continue;
        if (transparentIndex == -1) {
            // memmove also covers a copy within the same bitmap where the source and target rows
            // overlap.
            memmove(to, from, static_cast<size_t>(width));
            continue;
        }
        for (int i = 0; i < width; ++i)
            if (from[i] != transparentIndex) to[i] = from[i];
    }
    return 1;
}

int YDIB::CopyToLockedSurface(YDXSurface* surface, int x, int y)
{
    Unpack();
    if (!surface || !m_header || !m_bits) return 0;
    const BITMAPINFOHEADER* h = Header();
    const int bytes = h->biBitCount / 8;
    DDSURFACEDESC2 desc;
    memset(&desc, 0, sizeof desc);
    if (!surface->Lock(&desc)) return 0;
    int result = 0;
    // The surface's bit depth must equal the bitmap's. A copy clipped to nothing still returns 1,
    // and a successful lock is always undone.
    if (desc.lpSurface && static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount) == h->biBitCount && bytes >= 1) {
        int sx = 0, sy = 0, width = h->biWidth, height = h->biHeight;
        if (ClipCopy(x, y, sx, sy, width, height, h->biWidth, h->biHeight, static_cast<int>(desc.dwWidth),
                     static_cast<int>(desc.dwHeight))) {
            // Picture row sy + i, counted from the top, lands on surface row y + i.
            for (int i = 0; i < height; ++i) {
                // MemoryRow turns bottom-up rows upright, so row sy + i is read whichever way the
                // rows are stored.
                const BYTE* from = m_bits + static_cast<size_t>(MemoryRow(sy + i)) * RowBytes() +
                                   static_cast<size_t>(sx) * bytes;
                BYTE* to = static_cast<BYTE*>(desc.lpSurface) + static_cast<size_t>(y + i) * desc.lPitch +
                           static_cast<size_t>(x) * bytes;
                memcpy(to, from, static_cast<size_t>(width) * bytes);
            }
        }
        result = 1;
    }
    surface->Unlock();
    return result;
}

int YDIB::DrawToSurface(YDXSurface* surface, int x, int y)
{
    Unpack();
    if (!surface) return 0;
    if (m_pSurface) {
        RECT rect = {x, y, x + GetWidth(), y + GetHeight()};
        // Alpha sources are blended through BltAlpha. Other surfaces are blitted into a rectangle
        // of the picture's size at (x, y).
        if (m_pSurface->IsAlphaSource()) return surface->BltAlpha(m_pSurface, x, y, nullptr);
        return surface->Blt(m_pSurface, &rect, nullptr, 0, 0, 0);
    }
    if (!m_header || !m_bits) return 0;
    HDC dc = nullptr;
    if (!surface->GetDC(&dc) || !dc) return 0;
    const LONG width = Header()->biWidth, height = Header()->biHeight;
    // A negative height tells StretchDIBits that the rows start at the top.
    StretchDIBits(dc, x, y, width, m_topDown ? -height : height, 0, 0, width, height, m_bits,
                  reinterpret_cast<const BITMAPINFO*>(m_header), DIB_RGB_COLORS, SRCCOPY);
    surface->ReleaseDC(dc);
    return 1;
}

BOOL YDIB::Draw(YDXSurface* target)
{
    // The result is not checked, and TRUE is returned either way.
    DrawToSurface(target, 0, 0);
    return TRUE;
}

int YDIB::DrawToDC(HDC dc, int x, int y, DWORD rop)
{
    Unpack();
    if (!dc) return 0;
    if (m_pSurface) {
        HDC own = nullptr;
        if (!m_pSurface->GetDC(&own) || !own) return 0;
        BitBlt(dc, x, y, GetWidth(), GetHeight(), own, 0, 0, rop);
        m_pSurface->ReleaseDC(own);
        return 1;
    }
    if (!m_header || !m_bits) return 0;
    const LONG width = Header()->biWidth, height = Header()->biHeight;
    StretchDIBits(dc, x, y, width, m_topDown ? -height : height, 0, 0, width, height, m_bits,
                  reinterpret_cast<const BITMAPINFO*>(m_header), DIB_RGB_COLORS, rop);
    return 1;
}

int YDIB::Draw(YDXSurface* surface, int x, int y, DWORD rop)
{
    Unpack();
    if (!surface) return 0;
    if (m_pSurface) return DrawToSurface(surface, x, y);
    if (!m_header || !m_bits) return 0;
    // The direct memory copy is used only for 24- or 32-bit SRCCOPY onto a surface of the same
    // depth. Everything else goes through GDI with rop.
    if (Header()->biBitCount >= 24 && rop == SRCCOPY &&
        surface->GetDescription().ddpfPixelFormat.dwRGBBitCount == static_cast<DWORD>(Header()->biBitCount))
        return CopyToLockedSurface(surface, x, y);
    HDC dc = nullptr;
    if (!surface->GetDC(&dc) || !dc) return 0;
    int result = DrawToDC(dc, x, y, rop);
    surface->ReleaseDC(dc);
    return result;
}

BOOL YDIB::ReleaseSurfaces()
{
    ReleaseSurface();
    return TRUE;
}

BOOL YDIB::Restore(YDXDraw* display)
{
    Unpack();
    if (!display) return FALSE;
    // An existing surface is restored in place first. Otherwise it is rebuilt, and the result says
    // whether a surface now exists.
    if (m_pSurface && m_pSurface->GetSurface() && m_pSurface->Restore(display)) return TRUE;
    CreateSurfaces(display);
    return m_pSurface ? TRUE : FALSE;
}

BOOL YDIB::CreateSurfaces(YDXDraw* display)
{
    Unpack();
    ReleaseSurface();
    // Reloads from the file when there is no picture in memory, or only the 1x1 bitmap from the
    // constructor.
    if ((!m_header || !m_bits || Header()->biWidth == 1) && !m_fileName.IsEmpty()) {
        // The colour key and row order describe the picture: keep them.
        const LONG index = m_transparentIndex;
        const DWORD colour = m_transparentColor, topDown = m_topDown;
        CString name = m_fileName;
        LoadFromFile(static_cast<LPCTSTR>(name));
        m_transparentIndex = index;
        m_transparentColor = colour;
        m_topDown = topDown;
    }
    // TRUE is returned even when no surface is made, as also after a failed creation below.
    if (!m_header || !m_bits || !display) return TRUE;
    const BITMAPINFOHEADER* h = Header();
    YDXSurface* surface = new YDXSurface(static_cast<LPCTSTR>(m_fileName));
    int made;
    // 32-bit pictures go into an alpha source by a direct copy. Other depths go into a
    // system-memory surface drawn through GDI.
    if (h->biBitCount == 32) {
        made = surface->CreateAlphaSource(display, static_cast<DWORD>(h->biWidth), static_cast<DWORD>(h->biHeight));
        // The rows go in upright, as CopyToLockedSurface puts them.
        if (made) CopyToLockedSurface(surface, 0, 0);
    } else {
        made = surface->CreateSurface(display, static_cast<DWORD>(h->biWidth), static_cast<DWORD>(h->biHeight),
                                      DDSCAPS_SYSTEMMEMORY, nullptr, 0, nullptr);
        if (made) DrawToSurface(surface, 0, 0);
    }
    // On failure the memory copy is kept, and drawing keeps using it.
    if (!made || !surface->GetSurface()) {
        delete surface;
        return TRUE;
    }
    m_pSurface = surface;
    // Without a file to load it from again (a picture of the catalog's own
    // archive), the memory copy is what a display restart makes it from.
    if (m_fileName.IsEmpty()) return TRUE;
    const LONG index = m_transparentIndex;
    const DWORD colour = m_transparentColor, topDown = m_topDown;
    // Frees the memory copy. The surface and file name are kept, and the three values are
    // restored.
    Clear();
    m_transparentIndex = index;
    m_transparentColor = colour;
    m_topDown = topDown;
    return TRUE;
}

YResource* YDIB::CopyTo(YResource* target)
{
    Unpack();
    if (!target) target = new YDIB;
    YDIB* dib = DYNAMIC_DOWNCAST(YDIB, target);
    if (!dib) return target;
    YResource::CopyTo(dib);
    dib->ReleaseSurface();
    dib->Clear();
    // A surface is copied by a blit into a new surface of the same size, caps and format, or into
    // a new alpha source.
    if (m_pSurface) {
        const DDSURFACEDESC2& desc = m_pSurface->GetDescription();
        YDXSurface* surface = new YDXSurface(m_pSurface->GetName().GetBuffer());
        DDPIXELFORMAT format = desc.ddpfPixelFormat;
        int made = m_pSurface->IsAlphaSource()
                       ? surface->CreateAlphaSource(m_pSurface->GetDisplay(), m_pSurface->GetWidth(),
                                                    m_pSurface->GetHeight())
                       : surface->CreateSurface(m_pSurface->GetDisplay(), m_pSurface->GetWidth(),
                                                m_pSurface->GetHeight(), desc.ddsCaps.dwCaps, nullptr, 0, &format);
        if (made) {
            surface->Blt(m_pSurface, nullptr, nullptr, 0, 0, 0);
            dib->m_pSurface = surface;
        } else {
            delete surface;
        }
    } else if (m_header && m_bits) {
        // Otherwise the header and bits are copied in full, and the copy always owns its bits.
        if (dib->AllocateHeader(m_headerSize)) {
            memcpy(dib->m_header, m_header, m_headerSize);
            const size_t size = RowBytes() * static_cast<size_t>(Header()->biHeight);
            dib->m_bits = new (std::nothrow) BYTE[size];
            if (dib->m_bits) memcpy(dib->m_bits, m_bits, size);
            dib->m_ownsBits = 1;
        }
    }
    dib->m_transparentIndex = m_transparentIndex;
    dib->m_transparentColor = m_transparentColor;
    dib->m_topDown = m_topDown;
    dib->m_fileName = m_fileName;
    return dib;
}

int YDIB::LoadFromResource(UINT id, HMODULE module)
{
    // RT_BITMAP data starts with the info header itself. It is passed on with its byte size.
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), RT_BITMAP);
    if (!found) return 0;
    HGLOBAL loaded = LoadResource(module, found);
    const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (!data) return 0;
    return LoadFromResourceData(data, SizeofResource(module, found));
}

int YDIB::LoadFromResourceData(const BYTE* data, size_t size)
{
    if (!data || size < kTableHeaderSize) return 0;
    BITMAPINFOHEADER h;
    memcpy(&h, data, sizeof h);
    // Only a 40-byte 8-bit uncompressed header is taken, always followed by a full 256-entry
    // table.
    if (h.biSize != kInfoSize || h.biBitCount != 8 || h.biCompression != BI_RGB) return 0;
    // The height's sign gives the row order, so the size checks use its magnitude.
    const int64_t height = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
    if (!YImage::IsSaneSize(h.biWidth, height)) return 0;
    size_t imageSize = h.biSizeImage;
    if (imageSize == 0) imageSize = Padded(static_cast<size_t>(h.biWidth)) * static_cast<size_t>(height);
    // The image must cover the padded rows and fit after the header and table. For width 10 and
    // height 4, that is 12 * 4 = 48 bytes, so at least 1064 + 48 bytes of data.
    if (imageSize < Padded(static_cast<size_t>(h.biWidth)) * static_cast<size_t>(height) ||
        size - kTableHeaderSize < imageSize)
        return 0;
    BYTE* header = new (std::nothrow) BYTE[kTableHeaderSize];
    BYTE* bits = new (std::nothrow) BYTE[imageSize];
    if (!header || !bits) {
        delete[] header;
        delete[] bits;
        return 0;
    }
    memcpy(header, data, kTableHeaderSize);
    memcpy(bits, data + kTableHeaderSize, imageSize);
    // The old picture is dropped only once both new buffers exist, so a failed load leaves it
    // intact.
    ReleaseSurface();
    Clear();
    m_header = header;
    m_headerSize = kTableHeaderSize;
    Header()->biSizeImage = static_cast<DWORD>(imageSize);
    // A negative height marks rows stored top-down.
    if (Header()->biHeight < 0) {
        Header()->biHeight = static_cast<LONG>(height);
        m_topDown = 1;
    }
    m_bits = bits;
    m_ownsBits = 1;
    return 1;
}
