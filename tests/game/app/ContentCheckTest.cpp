// The content check that modders run: the shipped assets pass, and a copy with
// one broken file is reported by that file, entry and field.

#include "game/app/ContentCheck.h"
#include "tests/support/HeadlessTest.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class ContentCheckTest : public eng::testing::HeadlessTest {
protected:
    static std::string joined(const std::vector<std::string>& lines)
    {
        std::string out;
        for (const auto& line : lines) {
            out += line + "\n";
        }
        return out;
    }

    static std::string slurp(const fs::path& path)
    {
        // Binary mode here and in spit keeps line endings untouched, so a file that is read and
        // written back has the same bytes as before.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static void spit(const fs::path& path, const std::string& text)
    {
        // The old content is truncated, not appended to. The stream closes when the function
        // returns, so the text is on disk before the next check.run().
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
};

TEST_F(ContentCheckTest, TheShippedContentPasses)
{
    game::ContentCheck check(assetsDir());
    const auto faults = check.run();
    EXPECT_TRUE(faults.empty()) << joined(faults);
    // Guards against an empty success: a check that read nothing would report no faults either.
    EXPECT_GT(check.files_checked(), 300) << "every level, map, layout and animation is read";
}

TEST_F(ContentCheckTest, ABrokenFileIsNamedWithItsEntryAndField)
{
    // One broken file at a time in a copy of the assets: the first occurrence of `from` becomes `to`.
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* fault; // the start of the line that names it
    };
    // The file that is edited is not always the one that is blamed. Changing the id "0,20" in
    // guanka/bounce1-1.json breaks the entry in Sold.json that names level 1-1 as a source, so the
    // fault starts with Sold.json. Renaming the movement in action/sold110.ExportJson is likewise
    // reported at the SoldType entry that needs it.
    const Case cases[] = {
        {"guanka/levelSold1-7.json", "\"Line\": \"1\"", "\"Line\": \"5\"",
         "guanka/levelSold1-7.json: SoldInfo[0]: Line: lane 5 is not one of 1..4"},
        {"guanka/levelSold1-7.json", "\"Line\": \"2,1\"", "\"Line\": \"2\"",
         "guanka/levelSold1-7.json: SoldInfo[2]: Line: 1 lanes for 2 units"},
        {"guanka/levelSold1-7.json", "\"TimesCnt\": 9", "\"TimesCnt\": 0",
         "guanka/levelSold1-7.json: SoldInfo: no wave survives"},
        {"guanka/levelSold1-7.json", "\"LoadTypes\": \"", "\"LoadTypes\": \"25,",
         "guanka/levelSold1-7.json: LoadTypes: 25 is not an enemy soldier"},
        {"guanka/levelSold1-2.json", "\"SepTime\": 12", "\"SepTime\": 0",
         "guanka/levelSold1-2.json: SoldInfo[0]: SepTime: 0 is not later"},
        {"guanka/bounce1-1.json", "\"id\": \"0,20\"", "\"id\": \"0,21\"",
         "Sold.json: SoldType[20]: gotoGuanka: level 1-1 is named as a way to get it"},
        {"guanka/bounce2-1.json", "\"type\": \"0", "\"type\": \"9",
         "guanka/bounce2-1.json: reward 0: type: 9 is not a reward type"},
        {"item/item_4.json", "\"IconPre\": 1", "\"IconPre\": 77",
         "item/item_4.json: IconPre: names item/img_77.png, which does not ship"},
        {"Sold.json", "\"bdSkillid\": \"1\"", "\"bdSkillid\": \"99\"",
         "Sold.json: SoldType[0]: bdSkillid: passive skill 99 is not in BdSkill.json"},
        {"Sold.json", "\"speed\": 45", "\"speed\": 0", "Sold.json: SoldType[0]: speed: must be a whole number above 0"},
        {"Hero.json", "\"Skillid\": 1", "\"Skillid\": 9", "Hero.json: HeroType[0]: Skillid: hero skill 9"},
        {"BdSkill.json", "\"effectid\": \"1\"", "\"effectid\": \"500\"",
         "BdSkill.json: BdSkill[0]: effectid: effect 500 is not in SkillEffect.json"},
        {"txt.json", "The enemy attacks in %d seconds!", "The enemy attacks in %s seconds!",
         "txt.json: Txt[54]: txt: "},
        {"data/smartConfig.json", "\"difficultOneJl\": \"25,25,25,25\"", "\"difficultOneJl\": \"0,0,0,0\"",
         "data/smartConfig.json: difficultOneJl: four lane weights"},
        {"data/smartConfig.json", "{", "{{", "data/smartConfig.json: does not parse"},
        {"data/gameinit.json", "\"guankaMap\": \"99,1,", "\"guankaMap\": \"99,8,",
         "data/gameinit.json: guankaMap entry 1 (level 1-2): guankaMap: names map/T8.tmx"},
        {"map/T2.tmx", "<map ", "<mapp ", "map/T2.tmx: "},
        {"ui/pause.json", "ui/pause/panel.png", "ui/pause/nopanel.png",
         "ui/pause.json: picture: names ui/pause/nopanel.png"},
        {"action/sold110.ExportJson", "\"gongji\"", "\"gongjj\"",
         "Sold.json: SoldType[20]: armature: armature sold110 in action/sold110.ExportJson has no movement \"gongji\""},
        {"fight_tishi.json", "\"txt\": \"", "\"txt\": 5, \"x\": \"", "fight_tishi.json: Txt[0]: txt: must be a text"},
    };
    // The edits go to a copy under the writable directory, so the shipped assets stay as they are.
    // fs::copy has no overwrite option here and throws if a target file already exists.
    const fs::path copy = fs::path(writableDir()) / "assets";
    fs::copy(assetsDir(), copy, fs::copy_options::recursive);
    // One check object serves all the cases. The files change after it was built and after its
    // first run, so run() has to read them again for an edit to show up.
    game::ContentCheck check(copy.string());
    // Without a fault-free start, a fault that was already there could satisfy a case below.
    ASSERT_TRUE(check.run().empty()) << "the copy starts sound";
    for (const Case& c : cases) {
        const fs::path file = copy / c.file;
        const std::string original = slurp(file);
        const size_t at = original.find(c.from);
        // A pattern that no longer occurs in the assets ends the test here. Otherwise replace()
        // would be called with npos and throw out_of_range.
        ASSERT_NE(at, std::string::npos) << c.file << " has no " << c.from;
        // The replacement works on a temporary copy, so original still holds the text needed for
        // the restore. The lengths may differ, as when "{" becomes "{{".
        spit(file, std::string(original).replace(at, std::string(c.from).size(), c.to));
        const auto faults = check.run();
        // Restored before the expectation, so the next case starts from sound files whether or not
        // this one passes. Several cases in a row edit the same file and would otherwise pile up.
        spit(file, original);
        // One line with the wanted beginning is enough; an edit may cause further faults, and the
        // rest of the line is free to vary.
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(),
                                [&c](const std::string& line) { return line.starts_with(c.fault); }))
            << c.file << ": " << c.from << " -> " << c.to << "\nwanted: " << c.fault << "\ngot:\n"
            << joined(faults);
    }
}

} // namespace
