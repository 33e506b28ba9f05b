/*
 * Stands in for a file dialog: DoModal hands out paths from a queue that is filled once from
 * platform::Environment::FileDialogAnswers, or by SetAnswers, as a list split on ';', and it
 * counts every call. When the queue is empty and a backend other than "headless" has its window
 * open, the user types a path into a 640x480 prompt drawn into a pixel frame; otherwise the dialog
 * cancels. State() holds the queue and the count for the whole process, shared by all dialog
 * objects.
 */
#include "platform/mfc/FileDialog.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/GdiBuiltinFont.h"
#include "platform/backend/Backend.h"
#include "platform/backend/Environment.h"
#include "platform/win32_window.h"

namespace {
// loaded stops the environment from being read again after the queue runs dry; openings counts
// DoModal calls since the last SetAnswers.
struct Answers {
    bool loaded = false;
    std::deque<std::string> paths;
    int openings = 0;
};

Answers& State()
{
    static Answers answers;
    return answers;
}

// Splits on ';' and skips empty pieces, so "a.map;;b.sav;" queues "a.map" and "b.sav"; an empty
// list still marks the answers loaded.
void Fill(const std::string& list)
{
    Answers& a = State();
    a.paths.clear();
    a.loaded = true;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        if (end > start) a.paths.push_back(list.substr(start, end - start));
        start = end + 1;
    }
}

// The prompt's frame: a box across the middle, the prompt and the line
// (its end in view) with a caret, in the built-in face at twice its size.
const int kWidth = 640;
const int kHeight = 480;
const int kScale = 2;
// The typed line stops growing at this many characters.
const size_t kMaxPath = 259;

// Bit 0x10 of a glyph row is its first column, each next column one bit lower; each lit cell
// becomes a kScale by kScale square, pixels outside the frame are skipped, and x moves on by the
// scaled advance.
void DrawText(std::vector<uint32_t>& frame, int x, int y, const std::string& text, uint32_t colour)
{
    using platform::GdiBuiltinFont;
    for (unsigned char c : text) {
        const uint8_t* rows = GdiBuiltinFont::Rows(c);
        for (int r = 0; r < GdiBuiltinFont::kRows; ++r)
            for (int col = 0; col < GdiBuiltinFont::kColumns; ++col) {
                if (!(rows[r] & (0x10 >> col))) continue;
                for (int dy = 0; dy < kScale; ++dy)
                    for (int dx = 0; dx < kScale; ++dx) {
                        const int px = x + col * kScale + dx, py = y + r * kScale + dy;
                        if (px >= 0 && px < kWidth && py >= 0 && py < kHeight) frame[size_t(py) * kWidth + px] = colour;
                    }
            }
        x += GdiBuiltinFont::kAdvance * kScale;
    }
}

void DrawPrompt(std::vector<uint32_t>& frame, const std::string& prompt, const std::string& line)
{
    std::fill(frame.begin(), frame.end(), 0x00101828u);
    for (int y = 180; y < 300; ++y)
        for (int x = 20; x < kWidth - 20; ++x)
            frame[size_t(y) * kWidth + x] = (y == 180 || y == 299 || x == 20 || x == kWidth - 21) ? 0x00C0C0C0u : 0x00303848u;
    for (int y = 236; y < 262; ++y)
        for (int x = 36; x < kWidth - 36; ++x) frame[size_t(y) * kWidth + x] = 0x00000000u;
    // One fewer than the characters that fit across the 560 inner pixels, leaving room for the
    // caret.
    const size_t fits = size_t((kWidth - 80) / (platform::GdiBuiltinFont::kAdvance * kScale)) - 1;
    DrawText(frame, 40, 196, prompt.substr(0, fits), 0x00FFFFFFu);
    // A longer line shows only its last fits characters, so the end being typed stays in view.
    const std::string shown = line.size() > fits ? line.substr(line.size() - fits) : line;
    DrawText(frame, 40, 240, shown + "_", 0x00FFFF80u);
    DrawText(frame, 40, 272, "Enter: open   Escape: cancel", 0x00A0A0A0u);
}
}  // namespace

