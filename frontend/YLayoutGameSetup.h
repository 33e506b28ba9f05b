// The setup screen the player sees before a round ("gamesetup"): the four
// game-mode screens with the five-plane choice, the high scores, help,
// how-to-play, the settings with key binding, and the quit screen.  Its
// sections of "screens.scr" are switched by console commands; the plane and
// settings buttons are built here, the rest by the layout script.
#pragma once

#include "frontend/YAppLayout.h"
#include "frontend/VideoDriverInfoType.h"

class YConfigData;
class YGameConfig;
class YMIButton;
class YWinFontButton;

class YLayoutGameSetup : public YAppLayout {
    DECLARE_DYNAMIC(YLayoutGameSetup)
public:
    enum { kPlaneCount = 5, kQuitDelayMs = 30000, kHelpPauseMs = 1000 };
    enum {
        IdHowToPlayFirst = 100, IdHowToPlayLast = 103, IdDescription = 150, IdModeFirst = 200, IdModeLast = 203,
        IdPlaneFirst = 300, IdPlaneLast = 304, IdScores = 400, IdScoresBack = 401, IdNameBox = 410,
        IdSettings = 500, IdSettingsBack = 501, IdWindowed = 502, IdFullScreen = 503, IdDetailHigh = 510,
        IdDetailMedium = 511, IdDetailLow = 512, IdMusicOn = 520, IdMusicOff = 521, IdDriver = 540,
        IdKeyFirst = 550, IdKeyLast = 560, IdReset = 570, IdJoystick = 580, IdOptions = 590, IdHelp = 600, IdHelpBack = 601,
        IdQuit = 700, IdPlay = 801, IdPractice = 802, IdPlayBack = 803
    };
    static const char* const kHitKeyCommand;
    static const char* const kInvalidKeyCommand;
    static const char* const kEndKeyCommand;
    static const char* const kDisplayFailedMessage;
    static const char* const kHelpFileName;
    static const char* const kHighlightImage;
    static const char* const kMenuTrack;

    // Starts the menu music.
    YLayoutGameSetup();
    ~YLayoutGameSetup() override;

    int Draw(YDC* dc) override;
    void OnLButtonDown(int flags, int x, int y) override;
    void OnKeyDown(int key, int repeat, int keyFlags) override;
    void OnNotify(int id, int code) override;
    void SetRefresh() override;
    void OnOpen() override;
    void OnClose() override;
    int ResolveValue(const char* text, YDC* dc, YLayoutGroup* group) override;

    virtual CString GetBindingKeyName(const char* command);
    virtual void ShowSettingsButtons(bool on);
    virtual void OnSettingsCommand(int id, int code);
    virtual void BuildSettingsScreen();
    virtual void ClearSettingsScreen();
    virtual void DestroySettingsButtons();
    virtual void ClearDriverList();
    virtual void GetSelectedDriverName(CString& out);
    virtual void BuildDriverList();
    virtual void SelectCurrentDriver();
    virtual void CycleDriver(bool forward);
    virtual void ApplySettings();
    virtual void ApplyJoystickSetting();
    virtual void ApplyDetailSetting();
    virtual void ApplyDisplaySettings();
    virtual void LoadSettingsValues();
    virtual void BeginKeyBinding(int id);
    virtual void RefreshBindingButton(int id);
    virtual bool IsKeyAllowed(int key);
    virtual void ResetToDefaults();
    virtual void OnQuitCommand(int id, int code);
    virtual void OnHelpCommand(int id, int code);
    virtual void OpenHelpFile();
    virtual void OnScoresCommand(int id, int code);
    virtual void OnPlayCommand(int id, int code);
    virtual void DestroyPlaneButtons();
    virtual int ShowPlaneButtons(bool on);
    virtual void ShowModeDescription();
    virtual void ShowScreen(const char* name);
    virtual void SelectPlane(const char* key);
    virtual void CyclePlaneSkin(const char* key);
    virtual void UpdatePlaneButtons();
    virtual bool IsPlaneAvailable(int index);
    virtual void StartRound(bool practice);
    virtual void QuitGame();

    // balloon 0, dogfight 1, airrace 2, tunnix 3, anything else 0.
    static int ModeIndex(const char* gameType);
    // The display-driver catalogue the settings list; tests put their own.
    struct DriverCatalogue {
        virtual ~DriverCatalogue() = default;
        virtual void Names(CStringArray& out);
        virtual void Descriptions(CStringArray& out);
        virtual GUID Guid(const char* name);
        virtual bool CanRenderWindowed(const GUID& guid);
        virtual bool CanRenderWindowedByName(const char* description);
    };
    static void SetDriverCatalogue(DriverCatalogue* catalogue);

    YGameConfig* m_pGameConfig;
    YConfigData* m_pConfigData;
    uint8_t m_musicChanged;
    uint8_t m_joystickChanged;
    uint8_t m_displayChanged;
    CArray<YWinFontButton*> m_settingsButtons;
    uint8_t m_settingsShown;
    CArray<VideoDriverInfoType*> m_drivers;
    int32_t m_selectedDriver;
    CArray<YMIButton*> m_planeButtons;
    uint8_t m_planesShown;
    uint8_t m_modeShown;
    uint8_t m_quitShown;
    uint32_t m_quitDeadline;

protected:
    YWinFontButton* SettingsButton(int id);
    YMIButton* PlaneButton(const char* key);
    void StoreScoreTexts();
    // The game type to go back to.
    CString CurrentGameType();
    static DriverCatalogue* Drivers();
};
