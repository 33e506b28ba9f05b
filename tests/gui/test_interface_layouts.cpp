// The interface manager: one layout per layer and per texture id, drawn
// back to front, each opened layout told once when its resources settled,
// closed layouts deleted at the next step, a modal layer taking every
// message and the two interface sounds.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LayoutFixture.h"
#include "graphics2d/YDXDraw.h"
#include "graphics2d/YDXSurface.h"
#include "graphics2d/YSurfaceDC.h"
#include "gui/YInterfaceMgr.h"
#include "gui/YLayoutGroup.h"
#include "gui/YLayoutRes.h"
#include "gui/YLayoutResSet.h"

namespace {

// Test layout that appends open, close, draw and delete events to a vector the factory owns,
// counts steps, logs messages and commands, and runs optional hooks so a test can act on the
// manager from inside the layout's own callbacks.
class CountingLayout : public TestLayout {
public:
    CountingLayout(const std::string& name, std::vector<std::string>* events) : m_name(name), m_events(events) {}
    // The event vector belongs to the factory, so the factory must outlive every layout; each test
    // declares the factory before the manager for this reason.
    ~CountingLayout() override { m_events->push_back("delete " + m_name); }
    void OnOpen() override { m_events->push_back("open " + m_name); }
    void OnClose() override { m_events->push_back("close " + m_name); }
    // The count goes up before the hook runs. This lets a hook that closes layers, as in the test
    // that closes a during c's step, still leave this layout counted.
    void OnStep() override
    {
        ++m_steps;
        if (m_onStep) m_onStep();
    }
    // The draw is logged before the hook runs. Events the hook causes therefore follow it, as in
    // "draw 1, close 2, close 1, ...".
    int Draw(YDC* dc) override
    {
        m_events->push_back("draw " + m_name);
        if (m_onDraw) m_onDraw();
        return TestLayout::Draw(dc);
    }
    int HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        m_messages.push_back(message);
        return TestLayout::HandleMessage(message, wParam, lParam);
    }
    // Only the literal text "refresh" fires the hook. The hooks set themselves to null before
    // calling SetLayout, so a later evaluation of "refresh" does not refresh again.
    int ResolveValue(const char* text, YDC* dc, YLayoutGroup* group) override
    {
        if (m_onValue && std::string(text) == "refresh") m_onValue();
        return TestLayout::ResolveValue(text, dc, group);
    }
    // The hook runs first and the command is recorded afterwards. A recorded command therefore
    // shows that this object was still usable after the command changed the manager.
    void ExecuteCommand(const char* text) override
    {
        if (m_onCommand) m_onCommand(text);
        // Still here after the command: the layout must still be alive.
        m_commands.push_back(text);
    }

    std::string m_name;
    std::vector<std::string>* m_events;
    int m_steps = 0;
    std::vector<UINT> m_messages;
    std::function<void()> m_onStep, m_onDraw, m_onValue;
    std::function<void(const char*)> m_onCommand;
};

// Makes every layout a CountingLayout named after its handler plus a running count. For example,
// handler "main" made first becomes "main1", and an empty handler made second becomes "2".
class TestFactory : public YInterfaceFactory {
public:
    // Without the shared set each layout keeps its resources in its own.
    explicit TestFactory(bool shared = true) : m_shared(shared) {}
    // A null set means each layout keeps its own resources; the refresh test checks this through
    // OwnsResourceSet.
    YLayoutResSet* GetResourceSet() override { return m_shared ? &m_set : nullptr; }
    YLayout* CreateLayout(const char* handler) override
    {
        // A null handler counts as empty. The counter goes up before use, so names start at 1.
        // Texture layouts use the same counter: "ts 7:clock" then "s a" gives "clock1" then "2".
        CountingLayout* layout =
            new CountingLayout(std::string(handler ? handler : "") + std::to_string(++m_made), &m_events);
        // Every layout starts at 100 by 100 from the origin. The modal test shrinks its dialog so
        // that (300, 300) is outside it.
        RECT rect = {0, 0, 100, 100};
        layout->MoveTo(&rect);
        return layout;
    }
    // Records sound indices in order; the sound test expects 0 for a click and 1 for a hover.
    void PlaySound(int index) override { m_sounds.push_back(index); }

