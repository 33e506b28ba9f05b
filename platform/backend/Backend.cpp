#include "platform/backend/Backend.h"

#include "platform/backend/Environment.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/backend/SdlBackend.h"
#include "platform/win32.h"

#include <algorithm>

namespace platform {
namespace {
std::unique_ptr<Backend>& Current()
{
    // Outlives static destruction: game objects may release into it then.
    static std::unique_ptr<Backend>* backend = new std::unique_ptr<Backend>;
    return *backend;
}
}  // namespace

Backend& Backend::Get()
{
    std::unique_ptr<Backend>& backend = Current();
    if (!backend) {
        if (Environment::BackendName() == "headless")
            backend.reset(new HeadlessBackend());
        else
            backend.reset(new SdlBackend());
        // A fixed step makes the clock move only with the frames, from a
        // fixed start: what the ticks show (a flashing blip) must not follow
        // how long the start-up took.
        if (Environment::FixedStepMs() > 0) {
            Clock::SetManual(true);
            const DWORD kFixedStart = 60000;
            if (Clock::Now() < kFixedStart) Clock::Set(kFixedStart);
        }
    }
    return *backend;
}

Backend* Backend::Existing() { return Current().get(); }

bool Backend::FrameUnseen()
{
    const Backend* backend = Existing();
    return backend && !backend->Watched();
}

void Backend::Shutdown()
{
    Current().reset();
}

bool Backend::PollEvent(BackendEvent& event)
{
    if (m_firstEvent >= m_events.size()) {
        m_events.clear();
        m_firstEvent = 0;
        return false;
    }
    event = m_events[m_firstEvent++];
    // The events taken go once they are half the queue: each event waiting
    // is moved at most once for each one taken.
    if (m_firstEvent * 2 >= m_events.size()) {
        m_events.erase(m_events.begin(), m_events.begin() + static_cast<std::ptrdiff_t>(m_firstEvent));
        m_firstEvent = 0;
    }
    return true;
}

bool Backend::WaitEvent(int)
{
    return m_firstEvent < m_events.size();
}

void Backend::PushEvent(const BackendEvent& event)
{
    m_events.push_back(event);
}

void Backend::SetTitle(const char*) {}

void Backend::SetIcon(const uint32_t*, int, int) {}

void Backend::SetWindowSize(int, int) {}

void Backend::ConfineMouse(bool) {}

void Backend::SetRelativeMouse(bool) {}

void Backend::ShowSystemCursor(bool) {}

std::vector<JoystickInfo> Backend::Joysticks() const
{
    return {};
}

int Backend::PlayJoystickEffect(int, const JoystickEffect&)
{
    return 0;
}

void Backend::StopJoystickEffect(int, int) {}

void Backend::FramePresented()
{
    m_presentedSinceDrain = true;
    CountPass();
}

void Backend::QueueDrained()
{
    // The pump drains once per pass, before the frame: a drain with no
    // frame since the previous one ends a pass that presented nothing.
    if (m_drained && !m_presentedSinceDrain) CountPass();
    m_drained = true;
    m_presentedSinceDrain = false;
}

void Backend::CountPass()
{
    ++m_passes;
    int step = Environment::FixedStepMs();
    if (step > 0) Clock::Advance(static_cast<DWORD>(step));
    long maxFrames = Environment::MaxFrames();
    if (maxFrames > 0 && m_passes == static_cast<unsigned long>(maxFrames)) {
        BackendEvent close;
        close.kind = BackendEvent::Close;
        PushEvent(close);
    }
}

std::vector<DisplayMode> Backend::StandardModes()
{
    static const int sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}};
    static const int depths[] = {8, 16, 24, 32};
    bool only24 = Environment::Forced("only24");
    // "no24" and "no32": a display without modes of that depth.
    bool no24 = Environment::Forced("no24"), no32 = Environment::Forced("no32");
    std::vector<DisplayMode> modes;
    for (const auto& size : sizes)
        for (int depth : depths)
            if ((!only24 || depth == 24) && !(no24 && depth == 24) && !(no32 && depth == 32))
                modes.push_back(DisplayMode{size[0], size[1], depth});
    return modes;
}

std::string WrapMessageText(const std::string& text, size_t width)
{
    std::string out, line;
    size_t start = 0;
    auto endLine = [&](char after) {
        out += line;
        if (after) out += after;
        line.clear();
    };
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        // Each of the text's own lines is filled word by word.
        size_t at = start;
        while (at < end) {
            const size_t space = std::min(text.find(' ', at), end);
            const std::string word = text.substr(at, space - at);
            if (!line.empty() && line.size() + 1 + word.size() > width) endLine('\n');
            else if (at > start) line += ' ';
            line += word;
            at = space + 1;
        }
        if (end >= text.size()) break;
        endLine('\n');
        start = end + 1;
    }
    endLine(0);
    return out;
}
}  // namespace platform
