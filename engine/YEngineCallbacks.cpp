/*
 * Plain callbacks handed to the renderer, input, session and console code. Each one reaches the
 * engine through the YGameObjects singleton and does nothing when the subsystem it needs is
 * absent. Two pieces of file-level state persist between calls: the time of the last loading
 * keep-alive and the last value sent on each input axis. ResetEngineCallbacks clears both.
 * ModelEnumerator is meant to be called repeatedly with the same cursor until it sets that cursor
 * to -1.
 */
#include "engine/YEngineCallbacks.h"

#include "engine/YCommandDialog.h"
#include "engine/YCommandInterpreter.h"
#include "engine/YGameObjects.h"
#include "game/YActorCollision.h"
#include "game/YClientInfo.h"
#include "game/YPlane.h"
#include "gui/YInterfaceMgr.h"
#include "renderer/YGraphics.h"
#include "sound/YSound.h"
#include "world/YActor.h"
#include "world/YActorWorld.h"
#include "world/YGameSession.h"

namespace {
DWORD g_lastKeepAlive = 0;
// Last value sent on each axis: slot 0 is yaw and slot 1 is pitch. Because both start at 0, no
// release command is sent until a nonzero value has been sent.
int g_lastAxis[2] = {0, 0};

// Only changes go out. A value of 5 sent twice gives one "+<verb> 5", and a following 0 gives
// "-<verb>".
void SendAxis(int index, int value, const YString& verb)
{
    if (value == g_lastAxis[index]) return;
    YString line;
    if (value == 0) line.Format("-%s", (const char*)verb);
    else line.Format("+%s %d", (const char*)verb, value);
    YGameObjects::Instance()->ExecuteCommand(line);
    g_lastAxis[index] = value;
}
}  // namespace

// The object is an actor; the answer is its render record.
DWORD_PTR ObjectTest(void* object, DWORD flags)
{
    // Bit 0x2 must be set in flags. The record pointer comes back as an integer, with 0 meaning
    // there is no record.
    if (!(flags & 0x2) || !object) return 0;
    return reinterpret_cast<DWORD_PTR>(static_cast<YActor*>(object)->BuildRenderInstance());
}

void* ModelEnumerator(int* cursor)
{
    YGameObjects* engine = YGameObjects::Instance();
    if (!cursor) return nullptr;
    if (engine->m_world && engine->m_localClient) {
        const YVector& view = engine->m_world->m_cameraOffset;
        float squared = view.x * view.x + view.y * view.y + view.z * view.z;
        // The camera must sit on the view actor (offset length squared at most 0.0001), and the
        // view actor must be the local player's plane. Otherwise enumeration ends at once. A NaN
        // offset also fails the test.
        if (!(squared <= 0.0001f) || engine->m_world->GetViewActor() != engine->m_localClient->m_plane) {
            *cursor = -1;
            return nullptr;
        }
    }
    if (!engine->m_world2 || !engine->m_localClient) {
        *cursor = -1;
        return nullptr;
    }
    // The cursor steps through the slots; one past the last ends it.
    if (*cursor < 0 || *cursor > engine->m_world2->GetHighestIndex()) {
        *cursor = -1;
        return nullptr;
    }
    YActor* actor = engine->m_world2->GetActor(*cursor);
    ++*cursor;
    // An empty, hidden or unrendered slot returns null even though the cursor has already
    // advanced. Callers therefore tell a skipped slot from the end by the cursor, which is -1 only
    // at the end.
    if (!actor || !(actor->m_flagsA & YActor::FlagVisible) || actor->m_noRender) return nullptr;
    YRenderInstance* record = actor->BuildRenderInstance();
    return record && record->m_model ? record : nullptr;
}

void LoadingKeepAlive()
{
    DWORD now = GetTickCount();
    // Runs at most about once a second. The first call (stored time 0) always passes, and later
    // calls need more than 1000 ms since the last one. The time is stored even when no session
    // exists.
    if (g_lastKeepAlive != 0 && !(now > g_lastKeepAlive + 1000)) return;
    YGameSession* session = YGameObjects::Instance()->m_session;
    if (session) session->AdvanceProgress();
    g_lastKeepAlive = now;
}

float RangeTest(LONG a, LONG b, LONG x)
{
    // Tests x against a range that may wrap. With a=10 and b=20, the values 10 to 20 pass. With
    // a=350 and b=10, x=5 and x=355 pass, but 180 does not.
    if (a <= b) return (a <= x && x <= b) ? 1.0f : 0.0f;
    return (x < b || x > a) ? 1.0f : 0.0f;
}

void CommandCallback(const char* line)
{
    YGameObjects* engine = YGameObjects::Instance();
    if (!engine->m_interpreter || !line) return;
    YString output;
    // Whatever the command writes to output is discarded.
    engine->m_interpreter->ExecuteCommand(line, &output);
}

void AxisCallback(int a, int b)
{
    YGameObjects* engine = YGameObjects::Instance();
    SendAxis(0, a, engine->m_yawVerb);
    SendAxis(1, b, engine->m_pitchVerb);
}

void CollisionCallback(YActor* actor, const YVector& newPosition, const YVector& previousPosition)
{
    CollideActorParts(actor, newPosition, previousPosition);
}

int ModalStep()
{
    YGameObjects* engine = YGameObjects::Instance();
    // Set again, the console moves to the end of the children and is drawn last.
    if (engine->m_console && engine->m_interfaceMgr) {
        YWindow* root = engine->m_interfaceMgr->GetRootWindow();
        if (engine->m_console->GetParent() == root) engine->m_console->SetParent(root);
    }
    // One modal pass runs the interface, then sound, then graphics, then the session. The result
    // is always 0.
    if (engine->m_interfaceMgr) engine->m_interfaceMgr->Step();
    if (engine->m_sound) engine->m_sound->Update();
    if (engine->m_graphics) engine->m_graphics->RunFrame();
    if (engine->m_session) engine->m_session->Tick();
    return 0;
}

void ResetEngineCallbacks()
{
    g_lastKeepAlive = 0;
    g_lastAxis[0] = g_lastAxis[1] = 0;
}
