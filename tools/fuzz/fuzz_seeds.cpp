// Writes the seed corpora of the fuzz targets: fuzz_seeds DATA SOURCE OUT
// fills OUT/<target>/ from the sample data folder DATA, the source tree's
// test data and the game's own classes storing themselves.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/YCatalog.h"
#include "foundation/YCatalogItem.h"
#include "foundation/YDataCollection.h"
#include "gui/ReadScriptFile.h"
#include "tools/YMapWriter.h"
#include "gui/YComboBox.h"
#include "gui/YDialog.h"
#include "gui/YEditBox.h"
#include "gui/YListBox.h"
#include "gui/YListCtrl.h"
#include "foundation/YResource.h"
#include "graphics2d/YFrame.h"
#include "graphics2d/YMesh.h"
#include "graphics2d/YSprite.h"
#include "gui/YAnimation.h"
#include "gui/YButton.h"
#include "gui/YFontButton.h"
#include "gui/YMultiImage.h"
#include "gui/YScrollBar.h"
#include "gui/YSlider.h"
#include "gui/YTextCtrl.h"
#include "input/YInputObjSettings.h"
#include "renderer/Stripper.h"
#include "renderer/YMapVT3.h"
#include "sound/YSoundEmitter.h"
#include "tools/fuzz/FuzzScratch.h"
#include "foundation/YCheats.h"
#include "world/YActor.h"
#include "world/YVSActorInfo.h"

#include "tests/WaveBytes.h"

namespace {
// Joins the two parts of a two-part seed: a script, archive or file before it and a second file
// after it, as in the layout "makes", font, sprite, mesh, object script and command file seeds.
const std::string kCut = "\n--8<--\n";
// The OUT folder from argv[3]. main sets it before any Seed call, and every seed lands in a folder
// named after its target inside it.
std::string g_out;

// Reads a whole file in binary mode, so CR LF pairs and 0 bytes come through unchanged. An
// unreadable path ends the run with status 1 rather than seeding an empty file; seeds written
// before that stay on disk.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "fuzz_seeds: cannot read %s\n", path.c_str());
        std::exit(1);
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes OUT and OUT/target on every call. mkdir simply fails on a folder that already exists, so
// the order of calls does not matter. A second seed with the same target and name overwrites the
// first; std::string output keeps embedded 0 bytes.
void Seed(const char* target, const std::string& name, const std::string& bytes)
{
    std::string dir = g_out + "/" + target;
    mkdir(g_out.c_str(), 0755);
    mkdir(dir.c_str(), 0755);
    std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
}

// What the store writes, as bytes.
template <typename Store>
std::string Stored(Store store)
{
    // The archive lives in its own block so that its destructor flushes and closes it before the
    // memory file's length is read; otherwise bytes still in the archive's buffer could be missing
    // from the seed.
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        store(ar);
    }
    std::string bytes(static_cast<size_t>(memory.GetLength()), '\0');
    memory.SeekToBegin();
    // A store that wrote nothing gives an empty string, and this check keeps &bytes[0] from being
    // taken on it.
    if (!bytes.empty()) memory.Read(&bytes[0], static_cast<UINT>(bytes.size()));
    return bytes;
}

