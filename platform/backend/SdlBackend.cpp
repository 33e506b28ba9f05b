/*
 * Drives an SDL2 window, renderer and streaming texture for showing frames, and turns SDL's
 * keyboard, mouse, window and joystick events into BackendEvents. The video and joystick
 * subsystems start lazily and only once, and the destructor shuts down only the subsystems that
 * started. Joysticks are kept by SDL instance id and opened when enumerated or plugged in; opening
 * one queues an attachment event and each axis's resting value on the base queue, which PollEvent
 * drains before reading SDL. Force effects go through SDL haptics where a device supports the
 * kind, otherwise through rumble, and each one that plays is recorded under a handle counted up
 * from 1.
 */
#include "platform/backend/SdlBackend.h"

#include "platform/backend/KeyTable.h"

#include "platform/backend/Environment.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace platform {
SdlBackend::~SdlBackend()
{
    // The window goes first, while the video subsystem it needs is still running.
    CloseWindow();
    if (m_joysticksStarted) {
        while (!m_joysticks.empty()) CloseJoystick(m_joysticks.begin()->first);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC);
    }
    if (m_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlBackend::StartVideo() const
{
    // A failed start leaves the flag false, so the next call tries again.
    if (!m_videoStarted) m_videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return m_videoStarted;
}

bool SdlBackend::OpenWindow(const char* title, int width, int height, bool fullScreen)
{
    // Reopening tears the old window down first, so one window and renderer exist at most.
    if (m_window) CloseWindow();
    if (!StartVideo()) return false;
    // Joysticks start with the window, so plugged devices are enumerated before the first events
    // are read.
    StartJoysticks();
    m_width = width;
    m_height = height;
    m_window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_SHOWN);
    if (!m_window) return false;
    m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    // Falls back to the software renderer when no accelerated one can be made.
    if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer) {
        // Failure of both renderers leaves no window behind.
        CloseWindow();
        return false;
    }
    // Done after the renderer exists, because SetFullScreen sets the renderer's logical size.
    if (fullScreen) SetFullScreen(true, width, height);
    return true;
}

void SdlBackend::CloseWindow()
{
    // The texture belongs to the renderer and the renderer to the window, so they are freed in
    // that order.
    if (m_texture) SDL_DestroyTexture(m_texture);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    // Relative mouse mode is switched off while the window still exists.
    if (m_window) SetRelativeMouse(false);
    if (m_window) SDL_DestroyWindow(m_window);
    m_texture = nullptr;
    m_renderer = nullptr;
    m_window = nullptr;
    // Zero sizes make the next Present build a fresh texture for the new renderer.
    m_textureWidth = m_textureHeight = 0;
    m_fullScreen = false;
}

