/*
 * Reads and writes population scripts and turns their entries into actors in the engine's game
 * world. Open picks one mode. Reading hands a stream to ReadAndSpawn, which sets the round time
 * from the header, reads entries with ReadEntry, drops those far off the map and passes the rest
 * to Spawn, which builds the actor, checks the world took it and adds it to the engine's matching
 * list. Writing gathers the header and each writer's line in memory while making the same actor at
 * once, and Close appends the trailer and writes the whole text out. The first-of-kind flags
 * belong to the instance and are spent by the first actor read of their kind.
 */
#include "world/YScriptor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "engine/YGameObjects.h"
#include "foundation/YUtility.h"
#include "game/YBannerMast.h"
#include "game/YGameActors.h"
#include "platform/FilePath.h"
#include "platform/ReadableFile.h"
#include "platform/mfc.h"
#include "renderer/YParser.h"
#include "world/YActorWorld.h"
#include "world/YGameRules.h"

namespace {

const char* const kStartBanner = "Waypoint-start_banner--24-0";
const char* const kFinishBanner = "Waypoint-finish_banner--24-0";
const float kBannerScale = 40.5f;

// Metres an entry may lie from the origin; with a map loaded, x and z may
// lie at most one map size beyond its edges.
const float kFarthest = 1.0e6f;

bool FarOffTheMap(const YVector& p)
{
    // Non-finite coordinates are rejected first, since NaN fails every comparison below and would
    // otherwise pass.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return true;
    if (std::fabs(p.x) > kFarthest || std::fabs(p.y) > kFarthest || std::fabs(p.z) > kFarthest) return true;
    YGameObjects* engine = YGameObjects::Existing();
    YParser* scene = engine ? engine->m_renderer : nullptr;
    // Without a renderer, or outside session mode 2, only the coarse bound around the origin
    // applies.
    if (!scene || scene->GetSessionMode() != 2) return false;
    const float width = scene->GetGridWidth() * scene->GetCellSize();
    const float height = scene->GetGridHeight() * scene->GetCellSize();
    // A band one map size wide around the map is allowed: with a width of 640, x from -640 to 1280
    // passes. Height is checked along z, and y only against the origin bound.
    return p.x < -width || p.x > 2.0f * width || p.z < -height || p.z > 2.0f * height;
}

bool Contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

YActorWorld* GameWorld()
{
    YGameObjects* engine = YGameObjects::Existing();
    return engine ? engine->m_world : nullptr;
}

// True when the world took the actor; one it could not take is deleted.
bool Adopted(YActor* actor)
{
    YActorWorld* world = GameWorld();
    // A taken actor is listed by the world's index; otherwise it is deleted here, so after false
    // the caller must not touch the pointer.
    if (world && world->IndexOf(actor) >= 0) return true;
    delete actor;
    return false;
}

// A banner stands on a mast that rises from the ground to its lower edge.
void StandOnMast(YActor* banner)
{
    if (!GameWorld()) return;
    // The mast is handed to the world like any actor and is deleted if refused.
    Adopted(new YBannerMast(banner));
}

bool AdoptedBalloon(YBalloon* balloon)
{
    // The string goes first; a refused string has been deleted, so the balloon's pointer is
    // cleared instead of left dangling.
    if (balloon->m_string && !Adopted(balloon->m_string)) balloon->m_string = nullptr;
    if (Adopted(balloon)) return true;
    return false;
}

uint32_t PowerUpType(const char* word)
{
    const struct {
        const char* word;
        uint32_t type;
    } kinds[] = {{"randomgood", YPowerUp::RandomGood}, {"randombad", YPowerUp::RandomBad},
                 {"disruptor", YPowerUp::Disruptor},   {"bbammo", YPowerUp::BBAmmo},
                 {"fuel", YPowerUp::Fuel},             {"tornado", YPowerUp::Tornado}};
    // Substrings are tried in table order and the first match wins; a word matching none, such as
    // "flash", gives Flash.
    for (const auto& kind : kinds)
        if (Contains(word, kind.word)) return kind.type;
    return YPowerUp::Flash;
}

uint32_t Colour(const char* word)
{
    // Any word without "blue" or "red", such as the "orange" and "yellow" the writers emit, gives
    // 2.
    if (Contains(word, "blue")) return 0;
    if (Contains(word, "red")) return 1;
    return 2;
}

// error: an errno, or the write rule's refusal.
void SayNotSaved(const std::string& name, int error)
{
    // The write rule's refusal is not an errno, so it is mapped to a file-type error before the OS
    // error is put into words.
    const long osError =
        error == platform::kNotARegularFile ? long(ERROR_BAD_FILE_TYPE) : CFileException::ErrnoToOsError(error);
    platform::SayOnce("Could not save the recording " + name + ": " +
                      platform::WriteFailureWords(osError, name.c_str()) + ".");
}

// Takes the flag: true the first time.
bool First(bool& flag)
{
    // The flag is cleared either way, so a flag shared by several kinds, as m_firstWaypoint is,
    // goes to whichever of them comes first.
    const bool first = flag;
    flag = false;
    return first;
}

}  // namespace

