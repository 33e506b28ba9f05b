// The light list, the sun, the fog setters and the two vertex colour rules.
#include <gtest/gtest.h>

#include "FrameFixture.h"

namespace {
// Each test first gets a device and a mapped session, so the parser has a raster whose global and
// session light lists the tests read back, and Record can log what reaches the device.
class Lights : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        ASSERT_EQ(1, MakeDevice());
        MapSession();
    }
    // GetLight answers null for an index outside the list (the first test checks 2 and -1), so
    // Light is only dereferenced where the index is known to exist.
    YRasterLight* Light(int i) { return static_cast<YRasterLight*>(parser->GetLight(i)); }
    YRasterLight Source(float r, float g, float b, float range)
    {
        YRasterLight l;
        // The memset zeroes every field Source does not set, so fields such as the fourth colour
        // value and the enable words start at 0.
        memset(&l, 0, sizeof l);
        l.type = D3DLIGHT_POINT;
        l.direction[0] = 1.0f;
        l.range = range;
        l.color[0] = r, l.color[1] = g, l.color[2] = b;
        return l;
    }
};
}  // namespace

TEST_F(Lights, ClearLightsMakesResetLightsOnTheDevice)
{
    // Set before ClearLights because each reset light takes its ambient from this level; 0.25
    // shows up below as every light's ambient red.
    parser->m_ambientLevel = 0.25f;
    // Recording starts before the reset so the SetLight and LightEnable calls it sends are logged.
    Record();
    ASSERT_EQ(1, parser->ClearLights(2));
    ASSERT_EQ(2, parser->GetLightCount());
    for (int i = 0; i < 2; ++i) {
        const YRasterLight* l = Light(i);
        ASSERT_NE(nullptr, l);
        EXPECT_EQ(3u, l->type);
        EXPECT_EQ(-1.0f, l->direction[1]);
        EXPECT_EQ(10000.0f, l->range);
        EXPECT_EQ(1u, l->words[1]) << "enabled";
        ASSERT_NE(nullptr, l->light);
        EXPECT_EQ(0.25f, l->light->dcvAmbient.r);
        EXPECT_EQ(1.0f, l->light->dvFalloff);
    }
    // Collection starts at the first SetLight line and then keeps every line after it, so the
    // expected list also proves nothing else was sent between or after the four calls, and that
    // lights go out as set-then-enable pairs in index order.
    std::vector<std::string> sent;
    for (const std::string& line : recorder->lines)
        if (line.compare(0, 8, "SetLight") == 0 || !sent.empty()) sent.push_back(line);
    EXPECT_EQ((std::vector<std::string>{"SetLight 0", "LightEnable 0 on", "SetLight 1", "LightEnable 1 on"}), sent);
    EXPECT_EQ(nullptr, parser->GetLight(2));
    EXPECT_EQ(nullptr, parser->GetLight(-1));
    // A count of 0 empties the list.
    parser->ClearLights(0);
    EXPECT_EQ(0, parser->GetLightCount());
}

TEST_F(Lights, AddSetAndRemoveKeepTheListInOrder)
{
    parser->ClearLights(0);
    const YRasterLight red = Source(1.0f, 0.0f, 0.0f, 50.0f), blue = Source(0.0f, 0.0f, 1.0f, 70.0f);
    // AddLight answers the index the new light got: 0 for the first into an empty list, then 1.
    EXPECT_EQ(0, parser->AddLight(&red)) << "the first light of an empty list";
    EXPECT_EQ(1, parser->GetLightCount());
    EXPECT_EQ(1, parser->AddLight(&blue));
    EXPECT_EQ(50.0f, Light(0)->range);
    EXPECT_EQ(1.0f, Light(0)->light->dcvDiffuse.r);
    EXPECT_EQ(0.0f, Light(0)->light->dcvDiffuse.a);
    EXPECT_EQ(D3DLIGHT_POINT, Light(1)->light->dltType);

    // SetLight rewrites the existing entry rather than making a new one: the pointer it answers is
    // the one already held at index 0, now carrying blue's range 70 and blue diffuse.
    D3DLIGHT7* made = static_cast<D3DLIGHT7*>(parser->SetLight(0, &blue));
    ASSERT_EQ(Light(0)->light, made);
    EXPECT_EQ(70.0f, made->dvRange);
    EXPECT_EQ(1.0f, made->dcvDiffuse.b);
    // Out of range the answer is null, not the index.
    EXPECT_EQ(nullptr, parser->SetLight(2, &red));
    EXPECT_EQ(nullptr, parser->SetLight(-1, &red));

    // After this the list is blue (range 70) then red (range 50); removing index 0 must shift red
    // up, so range 50 at index 0 shows the tail moved rather than the slot being blanked.
    parser->SetLight(1, &red);
    parser->RemoveLight(0);
    ASSERT_EQ(1, parser->GetLightCount());
    EXPECT_EQ(50.0f, Light(0)->range) << "the second moved up";
    // An index past the end removes nothing.
    parser->RemoveLight(5);
    EXPECT_EQ(1, parser->GetLightCount());
    parser->RemoveLight(0);
    EXPECT_EQ(0, parser->GetLightCount());
    // Removing the last light leaves the vector with no capacity, not just zero size.
    EXPECT_EQ(0u, parser->GetRaster()->m_globalLights.capacity()) << "no array is left";
}