bool SdlBackend::SetFullScreen(bool fullScreen, int width, int height)
{
    // Non-positive sizes keep the stored size, which is the one restored on leaving full screen.
    if (width > 0 && height > 0) {
        m_width = width;
        m_height = height;
    }
    m_fullScreen = fullScreen;
    // With no window only the wish is stored, and the call reports success.
    if (!m_window) return true;
    // Full screen is a borderless window over the whole display, which a
    // desktop without a window manager gives as readily as one with; the
    // picture is scaled into it with its aspect kept, and the pointer's
    // positions are scaled back.
    if (fullScreen) {
        const int display = SDL_GetWindowDisplayIndex(m_window);
        SDL_Rect bounds;
        // A window whose display cannot be found is measured on display 0.
        if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) return false;
        SDL_SetWindowBordered(m_window, SDL_FALSE);
        SDL_SetWindowSize(m_window, bounds.w, bounds.h);
        SDL_SetWindowPosition(m_window, bounds.x, bounds.y);
        SDL_RaiseWindow(m_window);
    } else {
        SDL_SetWindowBordered(m_window, SDL_TRUE);
        SDL_SetWindowSize(m_window, m_width, m_height);
        SDL_SetWindowPosition(m_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    // The logical size is the stored picture size, not the window's, which gives the aspect-kept
    // scaling in either mode.
    SDL_RenderSetLogicalSize(m_renderer, m_width, m_height);
    return true;
}

bool SdlBackend::MakeTexture(int width, int height)
{
    // A texture of the same size is reused; any other size is replaced.
    if (m_texture && m_textureWidth == width && m_textureHeight == height) return true;
    if (m_texture) SDL_DestroyTexture(m_texture);
    m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    // After a failure the sizes are zero, so the next call tries again.
    m_textureWidth = m_texture ? width : 0;
    m_textureHeight = m_texture ? height : 0;
    return m_texture != nullptr;
}

void SdlBackend::Present(const uint32_t* pixels, int width, int height, int pitch)
{
    if (!m_window || !pixels || width <= 0 || height <= 0) return;
    if (!MakeTexture(width, height)) return;
    // The pitch comes in pixels, and SDL wants bytes: 4 per ARGB pixel.
    SDL_UpdateTexture(m_texture, nullptr, pixels, pitch * 4);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
    SDL_RenderPresent(m_renderer);
    // Events are pumped after each frame, so the window stays responsive to a caller that polls
    // rarely.
    SDL_PumpEvents();
    ++m_presented;
    FramePresented();
}

int SdlBackend::DesktopBitsPerPixel() const
{
    // The environment can force an 8-bit desktop before SDL is asked.
    if (Environment::Forced("bpp8")) return 8;
    SDL_DisplayMode mode;
    // A failure to start video or to read the mode reports 32 bits.
    if (!StartVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 32;
    int bits = SDL_BYTESPERPIXEL(mode.format) * 8;
    // Bytes per pixel times 8, with anything above 32 reported as 32; for example, a 2-byte format
    // gives 16.
    return bits == 24 ? 24 : (bits >= 32 ? 32 : bits);
}

namespace {
bool TranslateKey(SDL_Scancode code, BackendEvent& event)
{
    // False when the scancode has no key codes; PollEvent then drops the key event.
    return KeyCodesFromScancode(static_cast<int>(code), event.key, event.scanCode);
}

int TranslateButton(Uint8 button)
{
    // Buttons other than these three give 0, and PollEvent drops them.
    switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
    }
}

// A hat's position in hundredths of a degree clockwise from up; -1 centred.
int HatAngle(Uint8 hat)
{
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return -1;
    }
}

// 0..10000 levels to SDL's 0..32767, scaled by the gain.
Sint16 Level(int level, uint32_t gain)
{
    // Both inputs use 10000 as full scale; for example, level 5000 at gain 10000 gives 5000 *
    // 32767 / 10000 = 16383, and the gain step keeps 16383.
    long scaled = static_cast<long>(level) * 32767 / 10000 * static_cast<long>(gain) / 10000;
    if (scaled > 32767) scaled = 32767;
    if (scaled < -32767) scaled = -32767;
    return static_cast<Sint16>(scaled);
}

Uint16 EnvelopeLevel(uint32_t level)
{
    // Values of 10000 and above saturate; for example, 5000 gives 16383.
    return static_cast<Uint16>(level >= 10000 ? 32767 : level * 32767 / 10000);
}

// Microseconds to SDL's milliseconds; endless stays endless.
Uint32 Milliseconds(uint32_t microseconds)
{
    // Anything else truncates to whole milliseconds; for example, 1500 µs gives 1 ms.
    return microseconds == JoystickEffect::kEndless ? SDL_HAPTIC_INFINITY : microseconds / 1000;
}

Uint16 ShortMilliseconds(uint32_t microseconds)
{
    uint32_t ms = microseconds / 1000;
    // Clamped to SDL's 16-bit millisecond fields; for example, 70,000,000 µs gives 70000 ms, which
    // is held to 65535.
    return static_cast<Uint16>(ms > 0xFFFF ? 0xFFFF : ms);
}
}  // namespace

bool SdlBackend::StartJoysticks()
{
    if (m_joysticksStarted) return true;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
    // Its result is ignored: OpenJoystickAt only opens a haptic for devices that report being
    // haptic.
    SDL_InitSubSystem(SDL_INIT_HAPTIC);  // effects are optional
    m_joysticksStarted = true;
    // Each opened device queues its attachment and axis events before any SDL event is read.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenJoystickAt(i);
    return true;
}

