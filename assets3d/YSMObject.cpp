/*
 * Loads and stores a model through MFC serialisation. The format is a 22-byte header (the "YSMO"
 * magic, vertex format, compression flag and seven 16-bit counts), then a body of faces,
 * resources, frames, animations, groups and tags, optionally zlib-compressed behind two 32-bit
 * sizes. Load checks each index against the counts, and on any exception clears the object and
 * rethrows. Store writes the same layout, taking format and compression from the object's tags.
 * LoadFile also takes ".FMF" libraries through YFMFormat, and the object detaches the handles it
 * created when cleared.
 */
#include "assets3d/YSMObject.h"

#include <cmath>
#include <cstring>
#include <string>

#include <zlib.h>

#include "assets3d/YFMFMeshSet.h"
#include "assets3d/YFMFormat.h"
#include "assets3d/YSMHandle.h"

IMPLEMENT_SERIAL(YSMObject, CObject, 1)

namespace {
const char kMagic[4] = {'Y', 'S', 'M', 'O'};
// The largest body we inflate; no model of 16-bit counts comes near it.
const uint32_t kMaxBody = 64u * 1024u * 1024u;

// Each refusal raises an archive exception; Load catches it, clears the object and rethrows, and
// LoadFile and SaveFile catch it.
[[noreturn]] void Refuse() { AfxThrowArchiveException(CArchiveException::genericException); }

// Reads the body with every length checked against what is left.
class BodyReader {
public:
    BodyReader(const uint8_t* data, size_t size) : m_p(data), m_left(size) {}
    const uint8_t* Take(size_t n)
    {
        // The length is checked before the pointer moves, so a short body raises instead of
        // reading past its end.
        if (n > m_left) Refuse();
        const uint8_t* at = m_p;
        m_p += n;
        m_left -= n;
        return at;
    }
    uint8_t U8() { return *Take(1); }
    uint16_t U16()
    {
        const uint8_t* b = Take(2);
        return static_cast<uint16_t>(b[0] | (b[1] << 8));
    }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    uint32_t U32()
    {
        const uint8_t* b = Take(4);
        return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
               (static_cast<uint32_t>(b[3]) << 24);
    }
    float F32()
    {
        uint32_t bits = U32();
        float f;
        memcpy(&f, &bits, 4);
        return f;
    }
    CString Str()
    {
        // A string is a 16-bit length followed by raw bytes, with no terminator.
        uint16_t n = U16();
        const uint8_t* b = Take(n);
        return CString(reinterpret_cast<const char*>(b), n);
    }
    size_t Left() const { return m_left; }

private:
    const uint8_t* m_p;
    size_t m_left;
};

class BodyWriter {
public:
    void Bytes(const void* p, size_t n)
    {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        m_out.insert(m_out.end(), b, b + n);
    }
    void U8(uint8_t v) { m_out.push_back(v); }
    void U16(uint16_t v)
    {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void F32(float f)
    {
        uint32_t bits;
        memcpy(&bits, &f, 4);
        U32(bits);
    }
    void Str(const CString& s)
    {
        int n = s.GetLength();
        // A longer string would not fit the 16-bit length.
        if (n > 0xFFFF) Refuse();
        U16(static_cast<uint16_t>(n));
        Bytes(static_cast<LPCTSTR>(s), static_cast<size_t>(n));
    }
    std::vector<uint8_t> m_out;
};

// Reads what is left in the archive.
std::vector<uint8_t> ReadRest(CArchive& ar)
{
    std::vector<uint8_t> body;
    uint8_t chunk[65536];
    for (;;) {
        UINT n = ar.Read(chunk, sizeof chunk);
        if (n == 0) break;
        body.insert(body.end(), chunk, chunk + n);
        // A body that grows past kMaxBody is refused at once.
        if (body.size() > kMaxBody) Refuse();
    }
    return body;
}

std::vector<uint8_t> ReadExactly(CArchive& ar, uint32_t size)
{
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    while (bytes.size() < size) {
        UINT want = static_cast<UINT>(std::min<size_t>(sizeof chunk, size - bytes.size()));
        UINT n = ar.Read(chunk, want);
        // An archive that ends before size bytes arrive is refused.
        if (n == 0) Refuse();
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

uint16_t Le16(const uint8_t* b) { return static_cast<uint16_t>(b[0] | (b[1] << 8)); }

bool OneOf(const CString& value, std::initializer_list<const char*> texts)
{
    for (const char* t : texts)
        if (value == t) return true;
    return false;
}

// Counts are written as int16_t, so 32767 is the largest accepted.
int16_t Count(size_t n)
{
    if (n > 32767) Refuse();
    return static_cast<int16_t>(n);
}

bool EndsWithNoCase(const char* path, const char* tail)
{
    size_t n = strlen(path), m = strlen(tail);
    return n >= m && strcasecmp(path + n - m, tail) == 0;
}
}  // namespace

YSMObject::YSMObject() = default;

YSMObject::~YSMObject() { Clear(); }

void YSMObject::Clear()
{
    // Handles are detached, not deleted, and the list is then dropped.
    for (YSMHandle* handle : m_handles) handle->Detach();
    m_handles.clear();
    m_groups.clear();
    m_frames.clear();
    m_anims.clear();
    m_resources.clear();
    m_tags.clear();
    m_faces.clear();
    m_meshSet.reset();
    m_frameCount = m_groupCount = m_animCount = m_vertexCount = m_faceCount = m_resourceCount = m_tagCount = 0;
}

int16_t YSMObject::FindTag(const char* key) const
{
    for (size_t i = 0; i < m_tags.size(); ++i)
        if (m_tags[i]->key.CompareNoCase(key) == 0) return static_cast<int16_t>(i);
    return -1;
}

bool YSMObject::GetTag(int16_t index, CString* key, CString* value, uint8_t* type) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_tags.size()) return false;
    const YSMTag& tag = *m_tags[static_cast<size_t>(index)];
    if (key) *key = tag.key;
    if (value) *value = tag.value;
    if (type) *type = tag.type;
    return true;
}

int16_t YSMObject::FindGroup(const char* name) const
{
    for (size_t i = 0; i < m_groups.size(); ++i)
        if (m_groups[i]->name.CompareNoCase(name) == 0) return static_cast<int16_t>(i);
    return -1;
}

void YSMObject::BuildFaceLists()
{
    // Each group's list is rebuilt from scratch, holding the indexes of the faces whose group
    // field equals the group's index, in face order.
    for (size_t g = 0; g < m_groups.size(); ++g) {
        YSMGroup& group = *m_groups[g];
        group.faces.clear();
        for (size_t f = 0; f < m_faces.size(); ++f)
            if (m_faces[f].group == static_cast<int16_t>(g)) group.faces.push_back(static_cast<uint16_t>(f));
        group.faceCount = static_cast<int16_t>(group.faces.size());
    }
}

void YSMObject::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        Store(ar);
    else
        Load(ar);
}

