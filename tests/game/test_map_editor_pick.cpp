// The map editor's pick on "Meadow" with Z or X held on the keyboard: an
// actor under the view (a balloon-drop target) grows or shrinks; a building
// placed with the map is no actor and is left alone.
#include <cstring>

#include "PlaneFlightFixture.h"
#include "platform/backend/Backend.h"
#include "platform/dinput.h"
#include "platform/win32_window.h"
#include "renderer/YTraceResult.h"
#include "game/YTarget.h"
#include "world/YGameCommands.h"

#if defined(RCV_DATA_DIR)
namespace {
class MapEditorPick : public PlaneFlight {
protected:
    // The program's window, shown: the keys reach it as messages.
    void SetUp() override
    {
        platform::ResetWindows();
        WNDCLASSA windowClass;
        memset(&windowClass, 0, sizeof windowClass);
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "MapEditorPick";
        RegisterClassA(&windowClass);
        m_window = CreateWindowExA(0, "MapEditorPick", "RC Volaro", WS_OVERLAPPED, 0, 0, 640, 480, nullptr, nullptr,
                                   nullptr, nullptr);
        ShowWindow(m_window, SW_SHOWNORMAL);
        PlaneFlight::SetUp();
    }
    void TearDown() override
    {
        Key('Z', DIK_Z, false);
        Key('X', DIK_X, false);
        CFileDialog::SetAnswers("");
        PlaneFlight::TearDown();
        DestroyWindow(m_window);
        platform::ResetWindows();
    }
    HWND m_window = nullptr;
    // A key pressed or let go on the keyboard, and the messages it made
    // taken from the queue, as the main loop takes them.
    static void Key(int virtualKey, int scanCode, bool down)
    {
        platform::BackendEvent e;
        e.kind = down ? platform::BackendEvent::KeyDown : platform::BackendEvent::KeyUp;
        e.key = virtualKey;
        e.scanCode = scanCode;
        platform::Backend::Get().PushEvent(e);
        platform::PumpBackendEvents();
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            if (message.message == WM_PAINT) DispatchMessageA(&message);
    }
    // A pick straight up from 5 m under the point: the world's trace walks
    // from the line's far end back to the eye, so the topmost thing there
    // is what it meets first.
    int PickUnder(const YVector& at)
    {
        const YVector eye(at.x, at.y - 5.0f, at.z);
        for (float pitch : {90.0f, -90.0f})
            if (YVector(pitch, 0.0f, 0.0f).FromAngles().y > 0.0f)
                return m_commands.RunMapEditor("", eye, YVector(pitch, 0.0f, 0.0f));
        return -1;
    }
    YRenderInstance* Hangar()
    {
        for (int i = 0; i < s_parser->GetPlacedObjectCount(); ++i)
            if (strcmp(s_parser->GetPlacedObject(i)->m_name.GetBuffer(), "Scenery-Hangar--19-0") == 0)
                return s_parser->GetPlacedObject(i);
        return nullptr;
    }
    YGameCommands m_commands;
};
}  // namespace

TEST_F(MapEditorPick, ZAndXScaleAnActorAndLeaveABuildingAlone)
{
    Start("Meadow");
    YVector start;
    float yaw = 0.0f;
    ASSERT_TRUE(PlayerStart(start, yaw));
    Place(start, yaw);
    // A target beside the plane, standing on the ground.
    YVector ground = start + YVector(30.0f, 0.0f, 30.0f);
    ground.y = m_world.TerrainHeightAt(ground.x, ground.z);
    YTarget* target = new YTarget(ground, true);
    ASSERT_NE(nullptr, target->GetModelInstance());
    YRenderInstance* hangar = Hangar();
    ASSERT_NE(nullptr, hangar);
    const YVector building(hangar->m_position[0] / 16.0f, hangar->m_position[1] / 16.0f, hangar->m_position[2] / 16.0f);
    CFileDialog::SetAnswers("");

    struct Row {
        const char* what;
        int key, scanCode;
        bool onTarget;
        int answer;
        float scale;  // the target's afterwards
    } rows[] = {
        {"Z on the target", 'Z', DIK_Z, true, 1, -0.1f},
        {"X on the target", 'X', DIK_X, true, 1, 0.0f},
        {"X on the target again", 'X', DIK_X, true, 1, 0.1f},
        {"Z on the hangar", 'Z', DIK_Z, false, 0, 0.1f},
        {"X on the hangar", 'X', DIK_X, false, 0, 0.1f},
    };
    const float before = target->m_scale;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Key(row.key, row.scanCode, true);
        const int answer = PickUnder(row.onTarget ? ground : building);
        Key(row.key, row.scanCode, false);
        const YTraceResult* hit = m_world.GetTraceHit();
        ASSERT_NE(nullptr, hit);
        // What the pick met: the target itself, or the hangar's own record.
        if (row.onTarget) EXPECT_EQ(static_cast<void*>(target), hit->m_hitObject);
        else EXPECT_EQ(static_cast<void*>(hangar), hit->m_hitObject);
        EXPECT_NE(0u, hit->m_hitCode & 0xf8) << std::hex << hit->m_hitCode;
        EXPECT_EQ(row.answer, answer);
        EXPECT_NEAR(before + row.scale, target->m_scale, 1e-5f);
    }
    // Nothing asked for a file.
    EXPECT_EQ(0, CFileDialog::GetOpenings());
    EXPECT_NEAR(building.x * 16.0f, hangar->m_position[0], 1e-3f);
}
#endif