void SdlBackend::OpenJoystickAt(int deviceIndex)
{
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // An id already in the map is skipped, so a device both enumerated and reported as added is
    // opened once.
    if (id < 0 || m_joysticks.count(id)) return;
    SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
    if (!joystick) return;
    OpenJoystick& open = m_joysticks[id];
    open.joystick = joystick;
    if (SDL_JoystickIsHaptic(joystick) == SDL_TRUE) open.haptic = SDL_HapticOpenFromJoystick(joystick);
    JoystickInfo& info = open.info;
    info.id = id;
    const char* name = SDL_JoystickName(joystick);
    info.name = name ? name : "Joystick";
    // Counts are clamped to the JoystickInfo maximums, and PollEvent drops events for higher
    // indices.
    info.axes = std::min(SDL_JoystickNumAxes(joystick), JoystickInfo::kMaxAxes);
    info.buttons = std::min(SDL_JoystickNumButtons(joystick), JoystickInfo::kMaxButtons);
    info.hats = std::min(SDL_JoystickNumHats(joystick), JoystickInfo::kMaxHats);
    unsigned int features = open.haptic ? SDL_HapticQuery(open.haptic) : 0;
    // Force feedback is offered for constant or sine effects, for haptic rumble, or for plain
    // joystick rumble; PlayJoystickEffect refuses devices without it.
    info.forceFeedback = (features & (SDL_HAPTIC_CONSTANT | SDL_HAPTIC_SINE)) != 0 ||
                         (open.haptic && SDL_HapticRumbleSupported(open.haptic) == SDL_TRUE) ||
                         SDL_JoystickHasRumble(joystick) == SDL_TRUE;
    // Rumble is set up at open time so it is ready to play at once.
    if (open.haptic && SDL_HapticRumbleSupported(open.haptic) == SDL_TRUE) SDL_HapticRumbleInit(open.haptic);

    BackendEvent attached;
    attached.kind = BackendEvent::JoyAttached;
    attached.joystick = id;
    PushEvent(attached);
    // Where the axes rest before they first move.
    for (int axis = 0; axis < info.axes; ++axis) {
        BackendEvent e;
        e.kind = BackendEvent::JoyAxis;
        e.joystick = id;
        e.axis = axis;
        e.value = SDL_JoystickGetAxis(joystick, axis);
        PushEvent(e);
    }
}

void SdlBackend::CloseJoystick(int id)
{
    auto found = m_joysticks.find(id);
    if (found == m_joysticks.end()) return;
    // Handles of this joystick's effects are dropped first; afterwards StopJoystickEffect finds
    // nothing for them.
    for (auto effect = m_effects.begin(); effect != m_effects.end();) {
        if (effect->second.joystick == id) effect = m_effects.erase(effect);
        else ++effect;
    }
    // SDL_HapticClose destroys the effects, so their effect ids are not destroyed one by one.
    if (found->second.haptic) SDL_HapticClose(found->second.haptic);  // destroys its effects
    SDL_JoystickClose(found->second.joystick);
    m_joysticks.erase(found);
}

std::vector<JoystickInfo> SdlBackend::Joysticks() const
{
    // The first enumeration may come before any window opens.
    const_cast<SdlBackend*>(this)->StartJoysticks();
    std::vector<JoystickInfo> joysticks;
    for (const auto& entry : m_joysticks) joysticks.push_back(entry.second.info);
    return joysticks;
}

int SdlBackend::PlayJoystickEffect(int joystick, const JoystickEffect& effect)
{
    auto found = m_joysticks.find(joystick);
    // 0 means failure; handles start at 1, so 0 is never a handle.
    if (found == m_joysticks.end() || !found->second.info.forceFeedback) return 0;
    OpenJoystick& open = found->second;
    unsigned int features = open.haptic ? SDL_HapticQuery(open.haptic) : 0;
    // Only sine is taken as sine; every other kind is played as a constant force.
    unsigned int wanted = effect.kind == JoystickEffect::Sine ? SDL_HAPTIC_SINE : SDL_HAPTIC_CONSTANT;
    Effect played{joystick, -1};
    if (features & wanted) {
        SDL_HapticEffect h;
        SDL_memset(&h, 0, sizeof h);
        SDL_HapticDirection direction;
        SDL_memset(&direction, 0, sizeof direction);
        direction.type = SDL_HAPTIC_POLAR;
        direction.dir[0] = effect.direction;
        if (effect.kind == JoystickEffect::Sine) {
            h.type = SDL_HAPTIC_SINE;
            h.periodic.direction = direction;
            h.periodic.length = Milliseconds(effect.duration);
            // A period of zero milliseconds is raised to 1.
            h.periodic.period = std::max<Uint16>(1, ShortMilliseconds(effect.period));
            h.periodic.magnitude = Level(effect.magnitude, effect.gain);
            h.periodic.attack_length = ShortMilliseconds(effect.attackTime);
            h.periodic.attack_level = EnvelopeLevel(effect.attackLevel);
            h.periodic.fade_length = ShortMilliseconds(effect.fadeTime);
            h.periodic.fade_level = EnvelopeLevel(effect.fadeLevel);
        } else {
            h.type = SDL_HAPTIC_CONSTANT;
            h.constant.direction = direction;
            h.constant.length = Milliseconds(effect.duration);
            h.constant.level = Level(effect.magnitude, effect.gain);
            h.constant.attack_length = ShortMilliseconds(effect.attackTime);
            h.constant.attack_level = EnvelopeLevel(effect.attackLevel);
            h.constant.fade_length = ShortMilliseconds(effect.fadeTime);
            h.constant.fade_level = EnvelopeLevel(effect.fadeLevel);
        }
        played.hapticEffect = SDL_HapticNewEffect(open.haptic, &h);
        // 0xFFFFFFFF iterations repeat forever.
        Uint32 iterations = effect.iterations == 0xFFFFFFFF ? SDL_HAPTIC_INFINITY : effect.iterations;
        if (played.hapticEffect < 0 || SDL_HapticRunEffect(open.haptic, played.hapticEffect, iterations) != 0) {
            // An effect created but not run is destroyed, so nothing is left behind for a failed
            // play.
            if (played.hapticEffect >= 0) SDL_HapticDestroyEffect(open.haptic, played.hapticEffect);
            return 0;
        }
    } else {
        // Rumble: the strength of the force for as long as it lasts.
        int magnitude = effect.magnitude < 0 ? -effect.magnitude : effect.magnitude;
        // The absolute magnitude and the gain are each a fraction of 10000; for example, magnitude
        // -5000 at gain 10000 gives 0.5.
        float strength = magnitude / 10000.0f * effect.gain / 10000.0f;
        Uint32 length = Milliseconds(effect.duration);
        bool rumbled = false;
        if (open.haptic && SDL_HapticRumbleSupported(open.haptic) == SDL_TRUE)
            rumbled = SDL_HapticRumblePlay(open.haptic, strength, length) == 0;
        if (!rumbled) {
            // Joystick rumble is tried when haptic rumble is missing or fails, with both motors at
            // the same level; for example, 0.5 gives 32767.
            Uint16 level = static_cast<Uint16>(strength * 0xFFFF);
            rumbled = SDL_JoystickRumble(open.joystick, level, level, length) == 0;
        }
        if (!rumbled) return 0;
    }
    // A rumble is recorded with hapticEffect -1, which tells StopJoystickEffect to stop rumble
    // instead.
    int handle = m_nextEffect++;
    m_effects[handle] = played;
    return handle;
}