    bool m_shared;
    YLayoutResSet m_set;
    int m_made = 0;
    std::vector<std::string> m_events;
    std::vector<int> m_sounds;
};

// A null record gives null. The static_cast relies on every layout coming from TestFactory.
CountingLayout* LayoutOf(const YActiveLayout* record)
{
    return record ? static_cast<CountingLayout*>(record->m_layout) : nullptr;
}

// Screen layers back to front: "layer(handler)"; texture layers "#id(handler)".
std::string Order(const YInterfaceMgr& manager)
{
    // Lists screen layers back to front, then texture layers, separated by single spaces, such as
    // "c() b() a()". Names are printed as stored, so showing "SCREEN:MAIN" after "screen:main"
    // reads "SCREEN(MAIN)".
    std::string text;
    for (POSITION at = manager.GetScreenLayers().GetHeadPosition(); at;) {
        const YActiveLayout* record = static_cast<const YActiveLayout*>(manager.GetScreenLayers().GetNext(at));
        text += std::string(text.empty() ? "" : " ") + (const char*)record->m_layer + "(" +
                (const char*)record->m_handler + ")";
    }
    for (POSITION at = manager.GetTextureLayers().GetHeadPosition(); at;) {
        const YTextureLayout* record = static_cast<const YTextureLayout*>(manager.GetTextureLayers().GetNext(at));
        text += std::string(text.empty() ? "" : " ") + "#" + std::to_string(record->m_textureId) + "(" +
                (const char*)record->m_handler + ")";
    }
    return text;
}

// The manager's child windows, back to front, by layout name.
std::string Children(const YInterfaceMgr& manager)
{
    // Any child that is not a CountingLayout prints as "?".
    std::string text;
    for (int i = 0; i < manager.GetChildCount(); ++i) {
        CountingLayout* layout = dynamic_cast<CountingLayout*>(manager.GetChild(i));
        text += std::string(text.empty() ? "" : " ") + (layout ? layout->m_name : "?");
    }
    return text;
}

// Joins with ", "; an empty list gives an empty string.
std::string Join(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

// "s layer[:handler]" shows, "sm" shows modal, "h" hides, "ts"/"th" the same
// for a texture id, "f"/"b" move, "draw", "step".
void Apply(YInterfaceMgr& manager, const std::string& op)
{
    // "s screen:main" gives action "s", layer "screen" and handler "main". A target without a
    // colon leaves the handler empty, and "draw" or "step" leave the target empty.
    std::istringstream in(op);
    std::string action, target;
    in >> action >> target;
    std::string layer = target, handler;
    const size_t colon = target.find(':');
    if (colon != std::string::npos) {
        layer = target.substr(0, colon);
        handler = target.substr(colon + 1);
    }
    YDC dc;
    if (action == "draw") manager.Draw(&dc);
    else if (action == "step") manager.Step();
    else if (action == "f" || action == "b") manager.MoveLayout(layer.c_str(), action == "f");
    else if (action[0] == 't') {
        const int flags = action == "ts" ? YInterfaceMgr::LayoutShow : 0;
        EXPECT_TRUE(manager.SetTextureLayout(atoi(layer.c_str()), "", flags, handler.c_str()));
    } else {
        // "s" and "sm" show, and "sm" adds the modal flag; "h" passes flags 0, which hides the
        // layer.
        int flags = action[0] == 's' ? YInterfaceMgr::LayoutShow : 0;
        if (action == "sm") flags |= YInterfaceMgr::LayoutModal;
        EXPECT_TRUE(manager.SetLayout(layer.c_str(), "", flags, handler.c_str()));
    }
}

}  // namespace