// The title, flags and parent are ignored; only the kind, the filter and the starting name are
// kept.
CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR, LPCTSTR fileName, DWORD, LPCTSTR filter, CWnd*)
    : m_open(openFileDialog), m_filter(filter ? filter : ""), m_path(fileName ? fileName : "")
{
}

INT_PTR CFileDialog::DoModal()
{
    Answers& a = State();
    // Read only on the first DoModal that comes before any SetAnswers.
    if (!a.loaded) Fill(platform::Environment::FileDialogAnswers());
    ++a.openings;
    if (a.paths.empty()) {
        platform::Backend* backend = platform::Backend::Existing();
        // Without an open window on a real backend there is no one to ask, so the dialog cancels
        // with an empty path.
        if (backend && std::strcmp(backend->Name(), "headless") != 0 && backend->IsWindowOpen()) {
            CString prompt = m_open ? "Open: " : "Save as: ";
            const int bar = m_filter.Find('|');
            // The filter's text before its first '|' describes it: "Maps (*.map)|*.map|" gives
            // "Open: Maps (*.map)".
            prompt += m_filter.IsEmpty() ? CString("a file") : bar < 0 ? m_filter : m_filter.Left(bar);
            CString typed = m_path;
            if (TypePath(*backend, prompt, typed)) {
                m_path = typed;
                return IDOK;
            }
        }
        m_path.Empty();
        return IDCANCEL;
    }
    // Queued answers are given in order, whether the dialog opens or saves.
    m_path = a.paths.front().c_str();
    a.paths.pop_front();
    return IDOK;
}

CString CFileDialog::GetFileName() const
{
    // Only '\\' and '/' separate here; with neither, ReverseFind gives -1 and the whole path is
    // returned.
    const int slash = std::max(m_path.ReverseFind('\\'), m_path.ReverseFind('/'));
    return m_path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    // No dot gives an empty extension; "a.tar.gz" gives "gz".
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

// Replaces the queue and restarts the count; a null list leaves the queue empty, so later dialogs
// prompt or cancel.
void CFileDialog::SetAnswers(const char* list)
{
    Fill(list ? list : "");
    State().openings = 0;
}

int CFileDialog::GetOpenings()
{
    return State().openings;
}

// The frame is redrawn only after a change; Enter on an empty line and characters outside
// printable ASCII are ignored.
bool CFileDialog::TypePath(platform::Backend& backend, const char* prompt, CString& path)
{
    std::string line = static_cast<const char*>(path);
    std::vector<uint32_t> frame(size_t(kWidth) * kHeight);
    bool redraw = true;
    for (;;) {
        if (!backend.IsWindowOpen()) return false;
        if (redraw) {
            DrawPrompt(frame, prompt ? prompt : "", line);
            backend.Present(frame.data(), kWidth, kHeight, kWidth);
            redraw = false;
        }
        platform::BackendEvent e;
        if (!backend.PollEvent(e)) {
            // On the headless backend a wait that returns false ends the prompt as cancelled;
            // other backends keep waiting.
            if (!backend.WaitEvent(50) && std::strcmp(backend.Name(), "headless") == 0) return false;
            continue;
        }
        if (e.kind == platform::BackendEvent::Close) {
            // Pushed back so that the main loop still sees the window's close after the prompt
            // cancels.
            backend.PushEvent(e);
            return false;
        }
        if (e.kind == platform::BackendEvent::KeyDown) {
            if (e.key == VK_ESCAPE) return false;
            if (e.key == VK_RETURN && !line.empty()) {
                path = line.c_str();
                return true;
            }
            if (e.key == VK_BACK && !line.empty()) {
                line.pop_back();
                redraw = true;
            }
        } else if (e.kind == platform::BackendEvent::Text) {
            const unsigned char c = static_cast<unsigned char>(e.text[0]);
            if (c >= 32 && c < 127 && line.size() < kMaxPath) {
                line += char(c);
                redraw = true;
            }
        }
    }
}
