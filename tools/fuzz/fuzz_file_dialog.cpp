// libFuzzer target for the file dialog's answers ("path;path;...", as
// RCV_FILE_DIALOG gives them): every opening takes the next one, and the map
// editor makes of each what it makes of a chosen file, an actor of a model
// file or a texture of a picture, until the dialog is cancelled.
#include "tools/fuzz/FuzzScratch.h"

#include <cctype>

#include "engine/YGameObjects.h"
#include "platform/mfc.h"
#include "world/YActorWorld.h"
#include "world/YGameCommands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::EnterScratch("file_dialog");
    YGameObjects* engine = YGameObjects::Instance();
    std::string answers(reinterpret_cast<const char*>(data), size);
    CFileDialog::SetAnswers(answers.c_str());
    YGameCommands commands;
    YGameCommands::s_editorActors = 0;
    for (int opening = 0; opening < 64; ++opening) {
        CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "Textures/Models|*.fmf;*.ytx;*.bmp;*.ysm||");
        if (dialog.DoModal() != IDOK) break;
        const CString path = dialog.GetPathName();
        CString kind = dialog.GetFileExt();
        kind.MakeUpper();
        if (kind == "FMF" || kind == "YSM") commands.AddActorFromFile(YVector(10.0f, 5.0f, 10.0f), path);
        else if (kind == "BMP" || kind == "YTX") commands.SetCellTexture(0, path, opening & 1);
        (void)dialog.GetFileName();
    }
    if (engine->m_world) engine->m_world->Clear();
    return 0;
}