YScriptor::~YScriptor() { Close(); }

void YScriptor::Close()
{
    // The stream and the open state are reset before the recording is flushed, so a failed write
    // still leaves the object closed.
    if (m_file) fclose(m_file);
    m_file = nullptr;
    m_open = 0;
    if (m_written.fd < 0) return;
    // The trailer reads back as an entry of kind "file", which matches no branch in Spawn and so
    // makes nothing.
    m_text += "file done -1 -1 -1\nNULL\n";
    // The text is written in one go and only then published; it is cleared whether or not the
    // write failed.
    const int error = platform::WriteAndFinish(m_written, m_text.data(), m_text.size());
    m_text.clear();
    if (error) SayNotSaved(m_name, error);
}

bool YScriptor::Open(const char* name, int mode)
{
    // Closing first publishes any recording still open before the mode and the file change.
    Close();
    m_mode = mode;
    // A null or empty name opens nothing and Open returns false, though the mode is still set.
    if (name && *name) {
        if (mode == ModeWrite) {
            m_name = name;
            m_written = platform::OpenWritable(name, true, O_WRONLY);
            if (m_written.fd < 0)
                SayNotSaved(name, m_written.error);
            else
                m_text = "120\n";
        } else {
            const int fd = platform::OpenReadableSaid(name, FileLimit, "Population script");
            m_file = fd >= 0 ? fdopen(fd, "r") : nullptr;
            // When the stream cannot wrap the descriptor, the descriptor is closed here so it does
            // not leak.
            if (fd >= 0 && !m_file) close(fd);
        }
    }
    m_open = m_file || m_written.fd >= 0 ? 1 : 0;
    return m_open != 0;
}

bool YScriptor::ReadEntry(char* kind, char* word, YVector& position, char* label)
{
    // The field widths in the format equal WordLength, so each word fits its buffer of WordLength
    // + 1 chars.
    float x = 0.0f, y = 0.0f, z = 0.0f;
    // An entry with fewer than five fields ends the script: nothing of the
    // previous entry is used again.
    if (fscanf(m_file, " %63s %63s %f %f %f", kind, word, &x, &y, &z) != 5) return false;
    position = YVector(x, y, z);
    int c;
    // The rest of the data line is skipped, so fields after z are ignored and the label is the
    // next line.
    while ((c = fgetc(m_file)) != EOF && c != '\n') {
    }
    label[0] = '\0';
    // An entry whose label line is missing at the end of the file still counts, with an empty
    // label; a shorter label keeps its newline.
    if (!fgets(label, LabelLength + 1, m_file)) return true;
    const size_t length = std::strlen(label);
    // The rest of a longer label line is not the next entry.
    if (length == LabelLength && label[length - 1] != '\n')
        while ((c = fgetc(m_file)) != EOF && c != '\n') {
        }
    return true;
}

void YScriptor::ReadAndSpawn()
{
    // Only a scriptor open for reading spawns; a recording or a closed one returns at once.
    if (!m_open || !m_file || m_mode != ModeRead) return;
    double header = 0.0;
    if (fscanf(m_file, "%lf", &header) != 1) return;
    // A round of no time, or of less, keeps the round time it had; a longer
    // one than the rules can clock is cut to their longest.
    YGameObjects* engine = std::isfinite(header) && header >= 1.0 ? YGameObjects::Existing() : nullptr;
    if (engine) {
        // A header of 90.7 becomes 90 seconds, and one above LongestPhaseSeconds becomes that
        // limit; the engine's round time and the rules' copy are set alike.
        const int seconds = int(std::min(header, double(YGameRules::LongestPhaseSeconds)));
        engine->m_roundSeconds = seconds;
        if (engine->m_rules) engine->m_rules->m_roundSeconds = seconds;
    }
    char kind[WordLength + 1], word[WordLength + 1], label[LabelLength + 1];
    YVector position;
    int far = 0;
    while (ReadEntry(kind, word, position, label)) {
        // Far entries are counted, not spawned, and the count is logged once after the loop.
        if (FarOffTheMap(position)) {
            ++far;
            continue;
        }
        Spawn(kind, word, position, label);
    }
    if (far) {
        YString text;
        text.Format("[YScriptor::ReadAndSpawn] %d entries lie far off the map and are skipped", far);
        DebugLog(text);
    }
}

