// CFileDialog: the open and save file dialog.
//   CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "Models|*.fmf||");
//   if (dialog.DoModal() == IDOK) path = dialog.GetPathName();
// There is no system dialog here: each opening takes the next answer of a
// list of paths (RCV_FILE_DIALOG=path;path;..., or SetAnswers). When none is
// left it is cancelled headless; in a window a line asks for the path to
// type (Enter accepts, Escape cancels).
#pragma once

#include "platform/win32.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000

class CWnd;

namespace platform {
class Backend;
}

class CFileDialog : public CObject {
public:
    // The flags change nothing: there is no read-only box to hide and no
    // prompt but the typed line.
    CFileDialog(BOOL openFileDialog, LPCTSTR defaultExtension = nullptr, LPCTSTR fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr,
                CWnd* parent = nullptr);

    // IDOK with a path chosen, IDCANCEL otherwise.
    virtual INT_PTR DoModal();
    CString GetPathName() const { return m_path; }
    // The name after the last separator.
    CString GetFileName() const;
    CString GetFileExt() const;
    BOOL IsOpenDialog() const { return m_open; }
    const CString& GetFilter() const { return m_filter; }

    // Replaces the answers still to give ("a;b;c"); from the environment
    // until this is called.
    static void SetAnswers(const char* list);
    // Openings that asked for an answer so far.
    static int GetOpenings();
    // The typed line: draws the prompt and the path through the backend
    // until Enter (true, a path typed) or Escape or the window's close
    // (false; the close is queued again).
    static bool TypePath(platform::Backend& backend, const char* prompt, CString& path);

private:
    BOOL m_open;
    CString m_filter;
    CString m_path;
};
