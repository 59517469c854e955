// The packaged assets the build made from their sources under assets/.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "core/QvSharedInstanceManager.h"
#include "core/files/QvJSONFileUtil.h"
#include "core/testing/QvClientTestSupport.h"
#include "engine/app/EngDirector.h"
#include "engine/io/EngFileUtils.h"
#include "engine/io/EngLayoutReader.h"
#include "engine/media/EngImage.h"
#include "engine/media/EngTMXTiledMap.h"
#include "engine/media/EngTexture.h"
#include "logic/tables/QvTable.h"
#include "scenes/loading/QvPreloader.h"
#include "ui/loading/QvUIConfig.h"
#include "ui/loading/QvUILoader.h"
#include "world/map/QvTiledMap.h"
#include "world/map/QvWorldRender.h"

namespace {

// Checks that the packaged assets match their sources, can be read by the client's own classes,
// and name no file, frame or sound that is absent. The first tests compare scrambled JSON with its
// source and run the scramble tool on bad input. The rest use AssetCatalogue, which first gathers
// names with their origin and then, in check(), loads what they refer to and lists the faults. Its
// sprite frames go into a cache shared by the process, so the fixture empties that before and
// after. This helper returns raw bytes, and an empty string when the file cannot be opened.
std::string bytesOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(QvPackagedAssetsTest, ScrambledCopiesHoldTheirSourcesCompactly) {
    for (const char* asset : {"Table.json", "UI/Resource/uiconfig.json"}) {
        const std::string packaged = std::string(QV_PACKAGED_DIR) + "/" + asset;
        rapidjson::Document source;
        rapidjson::Document copy;
        ASSERT_TRUE(QvJSONFileUtil::readFile(std::string(QV_ASSETS_DIR) + "/" + asset, source, false)) << asset;
        ASSERT_TRUE(QvJSONFileUtil::readFile(packaged, copy, true)) << asset;
        // The same file must fail when read as plain JSON, which proves that it really is
        // scrambled. That attempt was given copy as its output, so the document is read once more
        // before it is compared.
        EXPECT_FALSE(QvJSONFileUtil::readFile(packaged, copy, false)) << asset;
        ASSERT_TRUE(QvJSONFileUtil::readFile(packaged, copy, true)) << asset;
        EXPECT_TRUE(copy == source) << asset;
        rapidjson::StringBuffer compact;
        rapidjson::Writer<rapidjson::StringBuffer> writer(compact);
        source.Accept(writer);
        // Equal documents could still differ in white space. Undoing the scramble must give byte
        // for byte what the compact writer makes of the source.
        EXPECT_EQ(QvJSONFileUtil::xor_func(bytesOf(packaged)), std::string(compact.GetString(), compact.GetSize()))
            << asset;
    }
}

TEST(QvPackagedAssetsTest, ClientReadsThePackagedFiles) {
    qvtest::ScopedWritableDirectory writable;
    // Has to come before the config is constructed: no load call follows, so the constructor is
    // what reads uiconfig.json, from the root set here.
    eng::FileUtils::get()->setAssetRoot(QV_PACKAGED_DIR);

    const QvUIConfig config;
    rapidjson::Document source;
    ASSERT_TRUE(QvJSONFileUtil::readFile(std::string(QV_ASSETS_DIR) + "/UI/Resource/uiconfig.json", source, false));
    // The expected colour is taken from the source file, not written out, so a new colour in the
    // assets needs no change here.
    const rapidjson::Value& colour = source["dialog_ttf_color"];
    EXPECT_EQ(config.getDialogTTFColor(),
              eng::Color3B(static_cast<uint8_t>(colour["r"].GetInt()), static_cast<uint8_t>(colour["g"].GetInt()),
                           static_cast<uint8_t>(colour["b"].GetInt())));

    rapidjson::Document tables;
    ASSERT_TRUE(QvJSONFileUtil::readFile(eng::FileUtils::get()->fullPathForFilename("Table.json"), tables, true));
    QvTable table;
    EXPECT_TRUE(table.loadFromJSON(tables));
}

TEST(QvPackagedAssetsTest, ScrambleToolRefusesWhatIsNotJSON) {
    qvtest::ScopedWritableDirectory folder;
    const std::string broken = folder.path() + "broken.json";
    const std::string out = folder.path() + "out.json";
    // The stream is a temporary and closes at the end of the statement, so the truncated JSON is
    // on disk before the tool runs.
    std::ofstream(broken) << "{\"a\":";
    const std::string tool = QV_SCRAMBLE_TOOL;
    auto status = [&](const std::string& arguments) {
        const int raw = std::system((tool + " " + arguments + " 2>/dev/null").c_str());
        // system() returns a wait status, not the exit code, so it has to be unpacked. A tool
        // ended by a signal gives -1, which matches none of the expected codes.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    // The tool tells its refusals apart: 1 for missing arguments, 2 for a source that is broken or
    // absent, 3 for a target it cannot write, here because the folder "no" does not exist.
    EXPECT_EQ(status(""), 1);
    EXPECT_EQ(status(broken + " " + out), 2);
    EXPECT_EQ(status(folder.path() + "missing.json " + out), 2);
    // The refusals above must not leave a partial or empty output file behind.
    EXPECT_FALSE(std::ifstream(out).good());
    EXPECT_EQ(status(std::string(QV_ASSETS_DIR) + "/UI/Resource/uiconfig.json " + folder.path() + "no/dir.json"), 3);
}

// Every file the table document, the client's own names and the layouts
// under an asset root reference, by kind, and what is wrong with them.
class AssetCatalogue {
public:
    // Call the add methods first and check() afterwards. Names are kept once, with the first place
    // that mentioned them, since emplace leaves an existing entry alone; sources added earlier
    // therefore win in the messages.
    explicit AssetCatalogue(std::string root) : _root(std::move(root)) {}

    // The file names of every row of every table but the texts.
    void addTables(const rapidjson::Value& document) {
        for (const rapidjson::Value& table : document.GetArray()) {
            const std::string name = table["name"].GetString();
            // Texts can end in anything, even ".png", without meaning a file, so the string table
            // is left out, and the version table with it. The document must be an array of tables
            // with a name and a data array; that is not checked here.
            if (name == "string" || name == "version") continue;
            for (const rapidjson::Value& row : table["data"].GetArray()) {
                for (const auto& column : row.GetObject()) {
                    if (column.value.IsString()) {
                        addName(column.name.GetString(), column.value.GetString(), name);
                    }
                }
            }
        }
    }
    // A value of a column: a file by its extension, a sound by its column.
    void addName(const std::string& column, const std::string& value, const std::string& from) {
        // The call rfind(x, 0) == 0 tests for a prefix. Empty cells, None and web addresses refer
        // to no packaged file.
        if (value.empty() || value == "None" || value.rfind("http", 0) == 0) return;
        // The column is looked at before the extension. Sound names such as snd_a have no
        // extension to go by, and a base tile names a frame inside a sheet, so a value ending in
        // .png there must not be sought as a file. A value that fits no branch is ignored.
        if (column.rfind("snd_", 0) == 0 || column.rfind("bgm_", 0) == 0) {
            _sounds.emplace(value, from);
        } else if (column.rfind("img_basetile", 0) == 0) {
            _frames.emplace(value, from);
        } else if (endsWith(value, ".ccbi")) {
            _layouts.emplace(value, from);
        } else if (endsWith(value, ".png")) {
            _pictures.emplace(value, from);
        } else if (endsWith(value, ".plist")) {
            _sheets.emplace(value, from);
        } else if (endsWith(value, ".tmx")) {
            _maps.emplace(value, from);
        }
    }
    // Every layout and frame sheet under the root.
    void addPackagedFiles() {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(_root)) {
            // Paths are made relative with forward slashes so that they equal the names in tables
            // and layouts, and a file already named there is not entered twice. Pictures, fonts
            // and maps are not gathered here; they are checked only if something names them.
            const std::string name = std::filesystem::relative(entry.path(), _root).generic_string();
            if (endsWith(name, ".ccbi")) _layouts.emplace(name, "the packaged files");
            if (endsWith(name, ".plist")) _sheets.emplace(name, "the packaged files");
        }
    }
    void addLayout(const std::string& name, const std::string& from) { _layouts.emplace(name, from); }
    void addSheet(const std::string& name, const std::string& from) { _sheets.emplace(name, from); }
    void addPicture(const std::string& name, const std::string& from) { _pictures.emplace(name, from); }
    void addMap(const std::string& name, const std::string& from) { _maps.emplace(name, from); }

    // "NAME (from WHERE): what is wrong", one line per fault, in name order by kind.
    std::vector<std::string> check() {
        // The order of the steps matters. Layouts come first because reading them adds frames,
        // pictures, fonts and further layouts. Sheets must be loaded before frames are looked up
        // in the cache. The asset root set here stays in force after the call.
        _problems.clear();
        eng::FileUtils::get()->setAssetRoot(_root);
        // A layout adds the layouts it includes: walk until none is new.
        std::set<std::string> read;
        for (bool added = true; added;) {
            added = false;
            // Works on a copy, as checkLayout adds to _layouts while the loop runs. Names found in
            // this round wait for the next one, whatever their place in the order. The read set
            // lets each layout through once, so layouts that include one another still come to an
            // end.
            const std::map<std::string, std::string> layouts = _layouts;
            for (const auto& [name, from] : layouts) {
                if (read.insert(name).second) {
                    checkLayout(name, from);
                    added = true;
                }
            }
        }
        for (const auto& [name, from] : _sheets) {
            if (!exists(name, from)) continue;
            if (!eng::SpriteFrameCache::get()->addSpriteFramesWithFile(name))
                fault(name, from, "the sheet does not load");
        }
        for (const auto& [frame, from] : _frames) {
            // The cache is asked, not a particular sheet: it is enough that one of the loaded
            // sheets holds the frame.
            if (eng::SpriteFrameCache::get()->spriteFrameByName(frame) == nullptr) {
                fault(frame, from, "no frame sheet holds the frame");
            }
        }
        for (const auto& [name, from] : _pictures) {
            eng::RefPtr<eng::Image> image(eng::Image::create());
            if (exists(name, from) && !image->initWithImageFile(full(name)))
                fault(name, from, "the picture does not decode");
        }
        for (const auto& [name, from] : _fonts) {
            if (!exists(name, from)) continue;
            std::smatch page;
            const std::string text = bytesOf(full(name));
            // Only page 0 of the font is looked up. A font without that line is reported and has
            // no picture to follow.
            if (!std::regex_search(text, page, std::regex("page id=0 file=\"([^\"]+)\""))) {
                fault(name, from, "the font names no page");
                continue;
            }
            // The page's file name is relative to the font's own folder: a font UI/f.fnt naming
            // f.png leads to UI/f.png. A fault in the picture is reported with the font as its
            // origin.
            const std::string picture = (std::filesystem::path(name).parent_path() / page[1].str()).generic_string();
            eng::RefPtr<eng::Image> image(eng::Image::create());
            if (exists(picture, name) && !image->initWithImageFile(full(picture))) {
                fault(picture, name, "the picture does not decode");
            }
        }
        for (const auto& [name, from] : _maps) {
            if (exists(name, from) && eng::TMXTiledMap::create(name) == nullptr)
                fault(name, from, "the map does not load");
        }
        checkSounds();
        return _problems;
    }
    size_t layoutCount() const { return _layouts.size(); }
    size_t soundCount() const { return _sounds.size(); }

private:
    static bool endsWith(const std::string& text, const std::string& end) {
        // The size is compared first, because the subtraction is unsigned and would wrap for a
        // text shorter than the ending.
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }
    std::string full(const std::string& name) const { return _root + "/" + name; }
    void fault(const std::string& name, const std::string& from, const std::string& what) {
        _problems.push_back(name + " (from " + from + "): " + what);
    }
    bool exists(const std::string& name, const std::string& from) {
        // Records the fault itself, so callers just skip the entry. A folder of that name counts
        // as missing too.
        if (std::filesystem::is_regular_file(full(name))) return true;
        fault(name, from, "missing");
        return false;
    }

    // Works in two passes. The JSON is walked by hand to collect names, then the engine's reader
    // builds the nodes from the same text. Both are needed: the reader accepts a layout whose
    // picture is broken or whose frame is unknown, and the walk does not notice an unknown class.
    void checkLayout(const std::string& name, const std::string& from) {
        if (!exists(name, from)) return;
        rapidjson::Document doc;
        const std::string text = bytesOf(full(name));
        doc.Parse(text.c_str(), text.size());
        if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("root")) {
            fault(name, from, "not a layout document");
            return;
        }
        walk(doc["root"], name);
        if (doc.HasMember("sequences") && doc["sequences"].IsArray()) {
            for (const rapidjson::Value& sequence : doc["sequences"].GetArray()) {
                if (!sequence.IsObject() || !sequence.HasMember("tracks") || !sequence["tracks"].IsArray()) continue;
                for (const rapidjson::Value& track : sequence["tracks"].GetArray()) {
                    // Animations can switch a sprite to frames that no node mentions. Their names
                    // sit in the key values of tracks whose property is "frame", so these are
                    // collected too.
                    const bool frames = track.IsObject() && track.HasMember("property") &&
                                        track["property"] == "frame" && track.HasMember("keys") &&
                                        track["keys"].IsArray();
                    if (!frames) continue;
                    for (const rapidjson::Value& key : track["keys"].GetArray()) {
                        if (key.IsObject() && key.HasMember("value") && key["value"].IsString()) {
                            _frames.emplace(key["value"].GetString(), name);
                        }
                    }
                }
            }
        }
        eng::RefPtr<eng::LayoutReader> reader(
            eng::LayoutReader::create(eng::NodeLoaderLibrary::sharedNodeLoaderLibrary()));
        // Uses the same 1280 by 800 size that the fixture gives the director. A null root means
        // the reader refused the layout, and its last error becomes the message.
        eng::RefPtr<eng::Node> root(reader->readNodeGraphFromString(text, eng::Size(1280, 800), name));
        if (root.get() == nullptr) {
            fault(name, from, "the layout reader refuses it: " + reader->getLastError());
        }
    }
    void walk(const rapidjson::Value& node, const std::string& layout) {
        if (!node.IsObject()) return;
        auto text = [&node](const char* key) {
            // Gives an empty text for an absent or non-string member. The check comes first
            // because RapidJSON's operator[] may not be used on a member that does not exist.
            return node.HasMember(key) && node[key].IsString() ? std::string(node[key].GetString()) : std::string();
        };
        if (!text("frame").empty()) _frames.emplace(text("frame"), layout);
        if (!text("file").empty()) _pictures.emplace(text("file"), layout);
        // Only bitmap fonts are files to follow here; other font names are passed over.
        if (endsWith(text("font"), ".fnt")) _fonts.emplace(text("font"), layout);
        // The included layout is not opened at this point. It joins the list and gets its own turn
        // in a later round of check().
        if (!text("include").empty()) _layouts.emplace(text("include"), layout);
        if (node.HasMember("children") && node["children"].IsArray()) {
            for (const rapidjson::Value& child : node["children"].GetArray()) walk(child, layout);
        }
    }
    // The bank names every sound the tables name, and the five categories.
    void checkSounds() {
        const std::string bank = "sound/tidecrest.fev";
        // Without the bank one fault is reported and the rest skipped; otherwise each sound would
        // be listed as lacking too.
        if (!exists(bank, "the audio bridge")) return;
        std::istringstream lines(bytesOf(full(bank)));
        std::set<std::string> events;
        std::set<std::string> categories;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string kind, name;
            // Only the first two words of a line count: "event snd_a ui" registers snd_a, and the
            // category behind it is not compared. Lines of another kind, such as "fev 1", are
            // ignored.
            words >> kind >> name;
            if (kind == "event") events.insert(name);
            if (kind == "category") categories.insert(name);
        }
        for (const char* category : {"bgm", "combat", "ui", "tower", "spell"}) {
            if (categories.count(category) == 0) fault(category, bank, "the bank lacks the category");
        }
        for (const auto& [name, from] : _sounds) {
            if (events.count(name) == 0) fault(name, from, "the sound bank has no such event");
        }
    }

    std::string _root;
    std::map<std::string, std::string> _layouts, _sheets, _pictures, _fonts, _maps, _sounds, _frames;
    std::vector<std::string> _problems;
};

