// One round on the real program as a player plays it: the game type and
// Play clicked on the setup screen, the round flown by a pilot the derived
// tool gives (it holds the bound keys each pass), the celebration left by
// its Continue button, a new high score named "Pilot", the round-over box
// kept as drawn, Setup and Quit. The trace on standard output, one event a
// line:
//   screen NAME clock MS            the "screen" layer shows a new screen
//   state N clock MS                the rules' phase
//   score|laps|pops|hits|carried|fired local N bot M   a count the HUD shows changed
//   knockout local N bot M          a plane's knock-out changed: 0 none, 1 knocked
//                                   out (engine dead, gliding down), 2 down on the ground
//   outcome won W tie T winner local|bot|none
//   roundover kept you N opponent M the round-over box as drawn, in "roundover.bmp", with the two scores it writes
#pragma once

#include <string>
#include <utility>

#include "PilotHands.h"
#include "tools/ScriptedProgramApp.h"

class YGameObjects;
class YPlane;

class PilotRoundApp : public ScriptedProgramApp {
public:
    enum class Type { Balloon, Dogfight, AirRace, Tunnix, Steal };
    struct TypeButton {
        const char* name;
        Type type;
        int x, y;  // its button on the setup screen
    };
    // The type of a command-line name; null for none.
    static const TypeButton* FindType(const char* name);
    // The frame the last pass drew, kept in the data folder as a BMP; false
    // when it drew none.
    static bool KeepFrame(const char* name);
    static YPlane* LocalPlane(YGameObjects* engine);

    void SetType(const TypeButton* type) { m_type = type; }

protected:
    const TypeButton* RoundType() const { return m_type; }
    // Before each pass: the pilot holds its keys.
    virtual void Fly(YGameObjects* engine, PilotHands& hands) = 0;
    // After each pass.
    virtual void Watch(YGameObjects*) {}
    // True ends the run early.
    virtual bool Done() const { return false; }
    // Whether the pilot will read the frame the coming pass draws (a run
    // with RCV_DRAW_EVERY leaves the others undrawn); the round-over box is
    // drawn for the trace's picture in any case.
    virtual bool LooksAtNextFrame(YGameObjects*) const { return false; }

private:
    void Play(YGameObjects* engine) override;
    void Counts(YGameObjects* engine);
    void RoundOver(YGameObjects* engine, PilotHands& hands);
    void React(YGameObjects* engine, PilotHands& hands, const std::string& name, bool played, bool& quitting);

    const TypeButton* m_type = nullptr;
    int m_roundOverWait = 0;
    std::pair<int, int> m_score{-1, -1}, m_laps{-1, -1}, m_pops{-1, -1}, m_hits{-1, -1}, m_carried{-1, -1};
    std::pair<int, int> m_fired{-1, -1}, m_knockout{-1, -1};
};
