// libFuzzer target for map tag texts and weather definition values: lines
// "tag NAME TEXT" become the map's tags, "w KEY VALUE" keys of the "Weather"
// definition, "e KEY VALUE" keys of the rain element's. The ambient sounds
// and the weather read them, the weather runs with its element actor.
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "engine/YGameObjects.h"
#include "foundation/YObjectDef.h"
#include "foundation/YObjectDefList.h"
#include "game/YWeather.h"
#include "game/YWeatherElement.h"
#include "renderer/YD3D6Parser.h"
#include "world/YActorWorld.h"
#include "world/YSoundAmbient.h"

namespace {
// A renderer whose tag lookups are answered only from m_tags, which the input's "tag" lines fill;
// every other call keeps YD3D6Parser's behaviour.
class TagParser : public YD3D6Parser {
public:
    int LookupNamePair(const char* first, uint8_t* outByte, char* buffer, const char*) override
    {
        // A null name looks up the empty key, which a "tag" line with no name fills.
        auto found = m_tags.find(first ? first : "");
        if (found == m_tags.end() || !buffer || !outByte) return 0;
        // As the renderer does: up to 2047 characters.
        snprintf(buffer, 2048, "%s", found->second.c_str());
        *outByte = 0;
        // Returns 1 only when the tag exists and both outputs are given; a longer text is cut at
        // 2047 characters.
        return 1;
    }
    // Tag name to text; a repeated name keeps the last line's text.
    std::map<std::string, std::string> m_tags;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    YGameObjects* engine = YGameObjects::Instance();
    TagParser parser;
    YObjectDefList definitions;
    YObjectDef* weather = new YObjectDef;
    weather->SetName("Weather");
    YObjectDef* rain = new YObjectDef;
    rain->SetName("WeatherElementRain");
    definitions.AddTail(weather);
    definitions.AddTail(rain);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, key, rest;
        // The first two words are kind and key, and the rest of the line loses one leading space,
        // so "w Rate  5" sets Rate to " 5".
        words >> kind >> key;
        std::getline(words, rest);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        // Lines of any other kind, blank ones included, are ignored.
        if (kind == "tag") parser.m_tags[key] = rest;
        else if (kind == "w") weather->Set(key.c_str(), rest.c_str());
        else if (kind == "e") rain->Set(key.c_str(), rest.c_str());
    }
    // The engine's definitions, renderer and world are swapped for this run's locals and put back
    // before returning.
    YObjectDefList* const ownDefinitions = engine->m_objectDefs;
    YParser* const ownRenderer = engine->m_renderer;
    YActorWorld* const ownWorld = engine->m_world;
    YActorWorld world;
    engine->m_objectDefs = &definitions;
    engine->m_renderer = &parser;
    engine->m_world = &world;
    engine->m_gameClock = 1000;

    YSoundAmbient ambient;
    ambient.Load(&parser);
    ambient.Update();

    YWeather w;
    w.Load();
    w.SetElement("WeatherElementRain");
    YWeatherElement* element = new YWeatherElement;
    // Rain parameters are copied only when SetElement found some; intensity is then forced to 1
    // before Init.
    if (w.m_elementParams) element->m_params = *w.m_elementParams;
    element->m_params.m_intensity = 1.0f;
    element->Init();
    world.AddActor(element);
    // Fifty steps, each 1600 clock units on; a weather intensity of zero or less drives the
    // element at 0.5.
    for (int i = 0; i < 50; ++i) {
        engine->m_gameClock += 1600;
        w.Update(0.02f);
        element->SetIntensity(w.m_intensity > 0.0f ? w.m_intensity : 0.5f);
        element->Update(0.02f);
        element->RecyclePoints();
        element->BuildRenderInstance();
    }
    world.Clear();

    engine->m_objectDefs = ownDefinitions;
    engine->m_renderer = ownRenderer;
    engine->m_world = ownWorld;
    while (!definitions.IsEmpty()) delete definitions.RemoveHead();
    return 0;
}
