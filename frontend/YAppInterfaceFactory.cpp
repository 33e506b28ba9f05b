/*
 * Builds the game's screens and owns their shared resource set and options font, both deleted in
 * the destructor. CreateLayout picks a layout class by handler name, shows and enables it, and
 * sizes it to the main window's client area. Interface sounds are registered lazily: PlaySound
 * calls LoadInterfaceSounds on first use, and that does its work only once a sound manager exists,
 * after which m_bSoundsLoaded keeps it from running again.
 */
#include "frontend/YAppInterfaceFactory.h"

#include <new>

#include "engine/YGameObjects.h"
#include "frontend/YAppLayout.h"
#include "frontend/YAppLayoutResSet.h"
#include "frontend/YLayoutGame.h"
#include "frontend/YLayoutGameSetup.h"
#include "frontend/YLayoutOptions.h"
#include "graphics2d/YFont.h"
#include "sound/YSound.h"

YAppInterfaceFactory::YAppInterfaceFactory() : m_pResSet(new YAppLayoutResSet)
{
    // -1 marks a slot with no sound; PlaySound skips such ids, so only the click and mouse-over
    // slots can ever play.
    for (int32_t& id : m_nSoundIds) id = -1;
}

YAppInterfaceFactory::~YAppInterfaceFactory()
{
    delete m_pOptionsFont;
    delete m_pResSet;
}

YLayoutResSet* YAppInterfaceFactory::GetResourceSet() { return m_pResSet; }

void YAppInterfaceFactory::SetResourceOwner(YCatalog* catalog)
{
    m_resourceOwner = catalog;
    // The resource set reads its images from the same catalog the factory reports as owner.
    m_pResSet->SetCatalog(catalog);
}

YParser* YAppInterfaceFactory::GetScene()
{
    YGameObjects* engine = YGameObjects::Existing();
    return engine ? engine->m_renderer : nullptr;
}

YLayout* YAppInterfaceFactory::CreateLayout(const char* handler)
{
    YAppLayout* layout = nullptr;
    // Handler names compare without case; a null or unknown handler gets the plain layout. With
    // nothrow new an allocation failure returns null from here instead of throwing.
    if (!handler) layout = new (std::nothrow) YAppLayout;
    else if (_stricmp(handler, "options") == 0) layout = new (std::nothrow) YLayoutOptions;
    else if (_stricmp(handler, "game") == 0) layout = new (std::nothrow) YLayoutGame;
    else if (_stricmp(handler, "gamesetup") == 0) layout = new (std::nothrow) YLayoutGameSetup;
    else layout = new (std::nothrow) YAppLayout;
    if (!layout) return nullptr;
    layout->m_visible = 1;
    layout->Enable(true);
    // 640 by 480 stands in only when there is no engine window; OffsetRect moves whatever
    // rectangle results so its top-left is 0,0, e.g. 0,0,800,600 stays as it is.
    RECT client = {0, 0, 640, 480};
    YGameObjects* engine = YGameObjects::Existing();
    if (engine && engine->m_hWnd) GetClientRect(engine->m_hWnd, &client);
    OffsetRect(&client, -client.left, -client.top);
    layout->MoveTo(&client);
    return layout;
}

int YAppInterfaceFactory::LoadInterfaceSounds()
{
    YSound* sound = YGameObjects::Existing() ? YGameObjects::Existing()->m_sound : nullptr;
    // Without a sound manager the flag stays 0, so a later call tries again.
    if (m_bSoundsLoaded || !sound) return 0;
    for (int32_t& id : m_nSoundIds) id = -1;
    m_nSoundIds[kMouseOverSound] = sound->GetActualPath("Interface:is-mouse-over");
    sound->CreateBufferById(m_nSoundIds[kMouseOverSound]);
    m_nSoundIds[kClickSound] = sound->GetActualPath("Interface:is-mouse-click");
    sound->CreateBufferById(m_nSoundIds[kClickSound]);
    m_bSoundsLoaded = 1;
    return 1;
}

void YAppInterfaceFactory::PlaySound(int index)
{
    // The first play loads the sounds, so callers need not call LoadInterfaceSounds beforehand.
    if (!m_bSoundsLoaded) LoadInterfaceSounds();
    if (index < 0 || index >= kSoundCount) return;
    const int id = m_nSoundIds[index];
    YSound* sound = YGameObjects::Existing() ? YGameObjects::Existing()->m_sound : nullptr;
    if (id < 0 || !sound) return;
    sound->PlayById(id, 0, 1, 0, 0);
}