void SdlBackend::StopJoystickEffect(int joystick, int handle)
{
    auto effect = m_effects.find(handle);
    // A handle is stopped only through the joystick that played it.
    if (effect == m_effects.end() || effect->second.joystick != joystick) return;
    auto found = m_joysticks.find(joystick);
    if (found != m_joysticks.end()) {
        OpenJoystick& open = found->second;
        if (effect->second.hapticEffect >= 0) {
            SDL_HapticStopEffect(open.haptic, effect->second.hapticEffect);
            SDL_HapticDestroyEffect(open.haptic, effect->second.hapticEffect);
        } else if (open.haptic && SDL_HapticRumbleSupported(open.haptic) == SDL_TRUE) {
            SDL_HapticRumbleStop(open.haptic);
        } else {
            SDL_JoystickRumble(open.joystick, 0, 0, 0);
        }
    }
    // The record is erased even when the joystick is gone.
    m_effects.erase(effect);
}

bool SdlBackend::PollEvent(BackendEvent& event)
{
    // Events queued by the base, such as joystick attachments, come before SDL's.
    if (Backend::PollEvent(event)) return true;
    // SDL is not touched at all until a subsystem has started.
    if (!m_videoStarted && !m_joysticksStarted) return false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Each SDL event starts from a blank BackendEvent; every break goes on to the next SDL
        // event instead of returning.
        event = BackendEvent();
        switch (e.type) {
        case SDL_QUIT: event.kind = BackendEvent::Close; return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) event.kind = BackendEvent::Close;
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) event.kind = BackendEvent::FocusGained;
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) event.kind = BackendEvent::FocusLost;
            // A window minimised or hidden is left, as the focus is; shown again, it is back.
            else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
                event.kind = BackendEvent::FocusLost;
            else if (e.window.event == SDL_WINDOWEVENT_RESTORED) event.kind = BackendEvent::FocusGained;
            else break;
            // Window events not listed above were already skipped by the break.
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (!TranslateKey(e.key.keysym.scancode, event)) break;
            event.kind = e.type == SDL_KEYDOWN ? BackendEvent::KeyDown : BackendEvent::KeyUp;
            event.repeat = e.key.repeat ? 1 : 0;
            return true;
        case SDL_TEXTINPUT:
            // Only a single ASCII byte passes; a UTF-8 lead byte at or above 0x80, or empty text,
            // is dropped, and later characters of the text are ignored.
            if (static_cast<unsigned char>(e.text.text[0]) >= 0x80 || !e.text.text[0]) break;
            event.kind = BackendEvent::Text;
            event.text[0] = e.text.text[0];
            return true;
        case SDL_MOUSEMOTION:
            event.kind = BackendEvent::MouseMove;
            event.x = e.motion.x;
            event.y = e.motion.y;
            event.dx = e.motion.xrel;
            event.dy = e.motion.yrel;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            event.button = TranslateButton(e.button.button);
            if (!event.button) break;
            event.kind = e.type == SDL_MOUSEBUTTONDOWN ? BackendEvent::MouseDown : BackendEvent::MouseUp;
            event.x = e.button.x;
            event.y = e.button.y;
            return true;
        case SDL_MOUSEWHEEL:
            event.kind = BackendEvent::Wheel;
            // Natural scrolling flips the values: a notch away from the user stays positive.
            event.wheel = e.wheel.y * 120 * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
            SDL_GetMouseState(&event.x, &event.y);
            return true;
        case SDL_JOYDEVICEADDED:
            OpenJoystickAt(e.jdevice.which);  // queues the attachment and the axes
            // When the device was already open nothing is queued, and the loop reads on.
            if (Backend::PollEvent(event)) return true;
            break;
        case SDL_JOYDEVICEREMOVED:
            // For removal SDL gives the instance id, which is the map's key; unknown devices give
            // no event.
            if (!m_joysticks.count(e.jdevice.which)) break;
            CloseJoystick(e.jdevice.which);
            event.kind = BackendEvent::JoyDetached;
            event.joystick = e.jdevice.which;
            return true;
        case SDL_JOYAXISMOTION:
            // Axes, buttons and hats beyond the JoystickInfo maximums are dropped, matching the
            // counts reported at open.
            if (e.jaxis.axis >= JoystickInfo::kMaxAxes) break;
            event.kind = BackendEvent::JoyAxis;
            event.joystick = e.jaxis.which;
            event.axis = e.jaxis.axis;
            event.value = e.jaxis.value;
            return true;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            if (e.jbutton.button >= JoystickInfo::kMaxButtons) break;
            event.kind = e.type == SDL_JOYBUTTONDOWN ? BackendEvent::JoyButtonDown : BackendEvent::JoyButtonUp;
            event.joystick = e.jbutton.which;
            event.value = e.jbutton.button;
            return true;
        case SDL_JOYHATMOTION:
            if (e.jhat.hat >= JoystickInfo::kMaxHats) break;
            event.kind = BackendEvent::JoyHat;
            event.joystick = e.jhat.which;
            event.axis = e.jhat.hat;
            event.value = HatAngle(e.jhat.value);
            return true;
        default: break;
        }
    }
    return false;
}