TEST_F(Lights, SunIsStoredTurnedRound)
{
    const float down[3] = {0.0f, -1.0f, 0.0f};
    // The stored sun vector is the given direction negated: (0, -1, 0) becomes (0, 1, 0).
    parser->SetSunDirection(down);
    EXPECT_EQ(0.0f, parser->m_sunVector[0]);
    EXPECT_EQ(1.0f, parser->m_sunVector[1]);
}

TEST_F(Lights, FogColourAndStartReachTheDeviceOnlyInAMapWithFog)
{
    // Worked numbers: the background's fog colour 200, 100, 50 times the half factors gives 100,
    // 50, 25, that is 0x643219, and the start is fogNear 400 times 0.25, that is 100. Both reach
    // the device only when m_fogOn is set.
    YD3D6Parser::Background background;
    background.fog[0] = 200, background.fog[1] = 100, background.fog[2] = 50;
    background.fogNear = 400.0f;
    parser->m_backgrounds.push_back(background);
    const DWORD factors[3] = {7, 8, 9};
    const float half[3] = {0.5f, 0.5f, 0.5f};
    IDirect3DDevice7* device = parser->GetRaster()->GetDevice();
    struct Case {
        const char* what;
        int fog;
        bool sent;
    } cases[] = {{"fog off", 0, false}, {"fog on", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        parser->m_fogOn = c.fog;
        // Known values are written first so that in the fog-off case their survival proves the
        // setters left the device alone.
        device->SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0x123456);
        device->SetRenderState(D3DRENDERSTATE_FOGSTART, 0);
        parser->ForgetCachedStates();
        parser->SetFog(factors, half);
        parser->SetFogStart(0.25f);
        // The parser keeps the factors and the start factor in both cases; only the device writes
        // depend on fog.
        EXPECT_EQ(8u, parser->m_fogFactorWords[1]);
        EXPECT_EQ(0.5f, parser->m_fogFactors[2]);
        EXPECT_EQ(0.25f, parser->m_fogStartFactor);
        DWORD colour = 0, start = 0;
        device->GetRenderState(D3DRENDERSTATE_FOGCOLOR, &colour);
        device->GetRenderState(D3DRENDERSTATE_FOGSTART, &start);
        EXPECT_EQ(c.sent ? 0x00643219u : 0x123456u, colour);
        // The fog start render state carries a float's bits in a DWORD, hence FloatBits.
        EXPECT_EQ(c.sent ? YD3D6Parser::FloatBits(100.0f) : 0u, start);
    }
}

