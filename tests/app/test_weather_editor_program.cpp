// The real program, headless, on "Meadow" with the weather switch on and the
// calendar fixed at 15 November: snow falls, the map's ambient one-shots and
// wind loop play, and the snow's loop swells as the element fills. With
// "game_editmode" 1, "+click" lines and scripted dialog answers, the map
// editor adds "tree00" and re-textures the picked cell.
#include "FrameBmp.h"
#include "ProgramRun.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
const int kRate = 22050;
// Play on the setup screen starts the round on "Meadow".
const char* const kPlay = "5 mouse move 296 428\n6 mouse button 1 down\n7 mouse button 1 up\n";

class WeatherProgram : public ProgramTest {
protected:
    // The mono mix of one run: 500 passes of 20 ms, ten seconds.
    // With `frames`, every tenth frame is dumped there.
    std::vector<double> Mix(const char* name, const char* frames = nullptr)
    {
        const std::string dump = (m_dir / name).string();
        const std::string pictures =
            frames ? std::string(" RCV_FRAME_DUMP_EVERY=10 RCV_FRAME_DUMP='") + (m_dir / frames).string() + "'" : "";
        if (frames) fs::create_directories(m_dir / frames);
        ProgramResult result = RunWith("RCV_INPUT_SCRIPT=keys.txt RCV_SEED=3 RCV_DATE=2026-11-15T12:00 RCV_AUDIO_DUMP='" +
                                           dump + "'" + pictures,
                                       500, 120);
        EXPECT_EQ(0, result.exitCode) << result.err;
        const std::string bytes = Read(name);
        std::vector<double> mono;
        for (size_t at = 44; at + 4 <= bytes.size(); at += 4) {
            const int16_t left = int16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
            const int16_t right = int16_t(uint8_t(bytes[at + 2]) | uint8_t(bytes[at + 3]) << 8);
            mono.push_back((left + right) / 2.0);
        }
        return mono;
    }
    // The same run with one sound file missing, so that it never plays.
    std::vector<double> MixWithout(const char* name, const std::vector<const char*>& sounds)
    {
        for (const char* s : sounds) fs::rename(m_dir / "sounds" / s, m_dir / "sounds" / (std::string(s) + ".away"));
        std::vector<double> mix = Mix(name);
        for (const char* s : sounds) fs::rename(m_dir / "sounds" / (std::string(s) + ".away"), m_dir / "sounds" / s);
        return mix;
    }
    // What the missing sounds added: the level of the difference, per part
    // of a second.
    static std::vector<double> Levels(const std::vector<double>& full, const std::vector<double>& without, int span)
    {
        std::vector<double> levels;
        const size_t n = std::min(full.size(), without.size());
        for (size_t start = 0; start + size_t(span) <= n; start += size_t(span)) {
            double sum = 0;
            for (size_t i = start; i < start + size_t(span); ++i) sum += (full[i] - without[i]) * (full[i] - without[i]);
            levels.push_back(std::sqrt(sum / span));
        }
        return levels;
    }
    // The strength of one frequency in the difference over [from, to).
    static double Tone(const std::vector<double>& full, const std::vector<double>& without, size_t from, size_t to,
                       double hertz)
    {
        double re = 0, im = 0;
        for (size_t i = from; i < to && i < full.size() && i < without.size(); ++i) {
            const double d = full[i] - without[i];
            re += d * std::cos(2 * M_PI * hertz * double(i) / kRate);
            im += d * std::sin(2 * M_PI * hertz * double(i) / kRate);
        }
        return std::hypot(re, im) / double(to - from);
    }
};
}  // namespace

TEST_F(WeatherProgram, SnowOnMeadowWithAmbientSoundsWindAndASwellingLoop)
{
    // The start-up command file runs the object definitions and turns the
    // weather switch on.
    Write("weather.cfg", "exec objects.cfg\nweather\n");
    Write("config.cfg", Read("config.cfg") + "\nset sys_exec \"weather.cfg\"\n");
    Write("keys.txt", kPlay);

    const std::vector<double> full = Mix("full.wav", "frames");
    ASSERT_GT(full.size(), size_t(9 * kRate));

    // The plane parked on the meadow: from one dumped frame to the next the
    // sky changes where the flakes fall, all over it.
    std::vector<Frame> parked;
    for (int frame = 400; frame <= 470; frame += 10) {
        parked.push_back(ReadBmpFile(m_dir / "frames" / ("frame000" + std::to_string(frame) + ".bmp")));
        ASSERT_EQ(640, parked.back().width) << frame;
    }
    EXPECT_GE(ChangedSkyBoxes(parked), 5) << "flakes all over the sky";
    const std::vector<double> noSnow = MixWithout("nosnow.wav", {"snow-loop.wav"});
    const std::vector<double> noWind = MixWithout("nowind.wav", {"wind.wav"});
    const std::vector<double> noAmbient = MixWithout("noambient.wav", {"as-crow.wav", "as-owl.wav"});

    // The snow element's loop: a dark hush (the rain's is a bright hiss)
    // that swells as the element fills, second by second.
    const std::vector<double> snow = Levels(full, noSnow, kRate);
    ASSERT_GE(snow.size(), 9u);
    EXPECT_GT(snow[1], 10.0);
    for (size_t s = 2; s < snow.size(); ++s) EXPECT_GT(snow[s], snow[s - 1]) << "second " << s;
    EXPECT_GT(snow.back(), 2 * snow[1]);
    const size_t end = snow.size() * kRate;
    EXPECT_GT(Tone(full, noSnow, kRate, end, 60.0), 5 * Tone(full, noSnow, kRate, end, 3000.0));

    // The wind loop plays all the round, under the round's other sounds.
    const std::vector<double> wind = Levels(full, noWind, kRate);
    for (size_t s = 1; s < wind.size(); ++s) EXPECT_GT(wind[s], 150.0) << "second " << s;

    // The crow and the owl: one-shots, silent between their calls.
    const std::vector<double> ambient = Levels(full, noAmbient, kRate / 10);
    int calls = 0, silent = 0;
    for (size_t i = 0; i < ambient.size(); ++i) {
        if (ambient[i] > 20.0 && (i == 0 || ambient[i - 1] <= 20.0)) ++calls;
        silent += ambient[i] == 0.0;
    }
    EXPECT_GE(calls, 1);
    EXPECT_GT(silent, int(ambient.size()) / 2);
}