class QvPackagedCatalogueTest : public qvtest::RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        eng::Director::get()->setWinSize(eng::Size(1280, 800));
        // Faults are expected and gathered by the catalogue, so the engine's own messages and
        // alerts are silenced. TearDown takes the empty handlers out again.
        eng::LayoutReader::setMessageHandler([](const std::string&) {});
        eng::FileUtils::get()->setAlertHandler([](const std::string&) {});
        QvSharedInstanceManager::sharedInstance();  // registers the classes
        // Frames left by an earlier test would make a missing frame look present.
        eng::SpriteFrameCache::get()->removeSpriteFrames();
    }
    void TearDown() override {
        eng::LayoutReader::setMessageHandler(nullptr);
        eng::FileUtils::get()->setAlertHandler(nullptr);
        eng::SpriteFrameCache::get()->removeSpriteFrames();
        RegistryTest::TearDown();
    }
    static std::string join(const std::vector<std::string>& lines) {
        std::string all;
        for (const std::string& line : lines) all += line + "\n";
        return all;
    }
};

TEST_F(QvPackagedCatalogueTest, EveryFileTheTablesTheClientAndTheLayoutsNameIsPackagedAndLoads) {
    eng::FileUtils::get()->setAssetRoot(QV_PACKAGED_DIR);
    rapidjson::Document tables;
    ASSERT_TRUE(QvJSONFileUtil::readFile(std::string(QV_PACKAGED_DIR) + "/Table.json", tables, true));
    // The preloader gathers its names from the shared table, so that has to be filled before
    // gatherNames is called below.
    ASSERT_TRUE(table()->loadFromJSON(tables));

    AssetCatalogue catalogue(QV_PACKAGED_DIR);
    catalogue.addTables(tables);
    for (const std::string& name : QvPreloader::gatherNames(table())) catalogue.addLayout(name, "the preloader");
    for (const char* sheet : {QvWorldRender::kBaseTileSheet, QvWorldRender::kTerritorySheet, QvTiledMap::kArrowSheet,
                              QvUILoader::kFrameSheet}) {
        catalogue.addSheet(sheet, "the client");
    }
    catalogue.addMap(QvTiledMap::kTiledMapFile, "the client");
    // A name that only code mentions has to be added by hand, as addPackagedFiles gathers no
    // pictures.
    catalogue.addPicture("UI/Resource/icon_tidecrest_vorsa.png", "the present box");
    // Comes last, so that a file also named by a table or the client is reported with that more
    // telling origin.
    catalogue.addPackagedFiles();
    const std::vector<std::string> problems = catalogue.check();
    EXPECT_TRUE(problems.empty()) << join(problems);
    // The walk saw the views of every building level, troop level and projectile.
    EXPECT_GT(catalogue.layoutCount(), 230u + 54u + 17u);
    // Guards against a pass on nothing: with no sounds gathered, the list of problems would be
    // empty as well. The layout count above does the same, with more than 301 required, and is
    // taken after check() so that included layouts are part of it.
    EXPECT_GT(catalogue.soundCount(), 100u);
}

