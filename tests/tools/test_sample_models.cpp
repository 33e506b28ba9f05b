// The sample models the data builder writes: the groups the game looks up,
// every "YSMO" form, the preparation chain, the mesh sets' import, and
// hostile mesh-set files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "assets3d/YFMFMeshSet.h"
#include "assets3d/YFMFormat.h"
#include "assets3d/YSMHandle.h"
#include "assets3d/YSMObject.h"
#include "tools/YFMFWriter.h"
#include "tools/YSampleModels.h"

#include "ScratchFolder.h"

namespace {
std::string ModelPath(const std::string& name) { return std::string(RCV_DATA_DIR) + "/models/" + name; }

// Reads the whole file one byte at a time. If the file cannot be opened it returns an empty
// vector, so a caller's size assertion fails rather than the read.
std::vector<uint8_t> Bytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    int c;
    while ((c = fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    fclose(f);
    return bytes;
}

// The files the round-trip test walks: arrow and target, plus one file per plane, named by the
// plane's key with ".ysm" added.
std::vector<std::string> YsmFiles()
{
    std::vector<std::string> files = {"arrow.ysm", "target.ysm"};
    for (const auto& plane : YSampleModels::Planes()) files.push_back(std::string(plane.key) + ".ysm");
    return files;
}

// The renderer's preparation, in its order.
void Prepare(YSMObject& model)
{
    // The axes are remapped first, so welding, the pre-shell and the bounds are all computed from
    // the remapped positions. Moving RemapAxes later would leave those three built from the
    // unmapped layout.
    const uint8_t permutation[3] = {1, 2, 0};
    const float signs[3] = {-1.0f, 1.0f, 1.0f};
    model.RemapAxes(permutation, signs);
    model.WeldAndComputeNormals();
    model.BuildPreShell();
    model.ComputeBounds();
}

void SetTag(YSMObject& model, const char* key, const char* value)
{
    // A negative index means the key is absent. The new tag is appended as a heap object that
    // m_tags holds, and its index is narrowed to int16_t the same way FindTag returns it.
    int16_t at = model.FindTag(key);
    if (at < 0) {
        model.m_tags.emplace_back(new YSMTag);
        at = static_cast<int16_t>(model.m_tags.size() - 1);
        model.m_tags[at]->key = key;
    }
    model.m_tags[at]->value = value;
}
}  // namespace

TEST(SampleModels, PlanesHaveEveryGroupTheGameLooksUp)
{
    const char* groups[] = {"Normal", "Camera", "Normal_prop", "Propeller", "Normal_wheels", "Normal_wheel_left",
                            "Normal_wheel_right", "Normal_wing_left", "Normal_wing_right", "Normal_tail"};
    for (const auto& plane : YSampleModels::Planes()) {
        SCOPED_TRACE(plane.key);
        YSMObject model;
        ASSERT_TRUE(model.LoadFile(ModelPath(std::string(plane.key) + ".ysm").c_str()));
        for (const char* g : groups) EXPECT_GE(model.FindGroup(g), 0) << g;
        const int16_t livery = model.FindGroup(plane.livery);
        ASSERT_GE(livery, 0);
        // Exactly two skins on the livery group, so skin index 1, selected below, is the second
        // livery.
        EXPECT_EQ(2u, model.m_groups[livery]->skins.size());
        EXPECT_EQ(2, model.m_frameCount);
        Prepare(model);
        YSMHandle* handle = model.CreateHandle();
        EXPECT_TRUE(handle->SelectGroup("normal", 16.0f));
        // The camera is a marker quad with a real pose; the wheels hang below the body.
        const int16_t camera = model.FindGroup("Camera");
        EXPECT_TRUE(handle->IsGroupMarker(camera));
        EXPECT_GT(handle->GetGroupBounds(camera, 0)->v[9], 0.1f);
        handle->SetGroupSkin(livery, 1);
        EXPECT_EQ(1, handle->GetGroupSkin(livery));
        const YSMFrame& frame = *model.m_frames[0];
        EXPECT_LT(frame.boxAMin[1], frame.boxAMax[1]);
        EXPECT_LT(frame.boxAMin[1], frame.boxBMin[1]);  // box B leaves the wheels out
        handle->PrepareInstance();
        // The handle comes from CreateHandle and is freed here by the test.
        delete handle;
    }
}

TEST(SampleModels, EveryModelRoundTripsThroughEveryForm)
{
    // Each pair is the value for the VertCompress tag and for the ZCompress tag. "G64" is expected
    // to reload as vertex format 2 and "No" as 1. "Yes" is expected to reload as compression 1 and
    // "No" as 0.
    const char* forms[4][2] = {{"No", "No"}, {"No", "Yes"}, {"G64", "No"}, {"G64", "Yes"}};
    ScratchFolder folder;
    const std::string path = folder / "model.ysm";
    for (const std::string& file : YsmFiles()) {
        YSMObject original;
        ASSERT_TRUE(original.LoadFile(ModelPath(file).c_str())) << file;
        for (const auto& form : forms) {
            SCOPED_TRACE(file + " " + form[0] + "/" + form[1]);
            YSMObject model;
            // Every form starts from the model as shipped, not from one already saved in another
            // form.
            ASSERT_TRUE(model.LoadFile(ModelPath(file).c_str()));
            SetTag(model, "VertCompress", form[0]);
            SetTag(model, "ZCompress", form[1]);
            ASSERT_TRUE(model.SaveFile(path.c_str()));
            YSMObject back;
            ASSERT_TRUE(back.LoadFile(path.c_str()));
            EXPECT_EQ(strcmp(form[0], "G64") == 0 ? 2 : 1, back.m_vertexFormat);
            EXPECT_EQ(strcmp(form[1], "Yes") == 0 ? 1 : 0, back.m_compression);
            ASSERT_EQ(original.m_faces.size(), back.m_faces.size());
            // Faces must match byte for byte. Positions, checked below, may differ by up to 1/64
            // per coordinate, which allows for the compressed vertex forms.
            EXPECT_EQ(0, memcmp(original.m_faces.data(), back.m_faces.data(), back.m_faces.size() * sizeof(YSMFace)));
            ASSERT_EQ(original.m_groups.size(), back.m_groups.size());
            ASSERT_EQ(original.m_frames.size(), back.m_frames.size());
            for (size_t f = 0; f < back.m_frames.size(); ++f)
                for (size_t i = 0; i < back.m_frames[f]->positions.size(); ++i)
                    EXPECT_NEAR(original.m_frames[f]->positions[i], back.m_frames[f]->positions[i], 1.0f / 64);
        }
    }
}

TEST(SampleModels, TheBearPlaysItsAnimationsAndTheTreeHasDetailLevels)
{
    YSMObject bear;
    ASSERT_TRUE(bear.LoadFile(ModelPath("bear.fmf").c_str()));
    EXPECT_NE(0, bear.m_sourceKind);
    EXPECT_GE(bear.FindGroup("Normal"), 0);
    Prepare(bear);
    YSMHandle* handle = bear.CreateHandle();
    handle->SetAnimated(true);
    // Each entry pairs an animation name with its expected key count.
    for (const auto& a : YSampleModels::BearAnimations()) {
        const int16_t index = handle->FindAnimation(a.first);
        ASSERT_GE(index, 0) << a.first;
        EXPECT_EQ(a.second, handle->GetAnimationKeyCount(index));
    }
    // A one-shot "attack_02" reaches its key 6 and stops on its last key.
    const int16_t attack = handle->FindAnimation("attack_02");
    handle->PlayAnimation(attack, 1.0f, 0, 0, 0, 1);
    int keysSeen = 0;
    // At most 100 ticks of 0.02 s, two seconds in all; the loop ends sooner once the one-shot
    // stops. keysSeen sets one bit per key index reached, so reaching key 6 sets bit 64.
    for (int tick = 0; tick < 100 && handle->IsPlaying(); ++tick) {
        handle->UpdateAnimations(0.02f);
        keysSeen |= 1 << handle->GetAnimationKey(attack);
    }
    EXPECT_FALSE(handle->IsPlaying());
    EXPECT_NE(0, keysSeen & (1 << 6));
    // After stopping, the animation stays on its last key, key 7.
    EXPECT_EQ(7, handle->GetAnimationKey(attack));
    delete handle;

    YSMObject tree;
    ASSERT_TRUE(tree.LoadFile(ModelPath("tree.fmf").c_str()));
    const int16_t crown = tree.FindGroup("Normal");
    ASSERT_GE(crown, 0);
    // 40 vertices from 40 %: 16 .. 40.
    EXPECT_EQ(25u, tree.m_groups[crown]->levels.size());
    EXPECT_LT(tree.m_groups[crown]->levels.front().faceCount, tree.m_groups[crown]->levels.back().faceCount);
    EXPECT_EQ(1u, tree.m_groups[tree.FindGroup("Trunk")]->levels.size());
    // The model keeps the mesh entries its levels are selected through:
    // the most vertices up close, the fewest far away.
    const float eye[3] = {0, 0, 0}, near[3] = {5, 0, 0}, far[3] = {5000, 0, 0};
    ASSERT_NE(nullptr, tree.GetDetailEntry(crown));
    // Close up, the last level (24, the most vertices) is chosen; at 5000 units, level 0 is
    // chosen. An index one past the last group has no entry and gives null.
    EXPECT_EQ(24, YSMObject::SelectDetailLevel(eye, 45.0f, near, tree.GetDetailEntry(crown), 0, false));
    EXPECT_EQ(0, YSMObject::SelectDetailLevel(eye, 45.0f, far, tree.GetDetailEntry(crown), 0, false));
    EXPECT_EQ(nullptr, tree.GetDetailEntry(tree.m_groupCount));
    Prepare(tree);
}

TEST(SampleModels, MeshSetFilesRoundTripAndRefuseDamage)
{
    for (const char* name : {"tree.fmf", "bear.fmf"}) {
        const std::vector<uint8_t> bytes = Bytes(ModelPath(name));
        ASSERT_GT(bytes.size(), 400u);
        YFMFMeshSet set;
        ASSERT_TRUE(YFMFormat::LoadFromMemory(&set, bytes.data(), bytes.size())) << name;
        std::vector<uint8_t> again;
        YFMFWriter::Write(set, again);
        EXPECT_EQ(bytes, again) << name;
        // Shorter files are refused and leave the set as it was: every length
        // through the first mesh part's header, then every seventh.
        for (size_t n = 0; n < bytes.size(); n += n < 1024 ? 1 : 7) {
            YFMFMeshSet cut;
            ASSERT_FALSE(YFMFormat::LoadFromMemory(&cut, bytes.data(), n)) << name << " " << n;
            // A refused load leaves no meshes and no groups in the set.
            ASSERT_EQ(0, cut.GetMeshCount() + cut.GetGroupCount());
        }
    }
    // Counts that the file cannot hold.
    const std::vector<uint8_t> tree = Bytes(ModelPath("tree.fmf"));
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"mesh count", 12, 0x7FFFFFFF}, {"negative group count", 16, 0xFFFFFFFF}, {"part count", 24, 0xFFFFFFFF},
        {"refine records", 76, 0x10000000}, {"vertex count", 380, 0x40000000},
        {"texture pairs", 404, 0x40000000},
    };
    // Each case overwrites four bytes at its offset, lowest byte first. For example, 0x7FFFFFFF at
    // offset 12 writes FF FF FF 7F into bytes 12..15. The rest of the file stays intact, so only
    // that count can cause the refusal.
    for (const Case& c : cases) {
        std::vector<uint8_t> b = tree;
        for (int i = 0; i < 4; ++i) b[c.at + i] = static_cast<uint8_t>(c.value >> (8 * i));
        YFMFMeshSet set;
        EXPECT_FALSE(YFMFormat::LoadFromMemory(&set, b.data(), b.size())) << c.what;
    }
}