void YSMObject::Load(CArchive& ar)
{
    Clear();
    try {
        uint8_t header[22];
        // 22 bytes: 4 for the magic, 2 for the format, 2 for compression and 7 counts of 2 bytes.
        if (ar.Read(header, sizeof header) != sizeof header || memcmp(header, kMagic, 4) != 0) Refuse();
        uint16_t format = Le16(header + 4), compression = Le16(header + 6);
        int16_t counts[7];
        for (int i = 0; i < 7; ++i) counts[i] = static_cast<int16_t>(Le16(header + 8 + 2 * i));
        for (int16_t c : counts)
            if (c < 0) Refuse();
        // Format 1 stores float positions and format 2 the 1/64 grid; compression must be 0 or 1.
        if ((format != 1 && format != 2) || compression > 1) Refuse();
        m_vertexFormat = static_cast<int16_t>(format);
        m_compression = static_cast<int16_t>(compression);
        const int vertices = counts[0], faces = counts[1], resources = counts[2], frames = counts[3],
                  anims = counts[4], groups = counts[5], tags = counts[6];

        std::vector<uint8_t> body;
        if (compression == 0) {
            // An uncompressed body runs to the end of the archive.
            body = ReadRest(ar);
        } else {
            uint8_t sizes[8];
            if (ar.Read(sizes, 8) != 8) Refuse();
            // Each size is two little-endian halves, low half first.
            uint32_t unpacked = Le16(sizes) | (static_cast<uint32_t>(Le16(sizes + 2)) << 16);
            uint32_t stored = Le16(sizes + 4) | (static_cast<uint32_t>(Le16(sizes + 6)) << 16);
            if (unpacked > kMaxBody || stored > kMaxBody) Refuse();
            std::vector<uint8_t> packed = ReadExactly(ar, stored);
            // Equal sizes mark a body stored as it is, which Store writes when zlib cannot shrink
            // it.
            if (unpacked == stored) {
                body.swap(packed);
            } else {
                // zlib cannot make more than about 1032 bytes of one.
                if (unpacked / 1032u > stored + 1u) Refuse();
                body.resize(unpacked);
                uLongf length = unpacked;
                // Decompression must succeed and fill exactly the announced size.
                if (uncompress(body.data(), &length, packed.data(), stored) != Z_OK || length != unpacked) Refuse();
            }
        }

        BodyReader in(body.data(), body.size());
        m_faces.resize(static_cast<size_t>(faces));
        // Faces are raw YSMFace records copied straight from the body.
        if (faces) memcpy(m_faces.data(), in.Take(static_cast<size_t>(faces) * sizeof(YSMFace)), faces * sizeof(YSMFace));
        for (const YSMFace& face : m_faces) {
            for (int16_t v : face.v)
                if (v < 0 || v >= vertices) Refuse();
            if (face.group < 0 || face.group >= groups) Refuse();
        }

        for (int i = 0; i < resources; ++i) {
            std::unique_ptr<YSMResource> resource(new YSMResource);
            resource->word = in.U32();
            resource->name = in.Str();
            m_resources.push_back(std::move(resource));
        }

        // Per vertex: three floats (12 bytes), or three 16-bit grid values (6 bytes).
        const size_t vertexBytes = format == 1 ? 12 : 6;
        for (int i = 0; i < frames; ++i) {
            std::unique_ptr<YSMFrame> frame(new YSMFrame);
            frame->words[0] = in.U32();
            frame->words[1] = in.U32();
            frame->name = in.Str();
            // One byte per group, kept as read.
            const uint8_t* present = in.Take(static_cast<size_t>(groups));
            frame->present.assign(present, present + groups);
            // A sub-reader over just this frame's positions, so a short frame fails at this Take.
            BodyReader positions(in.Take(vertexBytes * vertices), vertexBytes * vertices);
            frame->positions.resize(static_cast<size_t>(vertices) * 3);
            // Grid values are in 1/64 units, so 96 reads as 1.5.
            for (float& p : frame->positions) p = format == 1 ? positions.F32() : positions.I16() * 0.015625f;
            m_frames.push_back(std::move(frame));
        }

        for (int i = 0; i < anims; ++i) {
            std::unique_ptr<YSMAnim> anim(new YSMAnim);
            anim->flags = in.U32();
            anim->word = in.U32();
            anim->keyCount = in.I16();
            if (anim->keyCount < 1) Refuse();
            anim->name = in.Str();
            for (int k = 0; k < anim->keyCount; ++k) {
                uint16_t frame = in.U16();
                // Each key must name a frame that was loaded.
                if (frame >= frames) Refuse();
                anim->keyFrames.push_back(frame);
            }
            for (int k = 0; k < anim->keyCount; ++k) {
                float duration = in.F32();
                // A key that takes no time would stall the playback.
                if (!(duration > 0.0f) || !std::isfinite(duration)) Refuse();
                anim->keyDurations.push_back(duration);
                anim->total += duration;
            }
            // Each duration is finite, but their sum can still overflow to infinity.
            if (!std::isfinite(anim->total)) Refuse();
            m_anims.push_back(std::move(anim));
        }

        for (int i = 0; i < groups; ++i) {
            std::unique_ptr<YSMGroup> group(new YSMGroup);
            group->flags = in.U32();
            group->word = in.U32();
            group->name = in.Str();
            int16_t skins = in.I16();
            if (skins < 0) Refuse();
            for (int s = 0; s < skins; ++s) {
                std::unique_ptr<YSMSkin> skin(new YSMSkin);
                skin->resource = in.I16();
                // A skin must name a resource that was loaded.
                if (skin->resource < 0 || skin->resource >= resources) Refuse();
                skin->name = in.Str();
                group->skins.push_back(std::move(skin));
            }
            int16_t groupTags = in.I16();
            if (groupTags < 0) Refuse();
            for (int t = 0; t < groupTags; ++t) {
                std::unique_ptr<YSMTag> tag(new YSMTag);
                tag->type = in.U8();
                tag->key = in.Str();
                tag->value = in.Str();
                group->tags.push_back(std::move(tag));
            }
            m_groups.push_back(std::move(group));
        }
        // Runs only once the group objects exist, since it fills their face lists.
        BuildFaceLists();

        for (int i = 0; i < tags; ++i) {
            std::unique_ptr<YSMTag> tag(new YSMTag);
            tag->type = in.U8();
            tag->key = in.Str();
            tag->value = in.Str();
            m_tags.push_back(std::move(tag));
        }

        // Every frame gets one rest pose per group.
        const YSMPose rest = {{0, 0, 0, 0, 0, 0, 0, 0, 0, 1.0f}};
        for (auto& frame : m_frames) frame->poses.assign(static_cast<size_t>(groups), rest);

        // Counts are set only after the whole body has loaded.
        m_vertexCount = static_cast<int16_t>(vertices);
        m_faceCount = static_cast<int16_t>(faces);
        m_resourceCount = static_cast<int16_t>(resources);
        m_frameCount = static_cast<int16_t>(frames);
        m_animCount = static_cast<int16_t>(anims);
        m_groupCount = static_cast<int16_t>(groups);
        m_tagCount = static_cast<int16_t>(tags);
        m_sourceKind = 0;
    } catch (...) {
        Clear();
        throw;
    }
}