namespace {
class EditorProgram : public ProgramTest {
protected:
    // Plays the round with the dialog's answers; the console runs "pick.cfg"
    // (edit mode on, a pick straight down onto the plane's way ahead), then
    // "texture.cfg" (a pick beside it), then "actor watch tree00" and
    // "parser log".
    std::string Edit(const std::string& answers)
    {
        Write("pick.cfg", "set game_editmode 1\n+click 328.4,100,328.4,-90,0\n");
        Write("texture.cfg", "+click 340,100,310,-90,0\n");
        Write("keys.txt", std::string(kPlay) +
                              "30 key down F2\n30 key up F2\n"
                              "31 text exec pick.cfg\n32 key down Return\n32 key up Return\n"
                              "34 text exec texture.cfg\n35 key down Return\n35 key up Return\n"
                              "37 text actor watch tree00\n38 key down Return\n38 key up Return\n"
                              "40 text parser log\n41 key down Return\n41 key up Return\n"
                              "43 key down F2\n43 key up F2\n");
        Write("config.cfg", m_settings + "\nset logfile \"edit.log\"\nset trace 1\n");
        fs::remove(m_dir / "edit.log");
        fs::remove(m_dir / "Debug.log");
        ProgramResult result =
            RunWith("RCV_INPUT_SCRIPT=keys.txt RCV_SEED=3 RCV_FILE_DIALOG='" + answers + "'", 60);
        EXPECT_EQ(0, result.exitCode) << result.err;
        return Read("edit.log");
    }
    int TexturesInUse()
    {
        const std::string log = Read("Debug.log");
        const std::string tag = "Textures in use: ";
        const size_t at = log.rfind(tag);
        return at == std::string::npos ? -1 : std::stoi(log.substr(at + tag.size()));
    }
    std::string m_settings;
};
}  // namespace

TEST_F(EditorProgram, AModelFileAddsTree00AndATextureReTexturesThePickedCell)
{
    m_settings = Read("config.cfg");
    const std::string tree = (m_dir / "models" / "tree.fmf").string();
    const std::string texture = (m_dir / "textures" / "GroundTexture-JetBlack.ytx").string();

    // The model and the texture chosen.
    const std::string log = Edit(tree + ";" + texture);
    float x = 0, y = 0, z = 0;
    unsigned clock = 0;
    ASSERT_EQ(4, sscanf(log.c_str(), "WATCH tree00 %u pos %f %f %f", &clock, &x, &y, &z)) << log.substr(0, 200);
    // Where the pick met the ground.
    EXPECT_NEAR(328.4f, x, 0.1f);
    EXPECT_NEAR(328.4f, z, 0.1f);
    EXPECT_LT(y, 100.0f);
    EXPECT_EQ(std::string::npos, log.find("WATCH tree01"));
    const int withTexture = TexturesInUse();

    // The texture's dialog cancelled: the tree still comes, the texture not.
    const std::string cancelled = Edit(tree);
    EXPECT_NE(std::string::npos, cancelled.find("WATCH tree00")) << cancelled.substr(0, 200);
    const int without = TexturesInUse();
    ASSERT_GT(without, 0);
    EXPECT_EQ(without + 1, withTexture) << "the picked cell's new texture is loaded";

    // Without edit mode the clicks change nothing: no tree.
    Write("pick.cfg", "+click 328.4,100,328.4,-90,0\n");
    Write("config.cfg", m_settings + "\nset logfile \"edit.log\"\nset trace 1\n");
    fs::remove(m_dir / "edit.log");
    Write("keys.txt", std::string(kPlay) + "30 key down F2\n30 key up F2\n"
                                           "31 text exec pick.cfg\n32 key down Return\n32 key up Return\n"
                                           "37 text actor watch tree00\n38 key down Return\n38 key up Return\n");
    ProgramResult result = RunWith("RCV_INPUT_SCRIPT=keys.txt RCV_SEED=3 RCV_FILE_DIALOG='" + tree + "'", 60);
    EXPECT_EQ(0, result.exitCode) << result.err;
    EXPECT_EQ(std::string::npos, Read("edit.log").find("WATCH tree00"));
}
