/*
 * Hashes a round's visible state into one 64-bit value and, when an environment setting names a
 * file, appends one text line per game second to it. Of feeds a local FNV-1a hasher with each live
 * actor of both worlds, the rules' state, both pilots' scores, the random generator's state and
 * the game clock. Line prints that digest beside the raw fields it summarises. Tick decides when a
 * line is due and appends it; it keeps the last second written and a round count between calls, so
 * one YRoundDigest must be ticked for the whole session.
 */
#include "world/YRoundDigest.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "engine/YGameObjects.h"
#include "game/YClientInfo.h"
#include "game/YPlane.h"
#include "game/YSpriteActor.h"
#include "platform/backend/Environment.h"
#include "platform/mfc.h"
#include "world/YActor.h"
#include "world/YActorWorld.h"
#include "world/YGameRules.h"

namespace {
class Fnv {
public:
    void Bytes(const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        // Each byte is XORed in before the multiply, so the same bytes in another order give
        // another value.
        for (size_t i = 0; i < size; ++i) m_hash = (m_hash ^ p[i]) * 0x100000001b3ull;
    }
    void Word(uint32_t value) { Bytes(&value, sizeof value); }
    // A float by its bits: the last bit that differs counts.
    void Float(float value)
    {
        uint32_t bits;
        // memcpy reads the bits without breaking aliasing rules; 0.0f and -0.0f, equal as floats,
        // hash differently.
        std::memcpy(&bits, &value, sizeof bits);
        Word(bits);
    }
    void Vector(const YVector& v)
    {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
    // A null text adds no bytes, so it hashes like an empty one.
    void Text(const char* text) { Bytes(text, text ? std::strlen(text) : 0); }
    uint64_t Value() const { return m_hash; }

private:
    uint64_t m_hash = 0xcbf29ce484222325ull;
};

void AddWorld(Fnv& hash, YActorWorld* world)
{
    if (!world) return;
    // Every slot up to the highest index is visited and empty ones are skipped; the index itself
    // is hashed, so an actor moved to another slot changes the digest.
    for (int i = 0; i <= world->GetHighestIndex(); ++i) {
        const YActor* actor = world->GetActor(i);
        if (!actor) continue;
        hash.Word(static_cast<uint32_t>(i));
        hash.Text(actor->GetRuntimeClass()->m_lpszClassName);
        hash.Text(actor->m_name);
        hash.Vector(actor->m_position);
        // A sprite turned toward the camera faces the frames drawn: a run
        // that leaves frames undrawn plays the same round.
        const auto* sprite = dynamic_cast<const YSpriteActor*>(actor);
        if (!sprite || !sprite->FacesTheView()) hash.Vector(actor->m_angles);
        hash.Vector(actor->m_velocity);
    }
}

const YPlane* LocalPlane(YGameObjects* engine)
{
    // No local client, or a client without a plane, gives null, which ScoreOf turns into -1.
    return engine->m_localClient ? engine->m_localClient->m_plane : nullptr;
}

int32_t ScoreOf(const YPlane* plane) { return plane ? plane->m_score : -1; }
}  // namespace

uint64_t YRoundDigest::Of(YGameObjects* engine)
{
    Fnv hash;
    // With no engine the digest is the hasher's starting value alone.
    if (!engine) return hash.Value();
    AddWorld(hash, engine->m_world);
    AddWorld(hash, engine->m_world2);
    if (engine->m_rules) hash.Word(static_cast<uint32_t>(engine->m_rules->m_state));
    hash.Word(static_cast<uint32_t>(ScoreOf(LocalPlane(engine))));
    hash.Word(static_cast<uint32_t>(ScoreOf(engine->m_opponentPlane)));
    // A run that drew a different number of random values parts here, even before any actor moves.
    hash.Word(platform::Seed::State());
    hash.Word(engine->m_gameClock);
    return hash.Value();
}

std::string YRoundDigest::Line(YGameObjects* engine, uint32_t second)
{
    YGameRules* rules = engine ? engine->m_rules : nullptr;
    const int actors = engine && engine->m_world ? engine->m_world->GetCount() : 0;
    char line[256];
    snprintf(line, sizeof line, "second %u digest %016" PRIx64 " rand %08x draws %u actors %d state %d score %d %d", second,
             Of(engine), platform::Seed::State(), platform::Seed::Draws(), actors, rules ? int(rules->m_state) : -1,
             static_cast<int>(engine ? ScoreOf(LocalPlane(engine)) : -1),
             static_cast<int>(engine ? ScoreOf(engine->m_opponentPlane) : -1));
    return line;
}

void YRoundDigest::Tick(YGameObjects* engine)
{
    // Resolved once per process: the setting is not read again after the first tick.
    static const std::string file = platform::Environment::RoundDigestFile();
    if (file.empty() || !engine) return;
    // Milliseconds to whole seconds: a clock of 2999 gives second 2, and 3000 gives 3.
    const int64_t second = engine->m_gameClock / 1000;
    if (second == m_lastSecond) return;
    std::string text;
    // The first call, or a clock that went back, writes a round heading first; with the last
    // second at 45 and the clock back at 0, "round 2" precedes second 0.
    if (second < m_lastSecond || m_lastSecond < 0) text = "round " + std::to_string(++m_rounds) + "\n";
    m_lastSecond = second;
    text += Line(engine, static_cast<uint32_t>(second)) + "\n";
    CStdioFile out;
    // modeNoTruncate with modeCreate makes the file when it is missing and otherwise keeps it;
    // SeekToEnd then appends.
    if (!out.Open(file.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::typeBinary)) return;
    out.SeekToEnd();
    out.WriteString(text.c_str());
    out.Close();
}
