/*
 * Simulates a windowed backend in memory: window calls only record title, size and state,
 * presented frames are copied into a short ring for tests, and some are written out as BMP files.
 * Whether a frame is drawn at all is decided by Watched, from the dump and draw intervals and the
 * watch flag; undrawn frames are only counted. Scripted input from InputScript enters the event
 * queue on each poll, and the joysticks it attaches decide which force-feedback effects are
 * recorded. Audio is mixed into memory and may be dumped as a wave file on close.
 */
#include "platform/backend/HeadlessBackend.h"

#include "platform/WritableFile.h"
#include "platform/backend/Environment.h"
#include "platform/win32.h"

#include <cstdio>

namespace platform {
namespace {
void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
}  // namespace

HeadlessBackend::HeadlessBackend()
    : m_dumpFolder(Environment::FrameDumpFolder()), m_dumpEvery(Environment::FrameDumpEvery()),
      m_drawEvery(Environment::DrawEvery()), m_audioDump(Environment::AudioDumpFile())
{
    std::string script = Environment::InputScript();
    std::string error;
    // A script that fails to load is reported but does not stop the backend; the lines parsed
    // before the bad one stay queued.
    if (!script.empty() && !m_script.Load(script, &error))
        std::fprintf(stderr, "RCV_INPUT_SCRIPT: %s\n", error.c_str());
}

bool HeadlessBackend::PollEvent(BackendEvent& event)
{
    m_script.TakeDue(Passes(), Clock::Now(), m_events);
    return Backend::PollEvent(event);
}

std::vector<JoystickInfo> HeadlessBackend::Joysticks() const
{
    // Lines that are due count even before the pump takes them, so that a
    // joystick the script attaches at the start is there for start-up.
    HeadlessBackend* self = const_cast<HeadlessBackend*>(this);
    // The method is const for callers but taking due events changes the script and the queue,
    // hence the cast.
    self->m_script.TakeDue(Passes(), Clock::Now(), self->m_events);
    std::vector<JoystickInfo> joysticks;
    for (const auto& entry : m_script.Attached()) joysticks.push_back(entry.second);
    return joysticks;
}

int HeadlessBackend::PlayJoystickEffect(int joystick, const JoystickEffect& effect)
{
    auto found = m_script.Attached().find(joystick);
    if (found == m_script.Attached().end() || !found->second.forceFeedback) return 0;
    m_effects.push_back(PlayedEffect{joystick, effect, false});
    // Handles are 1-based positions in m_effects, so 0 can mean refused: no such joystick
    // attached, or one without force feedback.
    return static_cast<int>(m_effects.size());
}

void HeadlessBackend::StopJoystickEffect(int joystick, int handle)
{
    // Unknown handles and a handle played on another joystick are ignored.
    if (handle < 1 || static_cast<size_t>(handle) > m_effects.size()) return;
    PlayedEffect& played = m_effects[static_cast<size_t>(handle) - 1];
    if (played.joystick == joystick) played.stopped = true;
}

void HeadlessBackend::CloseAudio()
{
    // Read before closing, so the wave file is written only when an output was open, and only
    // after Close has finished it.
    const bool wasOpen = m_audio.IsOpen();
    m_audio.Close();
    std::string why;
    if (wasOpen && !m_audioDump.empty() && !m_audio.WriteWave(m_audioDump, &why))
        std::fprintf(stderr, "RCV_AUDIO_DUMP: cannot write %s: %s.\n", m_audioDump.c_str(), why.c_str());
}

bool HeadlessBackend::OpenWindow(const char* title, int width, int height, bool fullScreen)
{
    m_title = title ? title : "";
    m_width = width;
    m_height = height;
    m_fullScreen = fullScreen;
    m_open = true;
    return true;
}

void HeadlessBackend::CloseWindow()
{
    m_open = false;
}

bool HeadlessBackend::SetFullScreen(bool fullScreen, int width, int height)
{
    m_fullScreen = fullScreen;
    if (width > 0 && height > 0) {
        m_width = width;
        m_height = height;
    }
    return true;
}

bool HeadlessBackend::Watched() const
{
    const unsigned long next = m_presented + 1;
    // next is the number this frame will get once Present counts it, so the test agrees with the
    // dump test made after the increment: with RCV_FRAME_DUMP_EVERY=5 and four frames presented,
    // next is 5 and the frame is drawn and dumped as frame000005.bmp.
    if (m_watching || (!m_dumpFolder.empty() && next % m_dumpEvery == 0)) return true;
    return m_drawEvery > 0 && next % m_drawEvery == 0;
}

void HeadlessBackend::Present(const uint32_t* pixels, int width, int height, int pitch)
{
    if (!pixels || width <= 0 || height <= 0) return;
    if (!Watched()) {
        // Counted like any frame; the kept ones are those last drawn.
        ++m_presented;
        // LastFrame still returns the last drawn frame, and LastDrawnFrame does not advance.
        FramePresented();
        return;
    }
    // The oldest kept frame's buffer is reused.
    Frame frame;
    // Reusing the popped frame's vector spares an allocation once the ring is full.
    if (m_frames.size() >= kKeptFrames) {
        frame = std::move(m_frames.front());
        m_frames.pop_front();
    }
    frame.width = width;
    frame.height = height;
    frame.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // pitch counts pixels, not bytes, since it offsets a uint32_t pointer.
        const uint32_t* in = pixels + static_cast<size_t>(y) * pitch;
        uint32_t* out = frame.pixels.data() + static_cast<size_t>(y) * width;
        // The top byte is cleared so kept pixels are 0x00RRGGBB whatever the source puts there.
        for (int x = 0; x < width; ++x) out[x] = in[x] & 0xFFFFFF;
    }
    m_lastDrawn = ++m_presented;
    if (!m_dumpFolder.empty() && m_presented % m_dumpEvery == 0) {
        char name[64];
        std::snprintf(name, sizeof name, "/frame%06lu.bmp", m_presented);
        std::string why;
        // The first frame that cannot be written is said; the others as well
        // would be said once each frame.
        if (!WriteBmp(frame, m_dumpFolder + name, &why) && !m_dumpRefused) {
            m_dumpRefused = true;
            std::fprintf(stderr, "RCV_FRAME_DUMP: cannot write %s%s: %s.\n", m_dumpFolder.c_str(), name, why.c_str());
        }
    }
    m_frames.push_back(std::move(frame));
    while (m_frames.size() > kKeptFrames) m_frames.pop_front();
    FramePresented();
}