// Each case runs its ops on a fresh factory and manager, then compares the layer order, the child
// windows and the events. In each expected event string, a frame's draws all come before that
// frame's opens.
TEST(InterfaceManager, LayerSequences)
{
    struct Case {
        const char* name;
        std::vector<std::string> ops;
        const char* order;
        const char* children;
        const char* events;
    } cases[] = {
        {"open", {"s screen:main", "draw"}, "screen(main)", "main1", "draw main1, open main1"},
        {"opened once however often drawn",
         {"s screen:main", "draw", "draw"},
         "screen(main)",
         "main1",
         "draw main1, open main1, draw main1"},
        {"shown again: one layout, closed and opened again",
         {"s screen:main", "draw", "s SCREEN:MAIN", "draw"},
         "SCREEN(MAIN)",
         "main1",
         "draw main1, open main1, close main1, draw main1, open main1"},
        {"another handler replaces the layout",
         {"s screen:main", "draw", "s screen:options", "draw", "step"},
         "screen(options)",
         "options2",
         "draw main1, open main1, close main1, draw options2, open options2, delete main1"},
        {"hidden: closed now, deleted at the next step",
         {"s a", "s b", "draw", "h a", "draw", "step"},
         "b()",
         "2",
         "draw 1, draw 2, open 1, open 2, close 1, draw 2, delete 1"},
        {"hiding a layer that is not open", {"s a", "h zz", "step"}, "a()", "1", ""},
        {"closed before its first frame: never opened", {"s a", "h a", "draw", "step"}, "", "", "close 1, delete 1"},
        {"front and back", {"s a", "s b", "s c", "f a", "b c", "draw"}, "c() b() a()", "3 2 1",
         "draw 3, draw 2, draw 1, open 1, open 2, open 3"},
        {"moving a layer that is not open", {"s a", "s b", "f c", "b z"}, "a() b()", "1 2", ""},
        {"texture layers are not children and not drawn on screen",
         {"ts 7:clock", "s a", "draw", "ts 7:clock", "th 7:clock", "step"},
         "a()",
         "2",
         "draw 2, open clock1, open 2, close clock1, close clock1, delete clock1"},
        {"texture and screen layers with the same name are apart",
         {"ts 7", "s 7", "th 7"},
         "7()",
         "2",
         "close 1"},
    };
    // A fresh factory per case restarts layout numbering at 1. The checks run inside the inner
    // scope, so events from the manager's destruction are not compared.
    for (const Case& c : cases) {
        TestFactory factory;
        {
            YInterfaceMgr manager(&factory);
            EXPECT_EQ(&factory.m_set, manager.GetSharedSet());
            for (const std::string& op : c.ops) Apply(manager, op);
            EXPECT_EQ(c.order, Order(manager)) << c.name;
            EXPECT_EQ(c.children, Children(manager)) << c.name;
            EXPECT_EQ(c.events, Join(factory.m_events)) << c.name;
        }
    }
}

// Checks that two steps reach the screen layer twice and the texture layer never. It also checks
// that destroying the manager closes every layout first and then deletes them, in the order they
// were made.
TEST(InterfaceManager, StepsEveryScreenLayerAndClosesAllAtTheEnd)
{
    TestFactory factory;
    {
        YInterfaceMgr manager(&factory);
        Apply(manager, "s a");
        Apply(manager, "ts 3");
        manager.Step();
        manager.Step();
        EXPECT_EQ(2, LayoutOf(manager.FindLayout("a"))->m_steps);
        EXPECT_EQ(0, LayoutOf(manager.FindTextureLayout(3))->m_steps);
        // Cleared just before the manager goes out of scope, so only the destruction events
        // remain.
        factory.m_events.clear();
    }
    EXPECT_EQ("close 1, close 2, delete 1, delete 2", Join(factory.m_events));
}