// The checks themselves, on a small root with one fault of each kind.
TEST_F(QvPackagedCatalogueTest, EachFaultIsNamedWithWhereTheNameCameFrom) {
    qvtest::ScopedWritableDirectory folder;
    const std::string root = folder.path() + "root";
    auto put = [&root](const std::string& name, const std::string& bytes) {
        // Creates the folders on the way first, since an output stream cannot open a file in a
        // folder that does not exist.
        std::filesystem::create_directories(std::filesystem::path(root + "/" + name).parent_path());
        std::ofstream(root + "/" + name, std::ios::binary) << bytes;
    };
    const std::string good = bytesOf(std::string(QV_ASSETS_DIR) + "/scene/ground.png");
    put("a.png", good);
    // The first 30 bytes of a real picture: the file exists but cannot be decoded, which separates
    // this fault from a missing one.
    put("broken.png", good.substr(0, 30));
    const std::string arrows = bytesOf(std::string(QV_ASSETS_DIR) + "/scene/arrow.plist");
    put("sheet.plist", arrows);
    put("arrow.png", bytesOf(std::string(QV_ASSETS_DIR) + "/scene/arrow.png"));
    // A copy of the working sheet with each "arrow" changed to "lost". The original has its
    // arrow.png beside it, and no lost.png is put there.
    put("lost.plist", std::regex_replace(arrows, std::regex("arrow"), "lost"));
    // The reader accepts this layout, so its three faults come out of the later steps: a frame in
    // no sheet, a picture that does not decode, and a font whose page is missing. The frame
    // arrow_01.png is found through sheet.plist and gives none.
    put("V/good.ccbi", R"({"qvl": 1, "root": {"class": "Node", "children": [
        {"class": "Sprite", "file": "a.png"}, {"class": "Sprite", "frame": "arrow_01.png"},
        {"class": "Sprite", "frame": "no_frame.png"},
        {"class": "Sprite", "file": "broken.png"}, {"class": "LabelBMFont", "font": "f.fnt"}]}})");
    put("V/outer.ccbi", R"({"qvl": 1, "root": {"class": "Node", "children": [{"include": "V/gone.ccbi"}]}})");
    put("V/refused.ccbi", R"({"qvl": 1, "root": {"class": "NoSuchClass"}})");
    put("f.fnt", "info face=\"f\"\npage id=0 file=\"f.png\"\n");
    put("sound/tidecrest.fev",
        "fev 1\ncategory bgm\ncategory combat\ncategory ui\ncategory tower\ncategory spell\n"
        "event snd_a ui\n");
    rapidjson::Document tables;
    // Of the sounds only snd_b is a fault: snd_a is in the bank and None is skipped. The string
    // table's "skipped.png" must not appear in the result.
    tables.Parse(R"([{"name": "troop_res", "data": [{"ccbi": "T/missing.ccbi", "icon": "a.png", "snd_die": "snd_a",
                      "snd_atk1": "snd_b", "snd_jump": "None"}]},
                     {"name": "string", "data": [{"sid": "x", "en": "skipped.png"}]}])");

    AssetCatalogue catalogue(root);
    catalogue.addTables(tables);
    catalogue.addPackagedFiles();
    // Lists faults in the order check() finds them. The first round of layouts ends with
    // V/refused.ccbi; V/gone.ccbi follows because it was learned from V/outer.ccbi and waits for
    // the second round. It shows up twice, once as the reason the outer layout is refused and once
    // as missing itself. Then come sheets, frames, pictures, fonts and sounds.
    const std::vector<std::string> expected = {
        "T/missing.ccbi (from troop_res): missing",
        "V/outer.ccbi (from the packaged files): the layout reader refuses it: V/outer.ccbi: node /0 (include "
        "V/gone.ccbi): includes V/gone.ccbi, which cannot be read",
        "V/refused.ccbi (from the packaged files): the layout reader refuses it: V/refused.ccbi: node / "
        "(NoSuchClass): names an unknown class \"NoSuchClass\"",
        "V/gone.ccbi (from V/outer.ccbi): missing",
        "lost.plist (from the packaged files): the sheet does not load",
        "no_frame.png (from V/good.ccbi): no frame sheet holds the frame",
        "broken.png (from V/good.ccbi): the picture does not decode",
        "f.png (from f.fnt): missing",
        "snd_b (from troop_res): the sound bank has no such event",
    };
    EXPECT_EQ(catalogue.check(), expected);
}

}  // namespace