void YSMObject::Store(CArchive& ar)
{
    uint16_t format = 1, compression = 0;
    for (const auto& tag : m_tags) {
        // Keys are matched exactly, and a later tag overrides an earlier one. Values not listed
        // leave the choice unchanged, so the default is float vertices without compression.
        if (tag->key == "VertCompress") {
            if (OneOf(tag->value, {"No", "no", "N", "n"})) format = 1;
            if (OneOf(tag->value, {"Grid64", "grid64", "G64", "g64"})) format = 2;
        } else if (tag->key == "ZCompress") {
            if (OneOf(tag->value, {"Yes", "yes", "Y", "y"})) compression = 1;
            if (OneOf(tag->value, {"No", "no", "N", "n"})) compression = 0;
        }
    }
    // The vertex count comes from m_vertexCount, and frames with fewer positions are padded with 0
    // below.
    const size_t vertices = m_vertexCount > 0 ? static_cast<size_t>(m_vertexCount) : 0;

    BodyWriter head;
    head.Bytes(kMagic, 4);
    head.U16(format);
    head.U16(compression);
    head.I16(static_cast<int16_t>(vertices));
    head.I16(Count(m_faces.size()));
    head.I16(Count(m_resources.size()));
    head.I16(Count(m_frames.size()));
    head.I16(Count(m_anims.size()));
    head.I16(Count(m_groups.size()));
    head.I16(Count(m_tags.size()));

    BodyWriter body;
    if (!m_faces.empty()) body.Bytes(m_faces.data(), m_faces.size() * sizeof(YSMFace));
    for (const auto& resource : m_resources) {
        body.U32(resource->word);
        body.Str(resource->name);
    }
    for (const auto& frame : m_frames) {
        body.U32(frame->words[0]);
        body.U32(frame->words[1]);
        body.Str(frame->name);
        // Groups beyond the frame's list are written as 0.
        for (size_t g = 0; g < m_groups.size(); ++g) body.U8(g < frame->present.size() ? frame->present[g] : 0);
        for (size_t i = 0; i < vertices * 3; ++i) {
            float p = i < frame->positions.size() ? frame->positions[i] : 0.0f;
            if (format == 1) {
                body.F32(p);
            } else {
                // Reverses the load's 1/64 scale, truncating toward zero: 1.5 gives 96, -0.01
                // gives 0, and 1000 clamps to 32760, which reloads as 511.875.
                double grid = std::trunc(static_cast<double>(p) * 64.0);
                if (!(grid >= -32760.0)) grid = -32760.0;  // NaN too
                if (grid > 32760.0) grid = 32760.0;
                body.I16(static_cast<int16_t>(grid));
            }
        }
    }
    for (const auto& anim : m_anims) {
        body.U32(anim->flags);
        body.U32(anim->word);
        // Only keys that have both a frame and a duration are written.
        size_t keys = std::min(anim->keyFrames.size(), anim->keyDurations.size());
        body.I16(Count(keys));
        body.Str(anim->name);
        for (size_t k = 0; k < keys; ++k) body.U16(anim->keyFrames[k]);
        for (size_t k = 0; k < keys; ++k) body.F32(anim->keyDurations[k]);
    }
    for (const auto& group : m_groups) {
        body.U32(group->flags);
        body.U32(group->word);
        body.Str(group->name);
        body.I16(Count(group->skins.size()));
        for (const auto& skin : group->skins) {
            body.I16(skin->resource);
            body.Str(skin->name);
        }
        body.I16(Count(group->tags.size()));
        for (const auto& tag : group->tags) {
            body.U8(tag->type);
            body.Str(tag->key);
            body.Str(tag->value);
        }
    }
    for (const auto& tag : m_tags) {
        body.U8(tag->type);
        body.Str(tag->key);
        body.Str(tag->value);
    }

    // The header is always written uncompressed.
    ar.Write(head.m_out.data(), static_cast<UINT>(head.m_out.size()));
    const std::vector<uint8_t>& raw = body.m_out;
    if (compression == 0) {
        if (!raw.empty()) ar.Write(raw.data(), static_cast<UINT>(raw.size()));
        return;
    }
    const size_t n = raw.size();
    // Room for n * 1.11 + 12 bytes of output: a 1000-byte body gets 1122.
    std::vector<uint8_t> packed(static_cast<size_t>(static_cast<double>(n) * 0.11 + static_cast<double>(n) + 12.0));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    BodyWriter sizes;
    // The unpacked size comes first, then the stored size.
    sizes.U32(static_cast<uint32_t>(n));
    // A body zlib cannot shrink is stored as it is.
    if (compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(n)) == Z_OK && packedSize < n) {
        sizes.U32(static_cast<uint32_t>(packedSize));
        ar.Write(sizes.m_out.data(), 8);
        ar.Write(packed.data(), static_cast<UINT>(packedSize));
    } else {
        // Equal sizes say the bytes are stored as they are.
        sizes.U32(static_cast<uint32_t>(n));
        ar.Write(sizes.m_out.data(), 8);
        if (n) ar.Write(raw.data(), static_cast<UINT>(n));
    }
}