// The command replaces the layout's own layer. The old layout must survive until the next Step,
// since its ExecuteCommand is still running.
TEST(InterfaceManager, ALayoutClosedByItsOwnCommandLivesUntilTheNextStep)
{
    TestFactory factory;
    YInterfaceMgr manager(&factory);
    Apply(manager, "s screen:main");
    Apply(manager, "draw");
    // This pointer is still used after the layer gets a new handler; the test relies on the
    // deletion waiting for the Step.
    CountingLayout* main = LayoutOf(manager.FindLayout("screen"));
    // The layout's command opens another screen in its layer.
    main->m_onCommand = [&](const char*) { manager.SetLayout("screen", "", YInterfaceMgr::LayoutShow, "next"); };
    // Called straight on the layout, not through the manager, just as a layout would run its own
    // command.
    main->ExecuteCommand("layout s screen:next");
    ASSERT_EQ(1u, main->m_commands.size());
    EXPECT_EQ("screen(next)", Order(manager));
    EXPECT_EQ(std::string::npos, Join(factory.m_events).find("delete main1"));
    manager.Step();
    EXPECT_NE(std::string::npos, Join(factory.m_events).find("delete main1"));
}

// While a is drawn, its hook hides b and shows a again with a new handler. The expected events
// show b is skipped and the new "again4" is opened, four being the count of layouts made so far.
TEST(InterfaceManager, ALayerClosedWhileTheFrameIsDrawnIsSkipped)
{
    TestFactory factory;
    YInterfaceMgr manager(&factory);
    for (const char* op : {"s a", "s b", "s c", "draw"}) Apply(manager, op);
    factory.m_events.clear();
    // Drawing a closes b (drawn next) and re-opens itself on top with
    // another handler.
    LayoutOf(manager.FindLayout("a"))->m_onDraw = [&]() {
        // A null script with flags 0 hides b.
        manager.SetLayout("b", nullptr, 0, "");
        manager.SetLayout("a", "", YInterfaceMgr::LayoutShow, "again");
    };
    Apply(manager, "draw");
    EXPECT_EQ("draw 1, close 2, close 1, draw 3, open again4", Join(factory.m_events));
    EXPECT_EQ("c() a(again)", Order(manager));
    // A step that closes a layer still steps the others.
    LayoutOf(manager.FindLayout("c"))->m_onStep = [&]() { manager.SetLayout("a", nullptr, 0, "again"); };
    manager.Step();
    EXPECT_EQ("c()", Order(manager));
}

// First draw: the probe before the if draws, the refresh fires, and the old items finish the
// frame. The if branch is not taken, so "two" hides, and "three" draws. Only the second draw uses
// the new script.
TEST(InterfaceManager, ALayoutRefreshedFromInsideItsOwnDrawKeepsDrawingItsOldItems)
{
    TestFactory factory;
    YInterfaceMgr manager(&factory);
    manager.SetLayout("a", "probe(one) if(refresh) probe(two) endif probe(three)", YInterfaceMgr::LayoutShow, "");
    CountingLayout* layout = LayoutOf(manager.FindLayout("a"));
    layout->m_onValue = [&]() {
        layout->m_onValue = nullptr;
        manager.SetLayout("a", "probe(new)", YInterfaceMgr::LayoutShow, "");
    };
    Apply(manager, "draw");
    // Same handler, so the layout object is kept and given the new script rather than replaced.
    EXPECT_EQ(layout, LayoutOf(manager.FindLayout("a"))) << "the same layout, refreshed";
    Apply(manager, "draw");
    EXPECT_EQ((std::vector<std::string>{"draw one", "hide two", "draw three", "draw new"}), layout->m_log);
}

// Every item of the layout, blocks' children included.
void CollectItems(const CObList& items, std::set<const YLayoutItem*>& out)
{
    for (POSITION at = items.GetHeadPosition(); at;) {
        const YLayoutItem* item = static_cast<const YLayoutItem*>(items.GetNext(at));
        out.insert(item);
        if (const YLayoutGroup* group = dynamic_cast<const YLayoutGroup*>(item)) CollectItems(group->m_children, out);
    }
}

