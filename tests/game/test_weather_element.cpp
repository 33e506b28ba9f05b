/*
 * Exercises YWeatherElement through its public fields and calls: the target count chosen from
 * intensity, the loop volume against the count, particles recycled at the faces of their box, the
 * streak vertices it builds, sizes of zero or below, a stopped element emptying itself, and the
 * server's start and stop. The fixture swaps the YGameObjects singleton's world, renderer, sound,
 * clock and local plane for test values in SetUp and puts the saved ones back in TearDown, so each
 * test runs against the fixture's own world with no renderer or sound. Run drives Update while
 * advancing the shared clock. p holds base parameters that a test copies into m_params before
 * calling Init.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/YGameObjects.h"
#include "game/YClientInfo.h"
#include "game/YPlane.h"
#include "game/YWeatherElement.h"
#include "sound/YSound.h"
#include "world/YActorWorld.h"
#include "world/YGameServer.h"

namespace {
class WeatherElement : public ::testing::Test {
protected:
    void SetUp() override
    {
        e = YGameObjects::Instance();
        // The originals are captured before any field is overwritten below; a missing local client
        // leaves the plane slot null, and TearDown then skips it too.
        m_saved = {e->m_world, e->m_renderer, e->m_sound, e->m_gameClock,
                   e->m_localClient ? e->m_localClient->m_plane : nullptr};
        e->m_world = &m_world;
        e->m_renderer = nullptr;
        e->m_sound = nullptr;
        // A fixed starting clock; Run adds 40 to it with each Update of 0.04, so 100 ticks move it
        // from 1000 to 5000.
        e->m_gameClock = 1000;
        if (e->m_localClient) e->m_localClient->m_plane = nullptr;
        // Base parameters shared by the tests: the box is 40 across, new particles start within 5
        // units of its top, and the loop's quietest volume is -3000.
        p.m_minElements = 100;
        p.m_maxElements = 300;
        p.m_boxSize = 40;
        p.m_dropRange = 5.0f;
        p.m_fallRate = 10.0f;
        p.m_loopMinVolume = -3000;
        // Seeds the C library generator so any rand() calls the element makes give the same
        // sequence on every run.
        srand(11);
    }
    void TearDown() override
    {
        // Empties the fixture's world of actors a test added before the singleton is pointed back
        // at the saved world.
        m_world.Clear();
        e->m_world = m_saved.world;
        e->m_renderer = m_saved.renderer;
        e->m_sound = m_saved.sound;
        e->m_gameClock = m_saved.clock;
        if (e->m_localClient) e->m_localClient->m_plane = m_saved.plane;
    }
    // Steps the element's updates until the count stops changing or n ticks.
    void Run(YWeatherElement& element, int ticks)
    {
        // Each tick moves the clock by 40 before an Update of 0.04, keeping clock and elapsed time
        // in step; Run(element, 5) raises the clock by 200.
        for (int i = 0; i < ticks; ++i) {
            e->m_gameClock += 40;
            element.Update(0.04f);
        }
    }

    YGameObjects* e = nullptr;
    // The singleton values SetUp replaced, restored field by field in TearDown.
    struct {
        YActorWorld* world;
        YParser* renderer;
        YSound* sound;
        uint32_t clock;
        YPlane* plane;
    } m_saved;
    YActorWorld m_world;
    WeatherElementParams p;
};
}  // namespace

TEST_F(WeatherElement, TargetCountsFollowTheIntensity)
{
    // The expected values fit minimum + (maximum - minimum) x intensity, held between 0 and the
    // maximum, with 0 whenever intensity or maximum is 0 or below. For example, 100..300 at 0.5
    // gives 200, at 2.0 it holds at 300, and -50..10 at 0.1 gives -44, held to 0.
    const struct {
        int16_t minimum, maximum;
        float intensity;
        int target;
    } cases[] = {
        {100, 300, 0.5f, 200}, {100, 300, 2.0f, 300}, {100, 300, 0.0f, 0}, {100, 300, -1.0f, 0},
        {100, 300, 1.0f, 300}, {400, 300, 1.0f, 300},  // the minimum above the maximum stays within it
        {100, 0, 1.0f, 0},     {100, -5, 0.5f, 0},     {-50, 10, 0.1f, 0},
    };
    for (const auto& c : cases) {
        YWeatherElement element;
        element.m_params.m_minElements = c.minimum;
        element.m_params.m_maxElements = c.maximum;
        element.SetIntensity(c.intensity);
        EXPECT_EQ(c.target, element.m_target) << c.minimum << ".." << c.maximum << " at " << c.intensity;
    }
}

TEST_F(WeatherElement, LoopVolumeRisesWithTheCount)
{
    YWeatherElement element;
    element.m_params = p;
    element.Init();
    // m_target caps PlacePoint, so setting it to 300 lets the loops below fill to the maximum, and
    // the extra call after them adds nothing.
    element.m_target = 300;
    // Expected volumes are -10000 with no particle or a single one, then a share of
    // m_loopMinVolume that shrinks as the count nears m_maxElements: 150 of 300 leaves half of
    // -3000, which is -1500, and 300 of 300 gives 0.
    EXPECT_EQ(-10000, element.LoopVolume());
    element.PlacePoint(1, nullptr);
    EXPECT_EQ(-10000, element.LoopVolume());
    while (element.GetCount() < 150) element.PlacePoint(1, nullptr);
    EXPECT_EQ(-1500, element.LoopVolume());
    while (element.GetCount() < 300) element.PlacePoint(1, nullptr);
    EXPECT_EQ(0, element.LoopVolume());
    element.PlacePoint(1, nullptr);  // the target is reached: no more
    EXPECT_EQ(300, element.GetCount());
    // A default element given only a floor of -2000, a maximum of 0 and a target of 5 is expected
    // to return that floor rather than -10000.
    YWeatherElement empty;
    empty.m_params.m_loopMinVolume = -2000;
    empty.m_params.m_maxElements = 0;
    empty.m_target = 5;
    for (int i = 0; i < 3; ++i) empty.PlacePoint(1, nullptr);
    EXPECT_EQ(-2000, empty.LoopVolume());
}

TEST_F(WeatherElement, ParticlesReEnterAtTheOppositeFace)
{
    YWeatherElement element;
    element.m_params = p;
    element.Init();
    element.m_target = 10;
    // A box size of 40 is expected to span -20..20 on x and z, and 0..40 on y.
    EXPECT_EQ(-20.0f, element.m_boxMin[0]);
    EXPECT_EQ(20.0f, element.m_boxMax[2]);
    EXPECT_EQ(40.0f, element.m_boxMax[1]);
    // New particles are expected within m_dropRange of the top, so y runs from 40 - 5 = 35 up to
    // 40.
    for (int i = 0; i < 7; ++i) element.PlacePoint(1, nullptr);
    for (YWeatherPoint* point : element.Points()) {
        EXPECT_GE(point->m_position.y, 35.0f);
        EXPECT_LE(point->m_position.y, 40.0f);
    }
    const auto& points = element.Points();
    // Seven positions, one past each face plus one inside, each labelled with where RecyclePoints
    // is expected to move it.
    points[0]->m_position = YVector(0.0f, -1.0f, 0.0f);   // below: the top, within DropRange
    points[1]->m_position = YVector(-25.0f, 10.0f, 0.0f); // left: the right face
    points[2]->m_position = YVector(25.0f, 10.0f, 0.0f);  // right: the left face
    points[3]->m_position = YVector(0.0f, 10.0f, -25.0f); // near: the far face
    points[4]->m_position = YVector(0.0f, 10.0f, 25.0f);  // far: the near face
    points[5]->m_position = YVector(0.0f, 45.0f, 0.0f);   // above: the bottom
    points[6]->m_position = YVector(1.0f, 2.0f, 3.0f);    // inside: stays
    element.RecyclePoints();
    EXPECT_GE(points[0]->m_position.y, 35.0f);
    // The 0.001 margins allow for float rounding at a face.
    EXPECT_GE(points[1]->m_position.x, 19.999f);
    EXPECT_LE(points[2]->m_position.x, -19.999f);
    EXPECT_GE(points[3]->m_position.z, 19.999f);
    EXPECT_LE(points[4]->m_position.z, -19.999f);
    EXPECT_LE(points[5]->m_position.y, 0.001f);
    EXPECT_EQ(YVector(1.0f, 2.0f, 3.0f), points[6]->m_position);
    // Whichever face a point re-entered by, its x must end inside the box.
    for (YWeatherPoint* point : points) {
        EXPECT_GE(point->m_position.x, -20.0f);
        EXPECT_LE(point->m_position.x, 20.0f);
    }
}

TEST_F(WeatherElement, StreaksWrapTheirColoursAndNoTextureGivesStreaks)
{
    YWeatherElement element;
    p.m_isSprite = 1;  // asks for sprites but has no texture
    // Packed red, green and blue bytes: the head is 250, 10, 5 and the tail 1, 2, 3; equal minimum
    // and maximum lengths leave the streak one possible length.
    p.m_lineHead = (250u << 16) | (10u << 8) | 5u;
    p.m_lineTail = (1u << 16) | (2u << 8) | 3u;
    p.m_lineHeadTint = 40;
    p.m_lineTailTint = 200;
    p.m_intensityRange = 0;
    p.m_minLength = p.m_maxLength = 2.0f;
    element.m_params = p;
    element.Init();
    EXPECT_FALSE(element.IsSpriteMode());
    element.m_target = 1;
    element.PlacePoint(1, nullptr);
    YWeatherPoint* point = element.Points()[0];
    // m_colour 10 is added to each channel at both ends of the streak.
    point->m_colour = 10;
    point->m_position = YVector(1.0f, 2.0f, 3.0f);
    YRenderInstance* record = element.BuildRenderInstance();
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(YWeatherElement::StreakLines, record->m_subKind);
    EXPECT_EQ(1, record->m_elementCount);
    EXPECT_EQ(-1, record->m_textureIndex);
    // Each vertex is four 32-bit words, with y at word 1 and the packed colour at word 3, so words
    // 0..3 are the head and 4..7 the tail; memcpy reads the float bits without breaking aliasing
    // rules.
    const uint32_t* v = element.Vertices();
    float y0, y1;
    memcpy(&y0, &v[1], 4);
    memcpy(&y1, &v[5], 4);
    EXPECT_EQ(32.0f, y0);
    EXPECT_EQ(64.0f, y1);  // raised by the streak's length
    // The head's other channels become 10 + 10 = 20 and 5 + 10 = 15, with tint 40 in the top byte;
    // the tail's 1, 2, 3 become 11, 12, 13 under tint 200.
    EXPECT_EQ((40u << 24) | (4u << 16) | (20u << 8) | 15u, v[3]);  // 250 + 10 wraps to 4
    EXPECT_EQ((200u << 24) | (11u << 16) | (12u << 8) | 13u, v[7]);
}

TEST_F(WeatherElement, SizesOfZeroOrBelowHoldNoParticles)
{
    // Zero, minus one and the smallest int16_t each serve as size, minimum and maximum at once;
    // even at full intensity the element must aim for, place and sound nothing, yet still return a
    // render record.
    for (int16_t size : {int16_t(0), int16_t(-1), int16_t(-32768)}) {
        YWeatherElement element;
        p.m_maxElements = size;
        p.m_minElements = size;
        p.m_boxSize = size;
        p.m_intensity = 1.0f;
        element.m_params = p;
        element.Init();
        EXPECT_EQ(0, element.m_target);
        Run(element, 20);
        EXPECT_EQ(0, element.GetCount());
        EXPECT_EQ(-10000, element.LoopVolume());
        EXPECT_NE(nullptr, element.BuildRenderInstance());
    }
}

TEST_F(WeatherElement, AStoppedElementEmptiesAndDestroysItself)
{
    // Allocated with new and handed to the fixture's world rather than deleted by the test.
    YWeatherElement* element = new YWeatherElement;
    p.m_intensity = 1.0f;
    // With intensity 1 and m_minAddRate 0, more than 50 particles are expected after 100 ticks.
    p.m_minAddRate = 0;
    element->m_params = p;
    element->Init();
    m_world.AddActor(element);
    Run(*element, 100);
    const int filled = element->GetCount();
    EXPECT_GT(filled, 50);
    // Once m_stop is set, a few ticks must shrink the count without yet marking the element; 2000
    // more must empty it and mark it for destruction.
    element->m_stop = 1;
    Run(*element, 5);
    EXPECT_LT(element->GetCount(), filled);
    EXPECT_FALSE(element->IsMarkedForDestruction());
    Run(*element, 2000);
    EXPECT_EQ(0, element->GetCount());
    EXPECT_TRUE(element->IsMarkedForDestruction());
}

TEST_F(WeatherElement, StopThenStartLeavesExactlyOneElement)
{
    // The server comes from the singleton, and SetUp made the fixture's world the singleton's
    // world, where the count below looks for the elements.
    YGameServer& server = *e->m_gameServer;
    YWeatherElement* savedElement = server.m_element;
    // Cleared so that StartWeatherElement begins with no element; the saved pointer goes back at
    // the end.
    server.m_element = nullptr;
    server.StartWeatherElement(&p);
    YWeatherElement* first = server.m_element;
    ASSERT_NE(nullptr, first);
    server.StopWeatherElement();
    server.StartWeatherElement(&p);
    YWeatherElement* second = server.m_element;
    ASSERT_NE(nullptr, second);
    // The old one fading out goes; the server still names the new one.
    m_world.Detach(first, 1);
    delete first;
    EXPECT_EQ(second, server.m_element);
    int elements = 0;
    // Scans the first 64 actor slots; dynamic_cast skips any actor that is not a weather element,
    // so only elements are counted.
    for (int i = 0; i < 64; ++i)
        if (dynamic_cast<YWeatherElement*>(m_world.GetActor(i))) ++elements;
    EXPECT_EQ(1, elements);
    // A second stop clears m_element; the test then removes the second element itself and restores
    // the saved pointer.
    server.StopWeatherElement();
    EXPECT_EQ(nullptr, server.m_element);
    m_world.Detach(second, 1);
    delete second;
    server.m_element = savedElement;
}
