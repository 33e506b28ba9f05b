#include "platform/mfc/FileDialog.h"

#include <algorithm>
#include <deque>
#include <string>

#include "platform/backend/Environment.h"

namespace {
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
}  // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR, LPCTSTR fileName, DWORD flags, LPCTSTR filter, CWnd*)
    : m_open(openFileDialog), m_flags(flags), m_filter(filter ? filter : ""), m_path(fileName ? fileName : "")
{
}

INT_PTR CFileDialog::DoModal()
{
    Answers& a = State();
    if (!a.loaded) Fill(platform::Environment::FileDialogAnswers());
    ++a.openings;
    if (a.paths.empty()) {
        m_path.Empty();
        return IDCANCEL;
    }
    m_path = a.paths.front().c_str();
    a.paths.pop_front();
    return IDOK;
}

CString CFileDialog::GetFileName() const
{
    const int slash = std::max(m_path.ReverseFind('\\'), m_path.ReverseFind('/'));
    return m_path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

void CFileDialog::SetAnswers(const char* list)
{
    Fill(list ? list : "");
    State().openings = 0;
}

int CFileDialog::GetOpenings()
{
    return State().openings;
}