TEST(InterfaceManager, ALayoutRefreshedFromInsideItsOwnDrawLeavesNoRecordNamingAnOldItem)
{
    // The old items still draw after the refresh and take their controls;
    // once they are deleted no control record may name them (the purge
    // reads its owner's context number).
    const struct {
        const char* script;
    } cases[] = {
        {"if(refresh) edit(open, 0, 0, 100, 20, say, Hello) endif"},
        {"if(refresh) probe(x) endif edit(open, 0, 0, 100, 20, say, Hello)"},
        {"if(refresh) group(0, 0, 90, 90) edit(open, 0, 0, 50, 20, say, Hi) endgroup endif"},
    };
    // Each script runs with both the factory's shared set and a set owned by the layout, six runs
    // in all.
    for (const auto& c : cases)
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(std::string(c.script) + (shared ? ", the factory's set" : ", the layout's own set"));
        TestFactory factory(shared);
        YInterfaceMgr manager(&factory);
        manager.SetLayout("a", c.script, YInterfaceMgr::LayoutShow, "");
        CountingLayout* layout = LayoutOf(manager.FindLayout("a"));
        // Setting the value to 1 makes the if branch run, so the old edit control is drawn and
        // takes a control record before the refresh.
        layout->m_values["refresh"] = 1;
        layout->m_onValue = [&]() {
            layout->m_onValue = nullptr;
            manager.SetLayout("a", "probe(new)", YInterfaceMgr::LayoutShow, "");
        };
        Apply(manager, "draw");
        // Collected after the refresh, so these are the current items. Every control record must
        // have no owner or one of these as its owner.
        std::set<const YLayoutItem*> live;
        CollectItems(layout->GetItems(), live);
        ASSERT_EQ(!shared, layout->OwnsResourceSet());
        int records = 0;
        for (CObList& list : layout->GetResourceSet()->m_controls)
            for (POSITION at = list.GetHeadPosition(); at;) {
                const YLayoutRes* record = static_cast<const YLayoutRes*>(list.GetNext(at));
                ++records;
                EXPECT_TRUE(!record->m_owner || live.count(record->m_owner)) << "a control names a deleted item";
            }
        EXPECT_GT(records, 0) << "the old items took no control";
        // The extra draw and step let the old items be deleted, which exercises the purge after
        // the check.
        Apply(manager, "draw");
        Apply(manager, "step");
    }
}

// Once a layer is shown modal, every message goes to it, even a click outside its rectangle, and
// the layer behind gets none.
TEST(InterfaceManager, ModalLayerTakesEveryMessage)
{
    TestFactory factory;
    YInterfaceMgr manager(&factory);
    Apply(manager, "s back");
    Apply(manager, "sm dialog");
    CountingLayout* dialog = LayoutOf(manager.FindLayout("dialog"));
    CountingLayout* back = LayoutOf(manager.FindLayout("back"));
    RECT small = {10, 10, 20, 20};
    // Moved to a 10 by 10 box so the click at (300, 300) clearly misses it.
    dialog->MoveTo(&small);
    EXPECT_EQ(manager.FindLayout("dialog"), manager.GetModalLayer());
    const LPARAM outside = MAKELPARAM(300, 300);
    manager.HandleMessage(WM_LBUTTONDOWN, 0, outside);
    manager.HandleMessage(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN, WM_KEYDOWN}), dialog->m_messages);
    EXPECT_TRUE(back->m_messages.empty());

    // Hidden, the modality ends.
    Apply(manager, "h dialog");
    EXPECT_EQ(nullptr, manager.GetModalLayer());
    Apply(manager, "s dialog");
    EXPECT_EQ(nullptr, manager.GetModalLayer()) << "shown again without the modal flag";
}

TEST(InterfaceManager, SoundsForClicksAndHovers)
{
    TestFactory factory;
    // Controls are the set's: they outlive the layout.
    std::unique_ptr<YWindow> loud(new YWindow), quiet(new YWindow);
    YInterfaceMgr manager(&factory);
    Apply(manager, "s a");
    YWindow* layout = manager.FindLayout("a")->m_layout;
    RECT rect = {0, 0, 5, 5};
    loud->Create(0, "", 0, &rect, layout, 11, 0);
    quiet->Create(0, "", 0, &rect, layout, 12, 0);
    // With click sound 0, clicks on this control play nothing. The other control keeps its default
    // and plays sound 0; an unknown id 99 or an unhandled code 5 plays nothing.
    quiet->m_clickSound = 0;
    struct Case {
        int id, code;
        std::vector<int> sounds;
    } cases[] = {
        {11, YWindow::kNotifyClicked, {0}},  {12, YWindow::kNotifyClicked, {}}, {99, YWindow::kNotifyClicked, {}},
        {12, YInterfaceMgr::kNotifyHover, {1}}, {99, YInterfaceMgr::kNotifyHover, {}}, {11, 5, {}},
    };
    for (const Case& c : cases) {
        factory.m_sounds.clear();
        manager.OnNotify(c.id, c.code);
        EXPECT_EQ(c.sounds, factory.m_sounds) << c.id << " " << c.code;
    }
}