// Every skin a sample model names as a file ("file;NAME.ytx") is written
// beside it, under that very name (the game asks for the model's own key).
TEST(SampleModels, EverySkinFileAModelNamesIsBesideIt)
{
    std::vector<std::string> models;
    for (const auto& plane : YSampleModels::Planes()) models.push_back(std::string(plane.key) + ".ysm");
    models.insert(models.end(), {"arrow.ysm", "barn.ysm", "target.ysm"});
    for (const std::string& file : models) {
        SCOPED_TRACE(file);
        YSMObject model;
        ASSERT_TRUE(model.LoadFile(ModelPath(file).c_str()));
        int skins = 0;
        for (const auto& resource : model.m_resources) {
            if (!resource) continue;
            // A file skin is named "file;" followed by the file name; the five-character prefix is
            // stripped to get the path beside the model.
            const std::string name = (const char*)resource->name;
            if (name.compare(0, 5, "file;") != 0) continue;
            ++skins;
            // access returns 0 when the file exists and can be read.
            EXPECT_EQ(0, access(ModelPath(name.substr(5)).c_str(), R_OK)) << name;
        }
        EXPECT_GT(skins, 0);
    }
}

// The five planes are five shapes, each painted in colours of its own in
// both liveries, on one undercarriage so that all sit and roll alike.
TEST(SampleModels, EachPlaneIsAShapeOfItsOwnOnTheSameUndercarriage)
{
    struct Shape {
        std::string key;
        std::vector<float> extents;  // of the body, the left wing and the tail
        std::vector<float> wheels;
        std::vector<std::string> skins[2];
    };
    std::vector<Shape> shapes;
    for (const auto& plane : YSampleModels::Planes()) {
        YSMObject model;
        ASSERT_TRUE(model.LoadFile(ModelPath(std::string(plane.key) + ".ysm").c_str())) << plane.key;
        Prepare(model);
        YSMHandle* handle = model.CreateHandle();
        Shape shape;
        shape.key = plane.key;
        float low[3], high[3];
        for (const char* group : {"Normal", "Normal_wing_left", "Normal_tail"}) {
            ASSERT_TRUE(handle->GetGroupBox(model.FindGroup(group), low, high)) << plane.key << " " << group;
            for (int a = 0; a < 3; ++a) shape.extents.insert(shape.extents.end(), {low[a], high[a]});
        }
        for (const char* group : {"Normal_wheels", "Normal_wheel_left", "Normal_wheel_right"}) {
            ASSERT_TRUE(handle->GetGroupBox(model.FindGroup(group), low, high));
            // The wheel boxes keep their lows and their x and z highs, but the y high is replaced
            // by 0. Planes may therefore differ above the wheels and still compare equal here.
            for (int a = 0; a < 3; ++a) shape.wheels.insert(shape.wheels.end(), {low[a], a == 1 ? 0.0f : high[a]});
        }
        // The wheels hang 13 steps of the grid below the body's top, whatever its height.
        EXPECT_NEAR(handle->GetGroupHeight(model.FindGroup("Normal_wheels")) -
                        handle->GetGroupHeight(model.FindGroup("Normal")),
                    13.0f / 64.0f, 0.002f)
            << plane.key;
        // Each livery paints the body, wings and tail with one skin and the trim with another.
        for (const char* group : {"Normal", "Normal_wing_left", "Normal_wing_right", "Normal_tail", plane.livery}) {
            const YSMGroup& g = *model.m_groups[model.FindGroup(group)];
            ASSERT_EQ(2u, g.skins.size()) << plane.key << " " << group;
            for (int livery = 0; livery < 2; ++livery)
                shape.skins[livery].push_back((const char*)g.skins[livery]->name);
        }
        // The two liveries must differ in at least one of the five skin names.
        EXPECT_NE(shape.skins[0], shape.skins[1]) << plane.key;
        for (int livery = 0; livery < 2; ++livery) {
            // Entry 0 is the body's skin and entry 4 is the plane's livery group, the trim. The
            // two must use different patterns.
            EXPECT_NE(YSampleModels::SkinPattern(shape.skins[livery][0]), YSampleModels::SkinPattern(shape.skins[livery][4]))
                << plane.key << ": paint and trim";
        }
        delete handle;
        shapes.push_back(shape);
    }
    for (size_t i = 0; i < shapes.size(); ++i) {
        for (size_t j = i + 1; j < shapes.size(); ++j) {
            SCOPED_TRACE(shapes[i].key + " and " + shapes[j].key);
            float most = 0;
            // Eighteen values per plane: three groups × three axes × low and high. The largest
            // single difference between two planes must exceed 0.05.
            for (size_t k = 0; k < shapes[i].extents.size(); ++k)
                most = std::max(most, std::fabs(shapes[i].extents[k] - shapes[j].extents[k]));
            EXPECT_GT(most, 0.05f) << "shapes apart by 5 cm somewhere";
            // The undercarriage boxes must be exactly equal, with no tolerance, so every plane
            // sits and rolls alike.
            EXPECT_EQ(shapes[i].wheels, shapes[j].wheels);
            for (int livery = 0; livery < 2; ++livery)
                EXPECT_NE(YSampleModels::SkinPattern(shapes[i].skins[livery][0]),
                          YSampleModels::SkinPattern(shapes[j].skins[livery][0]))
                    << "paint of livery " << livery;
        }
    }
}
