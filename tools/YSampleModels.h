// The sample models: the five planes, each of its own shape and paint, with
// every group the game looks up and their skins' textures; the arrow and the
// target as "YSMO" files; a tree with detail levels and
// the bear with its animations as "YFMF" mesh sets.  Written into the data
// folder's "models" folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class YSMObject;
class YFMFMeshSet;

class YSampleModels {
public:
    struct Plane {
        const char* key;     // file "<key>.ysm"
        const char* livery;  // the group of the trim, which the livery frames move
        const char* vert;    // "VertCompress" tag
        const char* zip;     // "ZCompress" tag
        uint32_t first[2];   // 0xRRGGBB of the first livery: paint, trim
        uint32_t second[2];  // and of the second
    };
    static const std::vector<Plane>& Planes();
    static const Plane* FindPlane(const std::string& key);
    // The skins of a plane's paint (its body, wings and tail) and of its
    // trim, livery 0 or 1: files "<skin>.ytx" beside the model.
    static std::string PaintSkin(const std::string& key, int livery);
    static std::string TrimSkin(const std::string& key, int livery);
    // The texture pattern (YSampleTextures) of a skin the planes name, ""
    // for any other.
    static std::string SkinPattern(const std::string& skin);

    static void MakePlane(const Plane& plane, YSMObject& model);
    static void MakeArrow(YSMObject& model);
    static void MakeTarget(YSMObject& model);
    // The mast a start or finish banner stands on: a wooden pole rising
    // from its origin, solid to a flying plane.
    static void MakeMast(YSMObject& model);
    // A barn with a ridge roof, standing on the ground at its origin.
    static void MakeBarn(YSMObject& model);
    // A hall with a flat roof, standing on the ground at its origin.
    static void MakeHangar(YSMObject& model);
    static void MakeTree(YFMFMeshSet& set);
    static void MakeBear(YFMFMeshSet& set);
    // The bear's animations, with their key counts.
    static const std::vector<std::pair<const char*, int>>& BearAnimations();

    static bool WriteAll(const std::string& folder, std::string& error);
};
