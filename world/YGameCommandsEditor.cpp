// The map editor's pick: what the view hits, changed by the keys held or by
// a file chosen in a dialog.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "engine/YGameObjects.h"
#include "renderer/YD3D6Parser.h"
#include "renderer/YTraceResult.h"
#include "world/YActor.h"
#include "world/YActorWorld.h"
#include "world/YGameCommands.h"

// Only AddActorFromFile touches this counter. It takes the current value for the name's number and
// then increments it, so the files picked in one session give "tree00", "oak01" and so on.
int YGameCommands::s_editorActors = 0;

namespace {
// The file dialog's filter: a single entry that offers the three file types. The double bar ends
// the MFC filter string.
const char* const kEditorFilter = "Textures/Models|*.fmf;*.ytx;*.bmp;*.ysm||";
const DWORD kEditorTextureFlags = 0x2000000;

bool Held(int key)
{
    return (GetKeyState(key) & 0x80) != 0;
}

YParser* Renderer()
{
    // Null when no engine exists, and every helper below then does nothing.
    YGameObjects* engine = YGameObjects::Existing();
    return engine ? engine->m_renderer : nullptr;
}

YD3D6Parser* Scene()
{
    // Null when there is no renderer or it is not a YD3D6Parser. Without it the cell texture and
    // cell flag operations do nothing, and a pick uses cell 0.
    return dynamic_cast<YD3D6Parser*>(Renderer());
}

// The grid's own cells: width x height.
DWORD CellCount()
{
    YParser* renderer = Renderer();
    if (!renderer) return 0;
    // The product is taken in 64 bits so it cannot overflow, then capped at 0x10000. For example,
    // a 300 x 300 grid gives 90000, and the whole-map loops stop after 65536 cells.
    const uint64_t cells = uint64_t(renderer->GetGridWidth()) * renderer->GetGridHeight();
    return DWORD(std::min<uint64_t>(cells, 0x10000));
}

int LoadFileTexture(const char* path)
{
    YParser* renderer = Renderer();
    if (!renderer || !path) return -1;
    // The chosen file goes to the catalog as "file;" plus its path. The result is -1 without a
    // renderer or a path, and callers treat any negative value as not loaded.
    const std::string name = std::string("file;") + path;
    return renderer->LoadCatalogTextures(name.c_str(), kEditorTextureFlags, 1);
}

std::string Lower(std::string text)
{
    // The unsigned char cast keeps tolower defined for bytes above 127.
    for (char& ch : text) ch = char(tolower(static_cast<unsigned char>(ch)));
    return text;
}

// The path after the base directory when it lies inside it.
std::string RelativeToBase(const std::string& path)
{
    YGameObjects* engine = YGameObjects::Existing();
    std::string base = engine ? std::string(engine->m_startDir.GetBuffer()) : std::string();
    // An empty base, or a path no longer than the base, comes back unchanged.
    if (base.empty() || path.size() <= base.size()) return path;
    if (Lower(path.substr(0, base.size())) != Lower(base)) return path;
    // The prefix comparison ignores case, and leading separators are then skipped. For example,
    // base "C:\Game" and path "c:\game\Models\tree.fmf" give "Models\tree.fmf".
    size_t at = base.size();
    while (at < path.size() && (path[at] == '\\' || path[at] == '/')) ++at;
    return path.substr(at);
}
}  // namespace