bool YSMObject::LoadFile(const char* path)
{
    if (!path) return false;
    if (EndsWithNoCase(path, ".FMF")) {
        Clear();
        std::unique_ptr<YFMFMeshSet> set(new YFMFMeshSet);
        // On failure the object stays cleared by the Clear above.
        if (!YFMFormat::LoadFromFile(set.get(), path) || !ImportMeshSet(set.get())) return false;
        // The detail levels are selected through the set's mesh entries.
        m_meshSet = std::move(set);
        return true;
    }
    CFile file;
    file.LimitReading("Model file");
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) {
        Clear();
        return false;
    }
    bool loaded = true;
    TRY
    {
        CArchive ar(&file, CArchive::load, 65536);
        Serialize(ar);
    }
    CATCH_ALL(e)
    {
        loaded = false;
    }
    END_CATCH_ALL
    if (!loaded) {
        Clear();
        return false;
    }
    for (auto& group : m_groups)
        for (const auto& tag : group->tags)
            if (tag->key.CompareNoCase("ShellScale") == 0) group->shellScale = static_cast<float>(atof(tag->value));
    return true;
}

bool YSMObject::SaveFile(const char* path)
{
    if (!path) return false;
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) return false;
    bool saved = true;
    TRY
    {
        CArchive ar(&file, CArchive::store, 65536);
        Serialize(ar);
        ar.Close();
        file.Close();
    }
    CATCH_ALL(e)
    {
        // Cut short: the old file stays.
        file.Abort();
        saved = false;
    }
    END_CATCH_ALL
    return saved;
}

YSMHandle* YSMObject::CreateHandle()
{
    YSMHandle* handle = new YSMHandle;
    // A new handle starts with no source state.
    handle->Attach(this, nullptr);
    m_handles.push_back(handle);
    return handle;
}

YSMHandle* YSMObject::CloneHandle(const YSMHandle* source)
{
    YSMHandle* handle = new YSMHandle;
    // State is copied only from a handle of this model; any other source gives a fresh handle, as
    // CreateHandle does.
    handle->Attach(this, source && source->m_model == this ? source : nullptr);
    m_handles.push_back(handle);
    return handle;
}

void YSMObject::RemoveHandle(YSMHandle* handle)
{
    if (!handle) return;
    // The handle's state is cleared and its first entry removed from the list; the handle is not
    // deleted here.
    handle->ClearState();
    for (auto it = m_handles.begin(); it != m_handles.end(); ++it) {
        if (*it == handle) {
            m_handles.erase(it);
            break;
        }
    }
}