void YScriptor::Spawn(const char* kind, const char* word, const YVector& position, const char* label)
{
    YGameObjects* engine = YGameObjects::Existing();
    // Without an engine and its game world nothing is built, so no actor is made only to be
    // deleted.
    if (!engine || !GameWorld()) return;
    // Kinds are matched as substrings in this order and the first matching branch wins; a kind
    // matching none makes nothing.
    if (Contains(kind, "balloon")) {
        YBalloon* balloon = new YBalloon(nullptr, position, Colour(word), First(m_firstBalloon), 0.0f);
        // A refused balloon has already been deleted, so it is neither labelled nor listed.
        if (!AdoptedBalloon(balloon)) return;
        balloon->m_text = label;
        if (engine->m_balloons) engine->m_balloons->AddTail(balloon);
    } else if (Contains(kind, "tunnix")) {
        YTunnix* tunnix = new YTunnix(position, Colour(word), First(m_firstTunnix));
        if (!Adopted(tunnix)) return;
        tunnix->m_text = label;
        if (engine->m_tunnixes) engine->m_tunnixes->AddTail(tunnix);
    } else if (Contains(kind, "waypoint")) {
        // Any word containing "on" makes the waypoint 1: "on" gives 1 and "off" gives 0.
        YWaypoint* waypoint = new YWaypoint(position, Contains(word, "on") ? 1 : 0, "", First(m_firstWaypoint));
        if (!Adopted(waypoint)) return;
        waypoint->m_text = label;
        if (engine->m_waypoints) engine->m_waypoints->AddTail(waypoint);
    } else if (Contains(kind, "powerup")) {
        YPowerUp* powerUp = new YPowerUp(position, PowerUpType(word), First(m_firstPowerUp));
        if (!Adopted(powerUp)) return;
        powerUp->m_text = label;
        if (engine->m_powerUps) engine->m_powerUps->AddTail(powerUp);
    } else if (Contains(kind, "target")) {
        YTarget* target = new YTarget(position, First(m_firstTarget));
        if (!Adopted(target)) return;
        const struct {
            const char* word;
            float scale;
            int32_t points;
        } sizes[] = {{"1", 1.5f, 100}, {"2", 3.0f, 50}, {"3", 4.5f, 25}};
        // Sizes are tried in order, so a word containing both "1" and "3" takes size 1; a word
        // with none keeps the constructor's scale and points.
        for (const auto& size : sizes) {
            if (!Contains(word, size.word)) continue;
            target->m_scale = size.scale;
            target->m_points = size.points;
            break;
        }
        target->m_text = target->m_label = label;
        if (engine->m_targets) engine->m_targets->AddTail(target);
    } else if (Contains(kind, "goal")) {
        YGoal* goal = new YGoal(position, First(m_firstGoal));
        if (!Adopted(goal)) return;
        goal->m_text = label;
        if (engine->m_goals) engine->m_goals->AddTail(goal);
    } else if (Contains(kind, "start")) {
        YWaypoint* start = new YWaypoint(position, -1, kStartBanner, First(m_firstWaypoint));
        if (!Adopted(start)) return;
        // The start banner loses its waypoint-kind flag and is scaled before StandOnMast receives
        // it.
        start->m_flagsB &= ~YWaypoint::FlagWaypointKind;
        start->m_scale = kBannerScale;
        start->m_text = label;
        StandOnMast(start);
        // The start goes to the head of the waypoint list, ahead of waypoints read before it; the
        // finish is appended like any waypoint.
        if (engine->m_waypoints) engine->m_waypoints->AddHead(start);
    } else if (Contains(kind, "end")) {
        YWaypoint* finish = new YWaypoint(position, -1, kFinishBanner, First(m_firstWaypoint));
        if (!Adopted(finish)) return;
        finish->m_text = label;
        StandOnMast(finish);
        if (engine->m_waypoints) engine->m_waypoints->AddTail(finish);
    }
}