bool SdlBackend::WaitEvent(int milliseconds)
{
    if (Backend::WaitEvent(milliseconds)) return true;
    if (!m_videoStarted) return false;
    // A null event only waits, leaving the event queued for PollEvent; without video there is no
    // waiting at all, even with joysticks started.
    return SDL_WaitEventTimeout(nullptr, milliseconds) != 0;
}

void SdlBackend::SetTitle(const char* title)
{
    if (m_window) SDL_SetWindowTitle(m_window, title ? title : "");
}

void SdlBackend::SetIcon(const uint32_t* pixels, int width, int height)
{
    if (!m_window || !pixels) return;
    // The surface uses the caller's pixels in place, so they only need to last through this call;
    // the pitch is 4 bytes per pixel.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(m_window, icon);
    SDL_FreeSurface(icon);
}

void SdlBackend::SetWindowSize(int width, int height)
{
    m_width = width;
    m_height = height;
    // In full screen only the size is stored, and it is applied on leaving full screen.
    if (m_window && !m_fullScreen) SDL_SetWindowSize(m_window, width, height);
}

void SdlBackend::ShowMessageBox(const char* caption, const char* text)
{
    // The text always goes to stderr, and also to a dialog when video can start, with the window
    // as parent if one is open.
    std::fprintf(stderr, "%s\n", text ? text : "");
    if (StartVideo())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption ? caption : "",
                                 WrapMessageText(text ? text : "").c_str(), m_window);
}

void SdlBackend::ConfineMouse(bool confine)
{
    if (m_window) SDL_SetWindowGrab(m_window, confine ? SDL_TRUE : SDL_FALSE);
}

void SdlBackend::SetRelativeMouse(bool relative)
{
    // SDL hides the cursor itself while the mode is on.
    if (m_videoStarted && (m_window || !relative)) SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
}

void SdlBackend::ShowSystemCursor(bool show)
{
    if (m_videoStarted) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

int SdlBackend::DesktopWidth() const
{
    // Returns the picture size last stored, not a measured display size.
    return m_width;
}

int SdlBackend::DesktopHeight() const
{
    return m_height;
}
}  // namespace platform