TEST_F(Lights, TerrainColourFadesByDistanceAndDarkensByShade)
{
    // Only x differs between the four vertices and the camera sits at the origin, so each vertex's
    // distance is its x: 0, 35, 1200 and 50000.
    parser->m_mapVertices.assign(4, YMapVT3Vertex());
    // 50000 squared is 2.5e9, above the largest 32-bit signed integer, and the alpha for that
    // vertex must still come out 255.
    const float places[4] = {0.0f, 35.0f, 1200.0f, 50000.0f};
    for (int i = 0; i < 4; ++i) parser->m_mapVertices[size_t(i)].m_x = places[i];
    parser->SetCameraPosition(0.0f, 0.0f, 0.0f);
    struct Case {
        const char* what;
        uint32_t vertex;
        uint8_t shade, fog;
        float strength;
        uint32_t want;
    } cases[] = {
        {"at the camera, fog 0: clamped to 112", 0, 255, 0, 1.0f, 0x70FEFEFEu},
        {"35 away: f = 11", 1, 255, 0, 1.0f, 0x70FEFEFEu},
        {"35 away, fog 200: 255 - 55 x 244 / 255", 1, 255, 200, 1.0f, 0xCBFEFEFEu},
        {"1200 away: f = 255", 2, 255, 0, 1.0f, 0xFFFEFEFEu},
        {"50000 away, past a whole number's square", 3, 255, 0, 1.0f, 0xFFFEFEFEu},
        {"shade 127 at full strength", 2, 127, 0, 1.0f, 0xFF7E7E7Eu},
        {"shade 127 at no strength", 2, 127, 0, 0.0f, 0xFFFEFEFEu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        parser->m_shadeStrength = c.strength;
        YCellCorner corner;
        corner.m_vertex = c.vertex;
        // The input colour is white with alpha byte 0, so each expected alpha comes from distance
        // and fog alone; white at shade 255 comes back 0xFE per channel, and at strength 0 the
        // shade of 127 is ignored.
        corner.m_colour = 0xFFFFFF;
        EXPECT_EQ(c.want, parser->ShadeTerrainVertexColor(corner, c.shade, c.fog));
    }
}

// With grey 0 each channel is scaled by the shade: 0x80, 0x40, 0x20 at 255 come back 0x7F, 0x3F,
// 0x1F, one under, and shade 0 gives black. With grey 1 the colour is dropped and the shade
// itself, 200 = 0xC8, fills all three channels. The alpha argument becomes the top byte.
TEST_F(Lights, ModelColourTakesTheShadeAsGreyOrAsAScale)
{
    struct Case {
        uint32_t colour;
        uint8_t shade, grey, alpha;
        uint32_t want;
    } cases[] = {
        {0xFFFFFF, 255, 0, 0x80, 0x80FEFEFEu},
        {0x804020, 255, 0, 0xFF, 0xFF7F3F1Fu},
        {0x804020, 0, 0, 0xFF, 0xFF000000u},
        {0x804020, 200, 1, 0x10, 0x10C8C8C8u},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, parser->ShadeModelVertexColor(c.colour, c.shade, c.grey, c.alpha));
}

TEST_F(Lights, DayLightsSendTheFixedLightsEveryFrame)
{
    parser->ClearLights(3);
    // Recording starts after ClearLights(3), so only the two UpdateDayLights frames count: three
    // SetLight calls each, lights 0 to 2 enabled each frame, the five indices after them, 3 to 7,
    // disabled each frame, and index 8 never touched.
    Record();
    parser->UpdateDayLights();
    parser->UpdateDayLights();
    EXPECT_EQ(6u, recorder->Count("SetLight"));
    EXPECT_EQ(6u, recorder->Count("LightEnable 0 on") + recorder->Count("LightEnable 1 on") +
                      recorder->Count("LightEnable 2 on"));
    EXPECT_EQ(0u, recorder->Count("LightEnable 3 on"));
    EXPECT_EQ(2u, recorder->Count("LightEnable 3 off")) << "no source: 3 to 7 go dark";
    EXPECT_EQ(2u, recorder->Count("LightEnable 7 off"));
    EXPECT_EQ(0u, recorder->Count("LightEnable 8"));
}

namespace {
// Day lights: n fixed lights, c source lights and flare sources that drive them.
class DayLights : public Lights {
protected:
    void SourceLights(int count)
    {
        // Each pushed entry is zeroed, so its light pointer stays null until a source drives it,
        // which Sent reads back.
        for (int i = 0; i < count; ++i) {
            YRasterLight l;
            memset(&l, 0, sizeof l);
            parser->GetRaster()->m_sessionLights.push_back(l);
        }
    }
    // A source of one element, white unless said, pointing up and east.
    int Source(int32_t light, float r = 1.0f, float g = 1.0f, float b = 1.0f)
    {
        YFlareElement e;
        // The direction (0.6, 0.8, 0) has length 1. Insertion with -1 makes a new source, and its
        // answer less one is taken as that source's index; m_light then names the session light it
        // drives, -1 for none.
        e.m_direction[0] = 0.6f, e.m_direction[1] = 0.8f, e.m_direction[2] = 0.0f;
        e.m_valuesA[0] = r, e.m_valuesA[1] = g, e.m_valuesA[2] = b;
        const int index = parser->InsertFlareElement(-1, &e) - 1;
        parser->GetCelestialObject(index)->m_light = light;
        return index;
    }
    const D3DLIGHT7* Sent(int k) { return parser->GetRaster()->m_sessionLights[size_t(k)].light; }
};
}  // namespace

TEST_F(DayLights, SourcesLightAfterTheFixedLightsAndTheNextFiveGoDark)
{
    // Two fixed lights take device indices 0 and 1, and session light k goes to index 2 + k.
    // Sources are walked in insertion order, so the source driving light 1 sends index 3 before
    // the one driving light 0 sends index 2; then the five indices after the last, 4 to 8, are
    // disabled.
    parser->ClearLights(2);
    SourceLights(2);
    Source(1);
    Source(-1);  // moves with the time but drives nothing
    Source(0, 0.5f, 0.25f, 1.0f);
    Record();
    parser->UpdateDayLights();
    const std::vector<std::string> want = {
        "SetLight 0", "LightEnable 0 on",  "SetLight 1", "LightEnable 1 on",  "SetLight 3",
        "LightEnable 3 on", "SetLight 2", "LightEnable 2 on", "LightEnable 4 off", "LightEnable 5 off",
        "LightEnable 6 off", "LightEnable 7 off", "LightEnable 8 off"};
    std::vector<std::string> got;
    for (const std::string& line : recorder->lines)
        if (line.compare(0, 8, "SetLight") == 0 || line.compare(0, 11, "LightEnable") == 0) got.push_back(line);
    EXPECT_EQ(want, got);
    // Session light 0 got the third source's colour 0.5, 0.25, 1 as a directional light; its
    // direction is the source's (0.6, 0.8, 0) turned round, so x -0.6 and y -0.8.
    const D3DLIGHT7* l = Sent(0);
    ASSERT_NE(nullptr, l);
    EXPECT_EQ(D3DLIGHT_DIRECTIONAL, l->dltType);
    EXPECT_EQ(0.25f, l->dcvDiffuse.g);
    EXPECT_EQ(0.0f, l->dcvDiffuse.a);
    EXPECT_EQ(10000.0f, l->dvRange);
    EXPECT_EQ(1.0f, l->dvFalloff);
    // From the source, down to the ground.
    EXPECT_NEAR(-0.8f, l->dvDirection.y, 1e-3f);
    EXPECT_NEAR(-0.6f, l->dvDirection.x, 1e-3f);
    EXPECT_EQ(3u, parser->GetRaster()->m_sessionLights[0].type);
}

TEST_F(DayLights, TintAmbientAndTheLaterOfTwoSourcesReachTheDevice)
{
    // Both sources drive session light 0 and each sends it, hence two SetLight 0 calls, and the
    // later white one is what stays. The tint then scales red and blue to 0.5 while green stays 1,
    // and the ambient level lands in the light's ambient.
    parser->ClearLights(0);
    SourceLights(1);
    Source(0, 0.0f, 0.0f, 0.0f);
    Source(0);  // the same light: this one wins
    parser->m_lightTint[0] = parser->m_lightTint[2] = 0.5f;
    parser->m_ambientLevel = 0.125f;
    Record();
    parser->UpdateDayLights();
    const D3DLIGHT7* l = Sent(0);
    ASSERT_NE(nullptr, l);
    EXPECT_EQ(0.5f, l->dcvDiffuse.r);
    EXPECT_EQ(1.0f, l->dcvDiffuse.g);
    EXPECT_EQ(0.5f, l->dcvDiffuse.b);
    EXPECT_EQ(0.125f, l->dcvAmbient.g);
    EXPECT_EQ(2u, recorder->Count("SetLight 0"));
}

TEST_F(DayLights, ALightIndexBeyondTheListDrivesNothing)
{
    // With one fixed light and two session lights, index 2 is one past the list and the other two
    // values reduce to 7 and -1, so no source drives anything: only the fixed light is sent, both
    // entries stay null, and disabling starts at 1 + 2 = 3.
    parser->ClearLights(1);
    SourceLights(2);
    Source(2);
    Source(0x10000 | 7);  // low 16 bits 7
    Source(0x1FFFF);      // low 16 bits -1 as a signed value
    Record();
    parser->UpdateDayLights();
    EXPECT_EQ(1u, recorder->Count("SetLight"));
    EXPECT_EQ(nullptr, Sent(0));
    EXPECT_EQ(nullptr, Sent(1));
    EXPECT_EQ(1u, recorder->Count("LightEnable 3 off"));
}

TEST_F(DayLights, TheSourcesGetTheSecondOfTheLocalDay)
{
    // The time key is seconds since midnight: 12:30:15 is 12 x 3600 + 30 x 60 + 15 = 45015, and
    // 23:59:59 is 86399.
    parser->ClearLights(0);
    const int source = Source(-1);
    struct Case {
        int hour, minute, second;
        uint32_t want;
    } cases[] = {{0, 0, 0, 0}, {23, 59, 59, 86399}, {12, 30, 15, 45015}};
    for (const Case& c : cases) {
        parser->SetClock(2001, 6, 1, c.hour, c.minute, c.second);
        parser->UpdateDayLights();
        EXPECT_EQ(c.want, static_cast<YFlareElement*>(parser->GetFlareElement(source, -1))->m_timeKey);
    }
}

// The sample sky's sun through one day at a 20-minute step: dark and below
// the ground at night, warm and low in the morning and evening, white and
// high at noon, never lighting the ground from below.
TEST_F(DayLights, ADayOfSunlightAtAFixedStep)
{
    parser->ClearLights(0);
    SourceLights(1);
    struct Key {
        uint32_t minutes;
        float elevation, heading, r, g, b;
    } keys[] = {{300, -10, 80, 0.15f, 0.1f, 0.08f},
                {420, 12, 105, 1.0f, 0.63f, 0.4f},
                {720, 60, 180, 1.0f, 0.98f, 0.92f},
                {1020, 12, 255, 1.0f, 0.6f, 0.35f},
                {1140, -10, 280, 0.15f, 0.1f, 0.08f}};
    for (const Key& k : keys) {
        YFlareElement e;
        e.m_timeKey = k.minutes;
        // The constant is pi over 180, turning degrees into radians; the direction is then a unit
        // vector with y the sine of the elevation, so the keys at -10 degrees point under the
        // horizon.
        const float el = k.elevation * 0.017453292f, hd = k.heading * 0.017453292f;
        e.m_direction[0] = std::cos(el) * std::sin(hd);
        e.m_direction[1] = std::sin(el);
        e.m_direction[2] = std::cos(el) * std::cos(hd);
        e.m_valuesA[0] = k.r, e.m_valuesA[1] = k.g, e.m_valuesA[2] = k.b;
        // The first key makes the source and every later key joins source 0, so one source carries
        // all five keys.
        parser->InsertFlareElement(parser->GetFlareSourceCount() ? 0 : -1, &e);
    }
    parser->GetCelestialObject(0)->m_light = 0;
    float brightest = 0.0f;
    int brightestMinute = -1;
    // 72 frames at 20-minute steps. From 07:00 to 17:00 the light must come down and be no bluer
    // than red; before 05:00 and after 19:00 its colour sum stays under 0.5; the direction stays
    // unit length between keys. Noon's key sums to 2.9 against about 2 for the others, so the
    // brightest frame is expected at minute 720.
    for (int minute = 0; minute < 1440; minute += 20) {
        parser->SetClock(2001, 6, 1, minute / 60, minute % 60, 0);
        parser->UpdateDayLights();
        const D3DLIGHT7* l = Sent(0);
        ASSERT_NE(nullptr, l);
        const float sum = l->dcvDiffuse.r + l->dcvDiffuse.g + l->dcvDiffuse.b;
        if (sum > brightest) brightest = sum, brightestMinute = minute;
        if (minute >= 420 && minute <= 1020) {
            EXPECT_LT(l->dvDirection.y, 0.0f) << minute << ": the sun is up, its light comes down";
            EXPECT_GE(l->dcvDiffuse.r, l->dcvDiffuse.b) << minute << ": warm or white";
        }
        if (minute < 300 || minute > 1140) {
            EXPECT_LT(sum, 0.5f) << minute << ": night";
        }
        const float length = std::sqrt(l->dvDirection.x * l->dvDirection.x + l->dvDirection.y * l->dvDirection.y +
                                       l->dvDirection.z * l->dvDirection.z);
        EXPECT_NEAR(1.0f, length, 2e-3f) << minute;
    }
    EXPECT_EQ(720, brightestMinute);
}