void YScriptor::WriteLine(const char* kind, const char* word, const YVector& position)
{
    char line[512];  // two words and three floats of any size
    // %.*s cuts each word to WordLength chars so it reads back whole; the "NULL" line becomes the
    // entry's label.
    snprintf(line, sizeof line, "%.*s %.*s %f %f %f\nNULL\n", int(WordLength), kind, int(WordLength), word,
             position.x, position.y, position.z);
    m_text += line;
}

void YScriptor::WriteBalloon(int colour, const YVector& position)
{
    if (!Writing()) return;
    // Colours other than 0 and 1 become 2, matching the "orange" recorded below, which Colour
    // reads back as 2.
    const uint32_t made = colour == 0 ? 0 : colour == 1 ? 1 : 2;
    // The writers make the actor at once but, unlike Spawn, set no label and add it to no engine
    // list.
    if (GameWorld()) AdoptedBalloon(new YBalloon(nullptr, position, made, false, 0.0f));
    WriteLine("balloon", colour == 0 ? "blue" : colour == 1 ? "red" : "orange", position);
}

void YScriptor::WriteTunnix(int colour, const YVector& position)
{
    if (!Writing()) return;
    const uint32_t made = colour == 0 ? 0 : colour == 1 ? 1 : 2;
    if (GameWorld()) Adopted(new YTunnix(position, made, false));
    WriteLine("tunnix", colour == 0 ? "blue" : colour == 1 ? "red" : "yellow", position);
}

void YScriptor::WriteWaypoint(int on, const YVector& position)
{
    if (!Writing()) return;
    if (GameWorld()) Adopted(new YWaypoint(position, on ? 1 : 0, "", false));
    WriteLine("waypoint", on ? "on" : "off", position);
}

void YScriptor::WritePowerUp(int kind, const YVector& position)
{
    if (!Writing()) return;
    const struct {
        const char* word;
        uint32_t type;
    } kinds[] = {{"randomgood", YPowerUp::RandomGood}, {"randombad", YPowerUp::RandomBad},
                 {"disruptor", YPowerUp::Disruptor},   {"bbammo", YPowerUp::BBAmmo},
                 {"fuel", YPowerUp::Fuel},             {"tornado", YPowerUp::Tornado}};
    // Indexes 0 to 5 pick a table row; any other kind records "flash", which PowerUpType reads
    // back as Flash.
    const bool known = kind >= 0 && kind < 6;
    const uint32_t type = known ? kinds[kind].type : YPowerUp::Flash;
    if (GameWorld()) Adopted(new YPowerUp(position, type, false));
    WriteLine("powerup", known ? kinds[kind].word : "flash", position);
}

void YScriptor::WriteTarget(const YVector& position, int size)
{
    if (!Writing()) return;
    if (GameWorld()) {
        YTarget* target = new YTarget(position, false);
        if (Adopted(target)) {
            // Sizes outside 1 to 3 keep the constructor's scale and points, and the line below
            // records them as "3".
            if (size == 1) target->m_scale = 1.5f, target->m_points = 300;
            else if (size == 2) target->m_scale = 3.0f, target->m_points = 200;
            else if (size == 3) target->m_scale = 4.5f, target->m_points = 100;
        }
    }
    WriteLine("target", size == 1 ? "1" : size == 2 ? "2" : "3", position);
}

void YScriptor::WriteGoal(const YVector& position)
{
    if (!Writing()) return;
    if (GameWorld()) Adopted(new YGoal(position, false));
    // The word is a placeholder: Spawn ignores the word of goal, start and end entries.
    WriteLine("goal", "blah", position);
}

void YScriptor::WriteStart(const YVector& position)
{
    if (!Writing()) return;
    YWaypoint* start = GameWorld() ? new YWaypoint(position, -1, kStartBanner, false) : nullptr;
    // The line is written even without a world, so the recording keeps the entry when no actor was
    // made.
    if (start && Adopted(start)) StandOnMast(start);
    WriteLine("start", "blah", position);
}

void YScriptor::WriteEnd(const YVector& position)
{
    if (!Writing()) return;
    YWaypoint* finish = GameWorld() ? new YWaypoint(position, -1, kFinishBanner, false) : nullptr;
    if (finish && Adopted(finish)) StandOnMast(finish);
    WriteLine("end", "blah", position);
}