int YGameCommands::RunMapEditor(const char*, const YVector& eye, const YVector& angles)
{
    // The keys are read once, so every branch below tests the same snapshot.
    const bool shift = Held(VK_SHIFT), z = Held('Z'), x = Held('X'), v = Held('V');
    YGameObjects* engine = YGameObjects::Existing();
    YActorWorld* world = engine ? engine->m_world : nullptr;
    if (!world) return 0;
    YVector from = eye;
    // The ray runs 1000 units from the eye along the view direction.
    const YVector end = eye + angles.FromAngles() * 1000.0f;
    // The pick continues only when LineTrace returns false. The hit is then read back from the
    // world.
    if (world->LineTrace(nullptr, from, end, 0.0f, 0.0f, EditorTraceFlags)) return 0;
    const YTraceResult* hit = world->GetTraceHit();
    YParser* renderer = Renderer();
    if (!hit || !renderer) return 0;
    const DWORD flags = hit->m_hitCode;
    // The placement point is the hit converted to metres. The cell lookup below uses the raw x and
    // z instead.
    const YVector point(hit->m_hitPoint[0] * YActorWorld::kMetresPerUnit, hit->m_hitPoint[1] * YActorWorld::kMetresPerUnit,
                        hit->m_hitPoint[2] * YActorWorld::kMetresPerUnit);
    YD3D6Parser* scene = Scene();
    const int32_t cellIndex = scene ? scene->CellIndexOf(hit->m_hitPoint[0], hit->m_hitPoint[2]) : -1;
    // A negative index falls back to cell 0.
    const DWORD cell = cellIndex < 0 ? 0 : DWORD(cellIndex);
    const bool item = (flags & 0x7) != 0;
    const bool terrain = (flags & YTraceResult::kTerrain) != 0;
    // A model placed with the map (bit 0x10) hands back its render record,
    // not an actor.
    const bool placedModel = (flags & YTraceResult::kPlacedModel) != 0;
    // An actor counts only when no item, terrain or placed-model bit is set and some bit from 0x08
    // to 0x80 is.
    YActor* actor = !item && !terrain && !placedModel && (flags & 0xf8) ? static_cast<YActor*>(hit->m_hitObject) : nullptr;
    // Neither an item, the terrain nor an actor: nothing to edit.
    if (!item && !terrain && !actor) return 0;
    // Key order decides: Z, X or V on terrain change flags or show the texture, and Shift applies
    // a flag to every cell with the same texture. Z or X on an item do nothing. On an actor, Z
    // shrinks and X grows the scale, and Shift multiplies instead of adding.
    if (z && terrain) return SetCellFlagA(cell, shift), 1;
    if (x && terrain) return SetCellFlagB(cell, shift), 1;
    if (v && terrain) return ShowCellTexture(cell), 1;
    if ((z || x) && item) return 0;
    if (z && actor) return ScaleActor(actor, -1, shift), 1;
    if (x && actor) return ScaleActor(actor, +1, shift), 1;

    // The working directory is saved before the dialog, because the open dialog can change it, and
    // restored afterwards.
    char saved[1024] = {0};
    GetCurrentDirectory(sizeof saved, saved);
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, kEditorFilter);
    const std::string path = dialog.DoModal() == IDOK ? std::string(static_cast<const char*>(dialog.GetPathName())) : std::string();
    if (saved[0]) SetCurrentDirectory(saved);
    // A cancelled dialog gives an empty path, which ends here with 0.
    if (path.size() <= 3) return 0;
    // The type is the last three characters, upper-cased, with no check for a dot. For example,
    // "tree.Fmf" gives "FMF".
    std::string kind = path.substr(path.size() - 3);
    for (char& ch : kind) ch = char(toupper(static_cast<unsigned char>(ch)));
    // A model file is added only when no actor was hit, and the result is 1 when the actor was
    // created. A model chosen over an actor falls through to 0.
    if ((kind == "FMF" || kind == "YSM") && !actor) return AddActorFromFile(point, path.c_str()) != nullptr;
    if (kind == "BMP" || kind == "YTX") {
        // A texture goes to the hit item's slot, else to the terrain cell. An actor hit still
        // returns 1 with nothing changed.
        if (item) SetCellItemTexture(cell, hit->m_itemSlot, path.c_str(), shift);
        else if (terrain) SetCellTexture(cell, path.c_str(), shift);
        return 1;
    }
    return 0;
}

YActor* YGameCommands::AddActorFromFile(const YVector& point, const char* path)
{
    YGameObjects* engine = YGameObjects::Existing();
    YActorWorld* world = engine ? engine->m_world : nullptr;
    if (!world || !path) return nullptr;
    std::string file(path);
    // Directories are stripped and the name is cut at the first dot. For example,
    // "C:\m\oak.big.fmf" becomes "oak".
    const size_t slash = file.find_last_of("\\/");
    if (slash != std::string::npos) file = file.substr(slash + 1);
    const size_t dot = file.find('.');
    if (dot != std::string::npos) file = file.substr(0, dot);
    char number[16];
    // At least two digits: 7 gives "07" and 123 gives "123".
    snprintf(number, sizeof number, "%02d", s_editorActors++);
    YActor* actor = new YActor;
    actor->m_name = Lower(file + number).c_str();
    actor->m_position = point;
    world->AddActor(actor);
    // The model is set after the actor joins the world, by its path relative to the start
    // directory when it lies inside it.
    actor->SetModel(RelativeToBase(path).c_str());
    actor->m_flagsB |= YActor::FlagFlying;
    actor->m_flagsA &= ~YActor::FlagClipToGround;
    // "Actor added: %s" goes to the engine's message hook, which shows nothing.
    return actor;
}

