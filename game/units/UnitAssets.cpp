/*
 * Derives the names of a unit's pictures, animations and sounds from its kind and id by arithmetic
 * alone, without looking for the files. UnitAssets::of picks the numbering for the kind, and
 * name_pictures applies the shared naming pattern. Kinds without a branch, such as walls, get
 * empty names.
 */
#include "game/units/UnitAssets.h"

namespace {

// Arm and type of a soldier id on either side: q in 0..19.
int soldier_q(int id)
{
    // Player id 27 and enemy id 7 both give 7, so the two sides share arrows and hit effects.
    return id >= 20 ? id - 20 : id;
}

int arrow_number(int q)
{
    // The tens digit is the group of five plus one, the units digit the place in it: q 7 gives 22.
    return (q / 5 + 1) * 10 + q % 5;
}

// The portrait, its two icons, the drag picture and the body of unit picture number n.
void name_pictures(UnitAssets& a, const std::string& picture, const std::string& drag, const std::string& body,
                   const std::string& n)
{
    a.touXiang = "png/" + picture + n + ".png";
    a.tubiao_one = "png/" + picture + n + "-1.png";
    a.tubiao_two = "png/" + picture + n + "-2.png";
    a.tuoFang = "png/" + drag + n + ".png";
    a.armature = "action/" + body + n + ".ExportJson";
    a.armature_name = body + n;
}

} // namespace

int UnitAssets::soldier_number(int kind, int id)
{
    const bool player = kind == 0;
    const int b = player ? id - 20 : id;
    const int side = player ? 20 : 0;
    int c = 0;
    // Each group of five moves up by five more, so every group starts a new ten. Player id 25 has
    // b 5 and c 10, which gives 10 + 20 + 90 = 120.
    if (b <= 4) {
        c = b;
    } else if (b <= 9) {
        c = b + 5;
    } else if (b <= 14) {
        c = b + 10;
    } else if (b <= 19) {
        c = b + 15;
    }
    return c + side + (player ? 90 : 10);
}

int UnitAssets::hit_effect_number(int id)
{
    if (id > 39) {
        return 0;
    }
    const int q = soldier_q(id);
    // Some soldiers reuse an effect: q 13 and 17 share 1 with q 0, 18 shares 2 with q 1, and 19
    // takes the 14 that 13 leaves free.
    if (q == 13 || q == 17) {
        return 1;
    }
    if (q == 18) {
        return 2;
    }
    if (q == 19) {
        return 14;
    }
    return q + 1;
}

UnitAssets UnitAssets::of(int kind, int id)
{
    UnitAssets a;
    if (kind == 0 || kind == 1) {
        const std::string k = std::to_string(arrow_number(soldier_q(id)));
        a.tool_path = "png/arrow" + k + ".png";
        a.bd_tool_path = "png/arrow" + k + "_2.png";
        const std::string m = std::to_string(hit_effect_number(id));
        a.actTx_path = "ActTx/daji" + m + ".ExportJson";
        a.actTx_name = "daji" + m;
        const std::string n = std::to_string(soldier_number(kind, id));
        name_pictures(a, "sold", "SoldOpt", "sold", n);
        a.act_music = "music/" + n + "-1.mp3";
        a.dead_music = "music/" + n + "-2.mp3";
    } else if (kind == 2) {
        const std::string n = std::to_string(id - 400);
        name_pictures(a, "hero", "HeroOpt", "hero", n);
        a.hero_deadImage = "png/hero" + n + "-4.png";
    } else if (kind == 5) {
        const std::string n = std::to_string(building_number(id));
        name_pictures(a, "builder", "BuilderOpt", "BuildH", n);
        // Buildings share one projectile and one hit effect whatever their id; bd_tool_path stays
        // empty.
        a.tool_path = "png/arrow24.png";
        a.actTx_path = "ActTx/daji7.ExportJson";
        a.actTx_name = "daji7";
    }
    return a;
}