// Little-endian, low byte first: 4 gives the bytes 04 00 00 00 and 40 gives 28 00 00 00.
std::string Le32(DWORD value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

std::string Float(float value)
{
    // memcpy copies the float's IEEE bits without breaking aliasing rules: 1.0f has bits
    // 0x3F800000, which Le32 writes as 00 00 80 3F.
    DWORD bits;
    memcpy(&bits, &value, 4);
    return Le32(bits);
}

void CatalogSeeds(const std::string& data)
{
    const std::string path = data + "/RC Volaro.cat";
    // The raw catalog file goes to the catalog target. The same catalog and each resource it
    // yields are also archived for the archive target.
    Seed("catalog", "sample.cat", ReadAll(path));
    // The sample catalog and each of its resources as objects, for the archive reader.
    YCatalog catalog(path.c_str());
    Seed("archive", "catalog", Stored([&](CArchive& ar) { ar.WriteObject(&catalog); }));
    // n counts only items that gave a resource, so the names stay consecutive (resource0,
    // resource1, ...) even when AcquireItem returns null for some items.
    int n = 0;
    for (POSITION pos = catalog.GetItems()->GetHeadPosition(); pos;) {
        YCatalogItem* item = catalog.GetItems()->GetNext(pos);
        if (YResource* resource = catalog.AcquireItem(item, 0))
            Seed("archive", "resource" + std::to_string(n++), Stored([&](CArchive& ar) { ar.WriteObject(resource); }));
    }
}

// Sound emitters naming the sample catalog's sounds, one per section.
void EmitterSeeds(const std::string& data)
{
    YCatalog catalog((data + "/RC Volaro.cat").c_str());
    std::map<std::string, std::unique_ptr<YSoundEmitter>> emitters;
    for (POSITION pos = catalog.GetItems()->GetHeadPosition(); pos;) {
        YCatalogItem* item = catalog.GetItems()->GetNext(pos);
        // Only items of type 2 become emitter sounds; every other item is skipped.
        if (item->GetType() != 2) continue;
        // Keyed by section, so items of one section share one emitter. std::map then seeds them in
        // sorted section order, each seed named after its section.
        auto& emitter = emitters[static_cast<const char*>(item->GetSection())];
        if (!emitter) emitter = std::make_unique<YSoundEmitter>();
        emitter->m_soundFiles.Add(item->GetName() + ".wav");
        // Set again after each Add, so it ends equal to the section's sound count: a section with
        // three sounds ends with 3.
        emitter->m_info.m_value1 = emitter->m_soundFiles.GetSize();
    }
    for (auto& entry : emitters) {
        YSoundEmitter* emitter = entry.second.get();
        Seed("sound_emitter", entry.first, Stored([&](CArchive& ar) { emitter->Serialize(ar); }));
    }
    // An emitter with no sounds and default fields gives the smallest stored form.
    YSoundEmitter none;
    Seed("sound_emitter", "empty", Stored([&](CArchive& ar) { none.Serialize(ar); }));
}

// The image reader's first byte picks the reader: 0 BMP, 1 TGA.
void ImageSeeds(const std::string& data)
{
    const struct {
        const char* file;
        char reader;
    } images[] = {{"cursor.bmp", 0}, {"logo.bmp", 0}, {"checker.tga", 1}};
    for (const auto& image : images)
        Seed("image_readers", image.file, std::string(1, image.reader) + ReadAll(data + "/interface/" + image.file));
    // The make items, with a sample picture as "in.bmp".
    Seed("layout_script", "makes",
         "makebutton(b,k.bmp,a.bmp,in.bmp,Art:k) makebuttonwithfont(w,1,2,-3,k.bmp,f,11,a.bmp,f,0,in.bmp,g,2,k.bmp,f,12) "
         "makefontbutton(fb,f,12,g,-1,f,3,f,0) makefont(f,g.bmp,255,0,255,8,12) makefont(g,Fonts:g,0,0,0,16,3) "
         "makefont(f,in.bmp) makesprite(s,2,3,0,0,0,k.bmp,a.bmp,in.bmp,missing.bmp,Art:k,k.bmp) makesprite(s,0,0,0,0,0,a.bmp) "
         "makeslider(sl,a.bmp,k.bmp) makeslider(sl,in.bmp,) makebutton(sl,k.bmp,a.bmp) makefontbutton(b,f,11) "
         "anim(s,20,20,7.5,1) cstring(w,30,3,f,2) button(b) slider(sl) listbox(lb) makebutton(lb,k.bmp,k.bmp)" +
             kCut + ReadAll(data + "/interface/cursor.bmp"));
}

void ArchiveSeeds()
{
    CStringArray names;
    names.Add("Volaro");
    names.Add("biplane");
    Seed("archive", "strings", Stored([&](CArchive& ar) { ar.WriteObject(&names); }));
    CMapStringToString map;
    map.SetAt("inp_slope", "1.0");
    map.SetAt("sys_map", "island");
    Seed("archive", "map", Stored([&](CArchive& ar) { ar.WriteObject(&map); }));
    // Entries are set at indices 1 and 9 of a collection built with (4, 4), so the archive holds
    // the collection's own layout of sparse entries.
    YDataCollection values(4, 4);
    values.SetAt(1, "forward", "0", 0);
    values.SetAt(9, "tleft", "25", 0);
    Seed("archive", "values", Stored([&](CArchive& ar) { ar.WriteObject(&values); }));

    // Windows with parts of their own: a table with columns, a combo box with
    // its edit box and list, an edit box with its label.
    const RECT rect = {0, 0, 200, 100};
    YListCtrl table;
    table.Create(0, &rect, nullptr, 3);
    table.SetColumnCount(2);
    table.SetColumnHeader(0, "Pilot");
    CStringArray cells;
    cells.Add("Ann");
    cells.Add("12");
    table.AddRow(cells);
    Seed("archive", "list_ctrl", Stored([&](CArchive& ar) { ar.WriteObject(&table); }));
    YComboBox combo;
    combo.Create(1, &rect, nullptr, 4);
    combo.AddString("red");
    combo.SetName("red");
    Seed("archive", "combo_box", Stored([&](CArchive& ar) { ar.WriteObject(&combo); }));
    YEditBox edit;
    edit.Create(0, &rect, nullptr, 5);
    edit.SetLabel(">");
    edit.SetName("help");
    Seed("archive", "edit_box", Stored([&](CArchive& ar) { ar.WriteObject(&edit); }));
    YDialog dialog;
    dialog.Create(0, "", 0, &rect, nullptr, 6, 0);
    // The list is created with the dialog as its parent, so the dialog's archive below carries a
    // child window.
    YListBox* list = new YListBox;
    list->Create(0, &rect, &dialog, 7);
    list->AddString("one");
    Seed("archive", "dialog", Stored([&](CArchive& ar) { ar.WriteObject(&dialog); }));
}

void FontSeeds(const std::string& data)
{
    // Two fonts that differ only in the column count, each archived as a file name and a LONG. The
    // cursor picture after kCut serves as the glyph bitmap.
    const LONG columns[] = {16, 8};
    int n = 0;
    for (LONG count : columns) {
        std::string fnt = Stored([&](CArchive& ar) { ar << CString("glyphs.bmp") << count; });
        Seed("font", "font" + std::to_string(n++), fnt + kCut + ReadAll(data + "/interface/cursor.bmp"));
    }
}

YFrame* Frame(LONG width, LONG height, LONG hotX, LONG hotY)
{
    // Each frame names "frame.bmp", covers 0,0 to width,height and has its hot spot set; a new
    // frame is made for every call.
    YFrame* frame = new YFrame;
    frame->m_imageName = "frame.bmp";
    frame->m_frameRect = RECT{0, 0, width, height};
    frame->SetHotSpot(hotX, hotY);
    return frame;
}

void SpriteSeeds(const std::string& data)
{
    YSprite sprite;
    sprite.m_name = "busy";
    // Index -1 is passed to both inserts, giving a sprite with a 32 x 32 frame and a 16 x 8 frame.
    sprite.InsertFrame(Frame(32, 32, 16, 16), -1);
    sprite.InsertFrame(Frame(16, 8, 0, 0), -1);
    // Serialize writes the sprite's fields only, for the sprite target, with the frame bitmap
    // after kCut. WriteObject below also writes the class information that the archive target
    // reads.
    std::string file = Stored([&](CArchive& ar) { sprite.Serialize(ar); });
    Seed("sprite", "busy", file + kCut + ReadAll(data + "/sprites/busy0.bmp"));
    Seed("archive", "sprite", Stored([&](CArchive& ar) { ar.WriteObject(&sprite); }));
}

void MeshSeeds()
{
    const float vertices[][3] = {{0, 0, 1}, {4, 0, 2}, {4, 3, 0.5f}, {0, 3, 3}};
    // A "D2MY" header with the counts 4 and 2, then 4 x 3 floats (48 bytes), then 64 bytes with
    // the values 0 to 63: 124 bytes in all before kCut.
    std::string file = "D2MY" + Le32(4) + Le32(2);
    for (const auto& v : vertices)
        for (float f : v) file += Float(f);
    for (int r = 0; r < 2 * 32; ++r) file += static_cast<char>(r);
    YMesh mesh;
    mesh.SetFileName("fuzz.msh");
    mesh.m_secondName = "rock";
    std::string archived = Stored([&](CArchive& ar) { mesh.Serialize(ar); });
    Seed("mesh", "square", file + kCut + archived);
    // Both counts are zero and nothing follows the header.
    Seed("mesh", "empty", "D2MY" + Le32(0) + Le32(0));
}

// Pattern names of the data builder, each after a width and a height.
void PatternSeeds()
{
    const char* const names[] = {"plane:biplane:a", "plane-lit:sigcap231plane:b", "livery:F5C828", "trim:283C78",
                                 "sprite:disc:2060FF", "glass", "highlight", "sky-bd"};
    int n = 0;
    // The first two bytes are the width and height that fuzz_sample_patterns reads: 0x50 = 80 and
    // 0x58 = 88. Each name follows them.
    for (const char* name : names) Seed("sample_patterns", "pattern" + std::to_string(n++), std::string("\x50\x58") + name);
}

// The sample models, "YSMO" files and "YFMF" mesh sets as they are.
void ModelSeeds(const std::string& data)
{
    const char* models[] = {"arrow.ysm", "target.ysm", "barn.ysm", "biplane.ysm", "corsair_plane.ysm", "f15plane.ysm"};
    // Copied byte for byte from DATA/models; nothing is rebuilt.
    for (const char* name : models) Seed("model", name, ReadAll(data + "/models/" + name));
    for (const char* name : {"tree.fmf", "bear.fmf"}) Seed("mesh_set", name, ReadAll(data + "/models/" + name));
}

void InputSettingsSeeds()
{
    YInputObjSettings settings;
    settings.SetCommand("fire", "Fire", 0, 57, 0, 0);
    settings.SetCommand("console", "Console", 0, 60, -1, -1);
    // The returned value picks the command that SetAlias gives its key sequence to.
    int combo = settings.SetCommand("combo", "", 0, 33, -1, 3);
    settings.SetAlias(combo, "+fire; wait; -fire");
    settings.SetVar("inp_slope", "2.5");
    Seed("input_settings", "bindings", Stored([&](CArchive& ar) { settings.Serialize(ar); }));
    // A default-built settings object, so the reader also sees the stored form with nothing set.
    YInputObjSettings plain;
    Seed("input_settings", "defaults", Stored([&](CArchive& ar) { plain.Serialize(ar); }));
}

void TextSeeds(const std::string& source)
{
    // A nested OBJECT, an inheriting OBJECT and an #include line, with a second OBJECT script
    // after kCut.
    Seed("object_script", "toy",
         "// toys\nOBJECT Toy\n{\n  mass 2\n  color \"red\"\n  OBJECT Wheel\n  {\n    size 1\n  }\n}\n"
         "OBJECT Ball:Toy\n{\n  mass 3\n}\n#include \"other.txt\"\n" + kCut +
         "OBJECT Kite:Toy\n{\n  string 40\n}\n");
    // The default config, then a second part with bind, alias, exec, a lone ";" and "1e999", which
    // no float can hold.
    Seed("command_file", "config", ReadAll(source + "/tests/engine/data/config_default.cfg") + kCut +
         "bind k \"set gfx_treepop 77\"\nalias go \"+forward; wait; -forward\"\nexec other.cfg\n;\n"
         "set inp_slope \"1e999\"\nunbind k\n");
    // Two execs of one file on a single line, then a quoted semicolon and an empty quoted echo.
    Seed("command_file", "exec", "exec other.cfg;exec other.cfg\n" + kCut + "set sys_map \"a;b\"; echo \"\"\n");
    Seed("command_file", "sample", ReadAll(source + "/data/config.cfg"));
    // Alone, beside the old file, behind a link; whole or cut in its last line.
    const std::string sample = ReadAll(source + "/data/config.cfg");
    // The leading byte picks the case named in the comment above: 0 alone, 1 beside the old file,
    // 2 behind a link.
    Seed("config_recovery", "alone", std::string(1, '\0') + sample);
    Seed("config_recovery", "beside", std::string(1, '\1') + sample);
    // Only the first half, so a 1000-byte sample is seeded as its first 500 bytes, cut inside a
    // line.
    Seed("config_recovery", "linked", std::string(1, '\2') + sample.substr(0, sample.size() / 2));
    Seed("config_recovery", "cut", std::string(1, '\0') + "set sys_map Whole\r\nset sys_pla");
    // A whole save as it lies on disk: CR LF line ends, its last line last.
    std::string saved;
    // Each LF becomes CR LF, so "a\nb" is seeded as "a\r\nb", as the file lies on disk.
    for (char c : ReadAll(source + "/tests/engine/data/config_default.cfg")) {
        if (c == '\n') saved += '\r';
        saved += c;
    }
    Seed("config_recovery", "whole", std::string(1, '\0') + saved);
    Seed("config_recovery", "whole_linked", std::string(1, '\2') + saved);
    // Saved files with their count, and lines only like it.
    Seed("save_count", "counted", "-- Save 12\r\n" + saved);
    Seed("save_count", "counted_lf", "-- Save 7\nset sys_map A\n-- End\n");
    Seed("save_count", "largest", "-- Save 999999999999999999\r\n-- End\n");
    Seed("save_count", "uncounted", saved);
    Seed("save_count", "cut", "-- Save 12");

    // Waves of each kind the reader converts, a few hundred bytes each.
    using namespace wavebytes;
    const std::vector<int16_t> tone = Sine(11025, 440, 0.02, 8000);
    Seed("wave_files", "pcm16_mono", PcmWave(11025, 1, tone));
    Seed("wave_files", "pcm16_stereo_fmt18", PcmWave(22050, 2, Sine(22050, 300, 0.005, 9000, 2), 18));
    // 8-bit PCM samples are unsigned, so 64 bytes of 0x80 are silence at the midpoint.
    Seed("wave_files", "pcm8", Riff(Chunk("fmt ", FormatBody(1, 1, 8000, 8, 1)) + Chunk("data", std::string(64, '\x80'))));
    Seed("wave_files", "ima_adpcm", AdpcmWave(Sine(11025, 440, 0.06, 8000)));
    Seed("wave_files", "ima_adpcm_cut", AdpcmWave(Sine(11025, 440, 0.06, 8000), 100));
    // A LIST chunk between fmt and data, so the reader must skip a chunk it does not convert
    // before it reaches the samples.
    Seed("wave_files", "list_before_data",
         Riff(Chunk("fmt ", FormatBody(1, 1, 11025, 16, 2)) + Chunk("LIST", "INFOISFT" + Le32(3) + "ab\0") +
              Chunk("data", Samples16(tone))));
    // Semicolon-separated paths, including an empty entry, both slash kinds, a bare extension and
    // a name with several dots.
    Seed("file_dialog", "models", "models\\tree.fmf;C:\\RC Volaro\\models\\Arrow.YSM;;x.bmp;textures/a.ytx;.fmf;a.b.c.fmf");
    // Names cut at 0 bytes; 1 to 6 are Backspace, Delete, Home, End, Left and Right.
    static const char kNames[] = "Kit\0Ace\";quit;\"\0\x03" "exec \x04\x01\x01 x\0\"\"\0  \0";
    Seed("name_entry", "names", std::string(kNames, sizeof kNames - 1));
    // Forty characters against the box's length limit, then a second name with Left, Left and
    // Delete (5, 5, 2) typed after it.
    Seed("name_entry", "long", std::string(40, 'W') + std::string(1, '\0') + "set sys_map \"a;b\"\x05\x05\x02");
    Seed("input_script", "keys",
         "# keys and mouse\n10 key down F2\n12 key up F2\n250ms text help\n300ms mouse move 5 -3\n"
         "301ms mouse button 1 down\n302ms mouse button 1 up\n");
    Seed("input_script", "joystick",
         "1 joystick 0 attach \"Pad\" ff axes 4 buttons 12 hats 1\n2 joystick 0 axis 0 16000\n"
         "3 joystick 0 button 2 down\n4 joystick 0 hat 0 9000\n5 joystick 0 detach\n");
    // The first line names the section. The file has a lowercase duplicate [main] and an indented
    // [Options].
    Seed("script_section", "layout",
         "Main\n; layout\n[Main]\nbutton 10 10 \"Play\"\n  [Options]\nslider 5 5\n[main]\nagain\n");
    // CR LF lines, includes of a section and of the whole file, and an "open {" block that is
    // never closed.
    Seed("script_section", "sections",
         "main\r\nintro {\r\n}\r\nmain { img(a) // first\r\n  button:1(10,10,\"Play\")\r\n"
         "#include layout.scr:options\r\n  endgroup }\r\noptions\r\n{ slider(5,5)\r\n"
         "#include layout.scr\r\n}\r\nopen {\n never closed\n");
    // Nested blocks left unbalanced, item names with no arguments and a quote that is never closed
    // at the end.
    Seed("layout_script", "blocks",
         "group(10,20,300,200,4,5) img:2(back.bmp) string(\"a, (b)\", 1) endgroup "
         "if(hp >= 3) depth(5) imgr(x) enddepth endif if(a > b < c) rect(1,2,3,4) endif if(0) textbutton(t) endif "
         "cache(c,255,0,255) font(f,2) cstring(x) endfont endcache fontwin(arial,120,1,2,3) line(1,1,5,5) endfont "
         "endif endgroup buttonR:7(1,2) edit:3(e) editfield(f) listbox listctrl textfield slider:4(s) "
         "makebutton makebuttonwithfont makefontbutton makefont makesprite makeslider dial anim grid framerect "
         "rstring istring bstring bstringtick imgtile imgdial imgscale imgstretch radiobutton checkbutton "
         "textradiobutton textcheckbutton fontr(x) \"never closed");
    Seed("layout_script", "items",
         "string(a,1,2) cstring(b,30,3,f,2) rstring(c,60,4) istring(d,32,24) bstring(e,1,1,40,20,f,1) "
         "bstringtick(ticker,0,0,60,20,5,0,f,3) rect(1,1,9,9,255,0,0) framerect(2,2,8,8) grid(0,0,40,30,7,5,1,2,3) "
         "line(0,0,63,47,9,9,9) img(k,60,40,1) img(a,-3,-2,0,255,0,255) imgtile(k,0,0,50,40) imgdial(k,30,20,9,45.5,1) "
         "imgscale(a,10,10,30,1,1) imgstretch(k,-10,5,70,30,1,2,3) anim(s,20,20,7.5,0) dial(s,30,30,-725,2) "
         "group(5,5,40,30,2,3) imgr(k,30,20) dialr(s,1,1,359) endgroup");
    Seed("layout_script", "controls",
         "button:1(b,5,6,go,tip,0,0,1) if(1) checkbutton(b,5,6) radiobutton(b,3,30,6,r,t,1,0,1) endif "
         "textbutton(b,Play,5,20,play,tip,1,1,0) textcheckbutton(b,On,5,30) textradiobutton(b,Hi,2,5,40,cmd) "
         "group(10,10,60,40,2,3) slider:2(s,1,2,40,12,vol,0,50,5,25) sliderr(s,1,2,3,4) slider(none,5,5,20,20) "
         "endgroup if(0) button(b,1,1) slider(s,1,1,9,9) edit(0,1,1,9,9) endif "
         "edit:3(1,5,50,60,60,say,hi,f,2,0) edit(0,5,5,9,9) editr(1,0,0,640,480) editfield(5,5,50,20,1,f,3) "
         "textfield(0,0,50,10) textfield(0,10,50,20,3,f,1) listbox(0,20,50,30,f,2) listctrl(0,30,50,40) "
         "button(b,-5,0) slider(s) edit(1) listbox(1,2,3)");
    Seed("interface_layers", "layers",
         "sssdpmdkhdsfbdtdudprdhhhp\ngroup(10,20,300,200) if(1) cache(c,255,0,255) endcache endif endgroup");
    Seed("interface_layers", "from inside", "sssdpsdd\nif(666) endif if(777) endif step");
    // Ten nested ifs, one per operator, all closed; then ifs with an unknown word, a lone comma
    // and nothing, and a group missing its first argument.
    Seed("layout_script", "conditions",
         "if(1<2) if(2>1) if(3==3) if(3!=4) if(4>=4) if(4<=4) if(1&&1) if(0||1) if(6&2) if(0|1) img(deep) "
         "endif endif endif endif endif endif endif endif endif endif if(x) if(,) if() group(,1,2,3,4)");
}
// Small sample textures: an externalised one, a colour-keyed one, two alpha formats.
void TextureSeeds(const std::string& data)
{
    Seed("texture_stream", "billboard.ytx", ReadAll(data + "/textures/billboard.ytx"));
    Seed("texture_stream", "fence.ytx", ReadAll(data + "/textures/fence.ytx"));
    Seed("texture_stream", "flare.ytx", ReadAll(data + "/2D Art/Overlays/Generic_Flare.ytx"));
}

// The first byte picks the reader: 0 the small sample map, 1 its strip bank.
void MapSeeds(const std::string& data)
{
    const std::string map = ReadAll(data + "/maps/Tiny.zon");
    // The byte 0 picks the map reader of map_stream. The map_setup target takes the same map
    // without a picking byte. This call also creates OUT/map_stream before the chdir below.
    Seed("map_stream", "tiny", std::string(1, '\0') + map);
    Seed("map_setup", "tiny", map);
    YMapVT3 tiny;
    // The strip bank is built from the loaded map, so a map that fails to load ends the run.
    if (!tiny.LoadFile((data + "/maps/Tiny.zon").c_str(), nullptr)) {
        std::fprintf(stderr, "fuzz_seeds: cannot load Tiny.zon\n");
        std::exit(1);
    }
    // The bank is written in the current folder.
    char here[4096];
    const std::string folder = g_out + "/map_stream";
    // Saves the current folder and enters OUT/map_stream, because SaveBank writes there.
    if (!getcwd(here, sizeof here) || chdir(folder.c_str()) != 0) std::exit(1);
    Stripper stripper;
    stripper.Setup(tiny.m_vertices, tiny.m_groups, tiny.m_cells);
    const bool saved = stripper.SaveBank(static_cast<DWORD>(tiny.m_cells.size()));
    const std::string bank = saved ? ReadAll("StripBank.bin") : std::string();
    // Removed so that it does not stay in the corpus folder as a seed without its picking byte.
    std::remove("StripBank.bin");
    // Returns to the saved folder before any other seed is written, since g_out and DATA may be
    // relative paths.
    if (chdir(here) != 0 || !saved) std::exit(1);
    Seed("map_stream", "tiny-bank", std::string(1, '\1') + bank);
    // Rows of trees corner to corner, each asking for the most trees a row
    // holds: together far more than a map may place.
    YMapVT3 rows;
    if (!rows.LoadFile((data + "/maps/Tiny.zon").c_str(), nullptr)) std::exit(1);
    YMapVT3Tree row;
    row.m_kind = YMapVT3Tree::kPath;
    row.m_treeCount = 65535;
    row.m_value0 = 1500;
    // The map's width in world units, so each row runs from corner to corner: a grid 64 cells wide
    // with 10-unit cells gives 640.
    const float across = float(rows.m_gridWidth) * rows.m_cellSize;
    row.m_points = {{0.0f, 0.0f}, {across, across}};
    // Forty rows differing only in seed, each asking for 65535 trees: 2,621,400 in all.
    for (int i = 0; i < 40; ++i) {
        row.m_seed = DWORD(i);
        rows.m_trees.push_back(row);
    }
    const std::vector<BYTE> stream = YMapWriter::Write(rows);
    Seed("map_setup", "tree rows across", std::string(stream.begin(), stream.end()));
}
// A point and two numbers (four words), then a control that holds a child.
void ControlSeeds()
{
    // Four little-endian words (40, 25, 3, 12), 16 bytes, placed before each archived control.
    const std::string point = Le32(40) + Le32(25) + Le32(3) + Le32(12);
    auto seed = [&](const char* name, YWindow* control, int style) {
        const RECT r = {10, 10, 110, 40}, inside = {2, 2, 20, 12};
        // Every control gets the same rectangle, id 7, a caption and a child button with id 8
        // inside it.
        control->Create(0, "caption", style, &r, nullptr, 7, 0);
        (new YButton)->Create("child", 0x4, &inside, control, 8);
        control->AddResourceName("pic.bmp");
        Seed("window_controls", name, point + Stored([&](CArchive& ar) { ar.WriteObject(control); }));
        // The control is deleted right after it is archived, so each one is used once.
        delete control;
    };
    YButton* button = new YButton;
    button->SetGroup(3);
    seed("button", button, 0x2);
    seed("fontbutton", new YFontButton, 0x10);
    YSlider* slider = new YSlider;
    slider->SetMin(-5);
    slider->SetMax(500);
    seed("slider", slider, 0);
    YScrollBar* bar = new YScrollBar;
    bar->SetRange(0, 50, 0);
    seed("scrollbar", bar, 1);
    seed("text", new YTextCtrl, 0x10001);
    seed("multiimage", new YMultiImage, 0);
    YAnimation* animation = new YAnimation;
    animation->SetLoop(true);
    seed("animation", animation, 0);
    YEditBox* edit = new YEditBox;
    edit->SetLabel(">");
    edit->SetName("pilot");
    seed("edit_box", edit, 0x800);
    YListBox* list = new YListBox;
    for (const char* row : {"one", "two", "three"}) list->AddString(row);
    seed("list_box", list, 0);
    YListCtrl* table = new YListCtrl;
    table->SetColumnCount(2);
    CStringArray cells;
    cells.Add("Ann");
    cells.Add("12");
    table->AddRow(cells);
    table->AddRow(cells);
    seed("list_ctrl", table, 0);
    // A combo's edit box and list are its children; made by Create.
    YComboBox* combo = new YComboBox;
    const RECT r = {10, 10, 110, 40};
    combo->Create(1, &r, nullptr, 4);
    combo->AddString("red");
    combo->AddString("blue");
    Seed("window_controls", "combo_box", point + Stored([&](CArchive& ar) { ar.WriteObject(combo); }));
    delete combo;
}

// The actor records as the world's tests write them, each after its picking byte.
void ActorRecordSeeds()
{
    YActor actor;
    actor.m_name = "Balloon01";
    actor.m_position = YVector(1, 2, 3);
    actor.m_targetId = 4;
    // The leading byte picks the record kind: 0 actor, 1 actor info, 2 cheats.
    Seed("actor_records", "actor", std::string(1, '\0') + Stored([&](CArchive& ar) { actor.Serialize(ar); }));
    YVSActorInfo info;
    info.m_properties->Set("Kind", "Balloon");
    info.m_floatsA.Add(0.5f);
    info.m_floatsC.Add(-4.0f);
    Seed("actor_records", "info", std::string(1, '\1') + Stored([&](CArchive& ar) { info.Serialize(ar); }));
    YCheats cheats;
    // The cheat words are stored in YCheats::Scramble's form, one as a toggle and one as a
    // one-shot.
    cheats.Add(YCheats::Scramble("flyhigh"), YCheat::Toggle);
    cheats.Add(YCheats::Scramble("oneshot"), YCheat::OneShot);
    Seed("actor_records", "cheats", std::string(1, '\2') + Stored([&](CArchive& ar) { cheats.Serialize(ar); }));
}
// The sample data's population scripts, and one without its trailer.
void PopulationSeeds(const std::string& data)
{
    // Four game types with ten scripts each: 40 files, balloon0.rcs through tunnix9.rcs.
    for (const char* type : {"balloon", "dogfight", "airrace", "tunnix"})
        for (int n = 0; n < 10; ++n) {
            const std::string name = std::string(type) + std::to_string(n) + ".rcs";
            Seed("population_script", name, ReadAll(data + "/" + name));
        }
    Seed("population_script", "untrailed", "90\nballoon red 1 10 1\nNULL\nstart blah 2 10 2\nlabel\n");
}
// The sample maps' sound and weather tags, and the sample weather keys.
void WeatherSeeds()
{
    Seed("weather_tags", "meadow",
         "tag MapSound00 \"Ambient:Birds\":90:300:10:4:L\ntag MapSound01 \"Frogs\":120:250:5:6:W\n"
         "tag MapSound02 \"Ambient:as-crow\":280:330:60:3:L\ntag MapSoundLoop00 \"Ambience\":1:365:0\n"
         "tag MapWindLoop00 \"Sounds:wind\":1:365\ntag WeatherRain 60:320\n"
         "w Element00 WeatherElementRain\nw Thunder00 0.2:0.6:[Weather:thunder01]\nw Lightning00 x\n"
         "e MapTagName WeatherRain\ne MinElements 100\ne MaxElements 600\ne BoxSize 40\ne MinAddRate 20\n"
         "e FallRate 14\ne DropRange 6\ne HasThunder 1\ne IsWet 1\ne VoiceClass rain\ne LoopMinVolume -3000\n"
         "e MinLength 0.4\ne MaxLength 1.0\ne LineHead 150,160,190\ne LineTail 300,-5,x\ne IntensityRange 20\n");
    // 32767 and -32768 are the ends of the 16-bit signed range. The tags include an unclosed quote
    // and fields made of nothing but colons.
    Seed("weather_tags", "negative", "e MaxElements -7\ne MinElements 32767\ne BoxSize -32768\ne IntensityRange -3\n"
                                     "tag MapSound00 \"\ntag MapSound01 :::::::\n");
}
}  // namespace