void YGameCommands::SetCellTexture(DWORD cell, const char* path, bool all)
{
    YD3D6Parser* scene = Scene();
    if (!scene) return;
    const int texture = LoadFileTexture(path);
    // A texture that does not load leaves the cells as they are.
    if (texture < 0) return;
    // The old texture is read before the overwrite, so the whole-map pass matches the cells that
    // carried it. A texture that fails to load changes no cell.
    const int16_t old = scene->GetCellTexture(cell);
    scene->SetCellTexture(cell, int16_t(texture));
    if (!all) return;
    for (DWORD c = 0, n = CellCount(); c < n; ++c)
        if (scene->GetCellTexture(c) == old) scene->SetCellTexture(c, int16_t(texture));
}

void YGameCommands::SetCellItemTexture(DWORD cell, DWORD item, const char* path, bool all)
{
    YParser* renderer = Renderer();
    if (!renderer) return;
    const int texture = LoadFileTexture(path);
    if (texture < 0) return;
    // The slot's previous material is the key for the whole-map pass.
    const int16_t old = renderer->GetCellItemMaterial(cell, item);
    renderer->SetCellItemMaterial(cell, item, int16_t(texture));
    if (!all) return;
    for (DWORD c = 0, n = CellCount(); c < n; ++c) {
        // At most four slots of each cell are compared, even when a cell reports more items.
        const DWORD slots = std::min<DWORD>(renderer->GetCellItemCount(c), EditorItemSlots);
        for (DWORD i = 0; i < slots; ++i)
            if (renderer->GetCellItemMaterial(c, i) == old) renderer->SetCellItemMaterial(c, i, int16_t(texture));
    }
}

namespace {
void SetCellBit(DWORD cell, uint8_t bit, bool all)
{
    YParser* renderer = Renderer();
    if (!renderer) return;
    // The bit is ORed into the cell's flags, so the flags already set stay.
    auto set = [&](DWORD c) { renderer->SetCellFlags(c, uint8_t(renderer->GetCellFlags(c) | bit)); };
    set(cell);
    YD3D6Parser* scene = Scene();
    if (!all || !scene) return;
    // With all set and a scene present, every other cell with the picked cell's texture gets the
    // bit too. Without a scene, only the picked cell is set.
    const int16_t texture = scene->GetCellTexture(cell);
    for (DWORD c = 0, n = CellCount(); c < n; ++c)
        if (c != cell && scene->GetCellTexture(c) == texture) set(c);
}
}  // namespace

void YGameCommands::SetCellFlagA(DWORD cell, bool all)
{
    SetCellBit(cell, CellFlagA, all);
}

void YGameCommands::SetCellFlagB(DWORD cell, bool all)
{
    SetCellBit(cell, CellFlagB, all);
}

void YGameCommands::ShowCellTexture(DWORD cell)
{
    YD3D6Parser* scene = Scene();
    if (!scene) return;
    char name[256] = {0};
    // The name comes back reversed. It is lowered, turned back round, stripped of its "file;"
    // prefix and made relative to the start directory.
    scene->GetTextureNameReversed(scene->GetCellTexture(cell), name, sizeof name);
    std::string text = Lower(name);
    std::reverse(text.begin(), text.end());
    if (text.compare(0, 5, "file;") == 0) text = text.substr(5);
    text = RelativeToBase(text);
    // The name goes to the engine's message hook, which shows nothing.
}

void YGameCommands::ScaleActor(YActor* actor, int step, bool multiply)
{
    if (!actor) return;
    // With Shift, step -1 (Z) multiplies the scale by 2.5 and step +1 (X) by 0.5. Without it, the
    // scale moves by -0.1 or +0.1.
    if (multiply) actor->m_scale *= (1.0f - float(step)) + 0.5f;
    else actor->m_scale += float(step) * 0.1f;
}