void HeadlessBackend::SetWindowSize(int width, int height)
{
    m_width = width;
    m_height = height;
}

void HeadlessBackend::ShowMessageBox(const char* caption, const char* text)
{
    std::string shown = std::string(caption ? caption : "") + ": " + (text ? text : "");
    m_messageBoxes.push_back(shown);
    // Only the text goes to stderr; the caption is kept in m_messageBoxes alone.
    std::fprintf(stderr, "%s\n", text ? text : "");
}

int HeadlessBackend::DesktopBitsPerPixel() const
{
    // Listing bpp8 in RCV_FORCE makes the desktop report 8 bits.
    return Environment::Forced("bpp8") ? 8 : 32;
}

const HeadlessBackend::Frame* HeadlessBackend::LastFrame(size_t back) const
{
    if (back >= m_frames.size()) return nullptr;
    return &m_frames[m_frames.size() - 1 - back];
}

HeadlessBackend* HeadlessBackend::Active()
{
    // dynamic_cast yields null when the current backend is of another type.
    return dynamic_cast<HeadlessBackend*>(&Backend::Get());
}

bool HeadlessBackend::WriteBmp(const Frame& frame, const std::string& path, std::string* why)
{
    // Rows of three bytes per pixel are rounded up to a multiple of four: width 5 gives 15 bytes,
    // and (15 + 3) & ~3 is 16.
    uint32_t rowBytes = (static_cast<uint32_t>(frame.width) * 3 + 3) & ~3u;
    uint32_t imageSize = rowBytes * frame.height;
    std::vector<uint8_t> out;
    out.reserve(54 + imageSize);
    out.push_back('B');
    out.push_back('M');
    PutLE(out, 54 + imageSize, 4);
    PutLE(out, 0, 4);
    // Pixel data starts after the 14-byte file header and the 40-byte info header.
    PutLE(out, 54, 4);
    PutLE(out, 40, 4);
    PutLE(out, frame.width, 4);
    PutLE(out, frame.height, 4);
    PutLE(out, 1, 2);
    PutLE(out, 24, 2);
    PutLE(out, 0, 4);
    PutLE(out, imageSize, 4);
    // Horizontal and vertical resolution, in pixels per metre.
    PutLE(out, 2835, 4);
    PutLE(out, 2835, 4);
    PutLE(out, 0, 4);
    PutLE(out, 0, 4);
    // The rows bottom up, each padded with zeros to four bytes.
    for (int y = frame.height - 1; y >= 0; --y) {
        for (int x = 0; x < frame.width; ++x) {
            uint32_t p = frame.At(x, y);
            // BMP stores each pixel blue first, then green, then red.
            out.push_back(static_cast<uint8_t>(p));
            out.push_back(static_cast<uint8_t>(p >> 8));
            out.push_back(static_cast<uint8_t>(p >> 16));
        }
        for (uint32_t pad = static_cast<uint32_t>(frame.width) * 3; pad < rowBytes; ++pad) out.push_back(0);
    }
    const int error = WriteWholeFile(path.c_str(), out.data(), out.size());
    if (error != 0 && why) *why = WriteErrorWords(error);
    return error == 0;
}
}  // namespace platform