// The game's screens as the layout reads them, and the expression words of
// the game layout, one a line.
void ScreenSeeds(const std::string& data)
{
    // Only sections that ReadScriptSection reports as ScriptRead are seeded; any other section is
    // skipped without a seed.
    std::vector<char> buffer(65536);
    for (const char* section : {"main", "balloondrop", "camera", "InterfaceGameBD"})
        if (ReadScriptSection((data + "/screens.scr").c_str(), section, buffer.data(), static_cast<int>(buffer.size()),
                              true) == ScriptRead)
            Seed("layout_script", std::string("screen ") + section, buffer.data());
    // Renderframe calls with three to six arguments, one inside a group, and one with an "xs 0.5"
    // expression.
    Seed("layout_script", "views",
         "renderframe(0,0,640,480) renderframe(0,0,320,240,60,1) group(10,10,100,100) renderframe(0,0,90,90,xs 0.5) "
         "renderframe(0,0,91,90) endgroup renderframe(1,2,3) renderframe(0,0,9,9,0) renderframe(0,0,9,9,180)");
    // One expression a line, including values no float or int can hold (1e40, 1e30), the least
    // 32-bit int, and an unclosed quote.
    Seed("layout_values", "words",
         "xr\nxc 5\n-xc 40\n-10 xc\nxs 0.5\n-ys 0.25 3\nvl -5\nvxc -40\nvys 0.5\nstr Lives\nstr 0 2\n"
         "str cpos\nsetting Speed 1\nlayout Panel\nconfig sys_map\ncyaw 3\ncpitch\ncrange\ncthirdperson\ncy 1\n"
         "cx\ncz\ncalt\nclat\nclon\ncheading\nxprogress 90\nxthrottle\nxfuel\ncompassx\ncompassy\n"
         "interfacecharteaser\ninterfacedonextlevel\ninterfaceepisode\ninterfaceeditscore\n\"quoted\"\n\"open\n"
         "cpos\ncvel\ncorient\ncslow\ncping\ncountdown\ninterfacescorename1\ninterfacescorepicture5\n"
         "interfacebg\nstr\nstr str str 1\n1e40\nxs 1e30\n-2147483648 -1\n");
}

int main(int argc, char** argv)
{
    // Exactly three arguments, DATA, SOURCE and OUT; any other count ends the run with status 2
    // before anything is written.
    if (argc != 4) {
        std::fprintf(stderr, "usage: fuzz_seeds DATA SOURCE OUT\n");
        return 2;
    }
    g_out = argv[3];
    // Runs first, before any catalog or archive is read or written.
    fuzz::RegisterResourceTypes();
    CatalogSeeds(argv[1]);
    ImageSeeds(argv[1]);
    ArchiveSeeds();
    FontSeeds(argv[1]);
    SpriteSeeds(argv[1]);
    MeshSeeds();
    PatternSeeds();
    ModelSeeds(argv[1]);
    InputSettingsSeeds();
    WeatherSeeds();
    // Only TextSeeds reads from the source tree (SOURCE); MapSeeds also changes the current folder
    // for a time and restores it before returning.
    TextSeeds(argv[2]);
    TextureSeeds(argv[1]);
    MapSeeds(argv[1]);
    EmitterSeeds(argv[1]);
    ControlSeeds();
    ActorRecordSeeds();
    PopulationSeeds(argv[1]);
    ScreenSeeds(argv[1]);
    return 0;
}