TEST(InterfaceManager, TheFrameIsBlackWhenNoLayerShows)
{
    GUID primary;
    memset(&primary, 0, sizeof primary);
    YDXDraw display;
    ASSERT_EQ(1, display.Create(primary));
    ASSERT_EQ(1, display.SetMode(0, nullptr));
    // The surface is 8 by 6, so the pixel at row 5, column 7 is its bottom-right corner.
    YSurfaceDC dc(new YDXSurface, 1);
    ASSERT_EQ(1, dc.Create(8, 6, &display));
    auto corner = [&]() {
        DDSURFACEDESC2 desc;
        memset(&desc, 0, sizeof desc);
        // A failed lock returns a nonzero value, so it can never count as black.
        if (!dc.GetSurface()->Lock(&desc)) return 0xDEADBEEFu;
        const int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
        const uint8_t* p = static_cast<uint8_t*>(desc.lpSurface) + 5 * desc.lPitch + 7 * bytes;
        uint32_t value = 0;
        // Bytes are assembled lowest first, as many as the pixel format's bit count gives.
        for (int i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(p[i]) << (8 * i);
        dc.GetSurface()->Unlock();
        return value;
    };
    TestFactory factory;
    YInterfaceMgr manager(&factory);
    struct Case {
        const char* op;
        bool black;
    } cases[] = {{"none", true}, {"s a", false}, {"hide the layout", true}, {"h a", true}};
    for (const Case& c : cases) {
        // Keeps the layer open but makes its layout invisible, which must also give a black frame.
        if (std::string(c.op) == "hide the layout") manager.FindLayout("a")->m_layout->m_visible = 0;
        else if (std::string(c.op) != "none") Apply(manager, c.op);
        // Cleared to white each time, so only the manager's draw can make the corner black.
        dc.GetSurface()->Clear(nullptr, 0x00FFFFFF);
        manager.Draw(&dc);
        EXPECT_EQ(c.black, corner() == 0) << c.op;
    }
}

TEST(InterfaceManager, ReleasingSurfacesReloadsEveryLayout)
{
    TestFactory factory;
    YInterfaceMgr manager(&factory);
    Apply(manager, "s a");
    CountingLayout* layout = LayoutOf(manager.FindLayout("a"));
    layout->SetScript("probe(x)");
    Apply(manager, "draw");
    // Adds a cached surface to the shared set so ReleaseSurfaces has something to empty.
    factory.m_set.Add(factory.m_set.m_surfaces, "cache", new YResource, nullptr);
    ASSERT_EQ(1u, layout->m_log.size());
    EXPECT_TRUE(manager.ReleaseSurfaces());
    EXPECT_EQ(0, static_cast<int>(factory.m_set.m_surfaces.GetCount()));
    // Every item loads again on the next draw.
    const auto* root = static_cast<const YLayoutItem*>(layout->GetItems().GetHead());
    // The root item's load flag is cleared, so it loads again on the next draw.
    EXPECT_EQ(0, root->m_loaded);
}

// With no factory, SetLayout still reports success but no layer is recorded, and the manager is
// its own root window.
TEST(InterfaceManager, WithoutAFactoryNothingOpens)
{
    YInterfaceMgr manager(nullptr);
    EXPECT_EQ(nullptr, manager.GetSharedSet());
    EXPECT_TRUE(manager.SetLayout("a", "x", YInterfaceMgr::LayoutShow, nullptr));
    EXPECT_EQ("", Order(manager));
    EXPECT_EQ(&manager, manager.GetRootWindow());
}
