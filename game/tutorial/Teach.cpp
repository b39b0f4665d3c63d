/*
 * Keeps the lesson registry as seven parallel lists, where index i describes one lesson in all of
 * them. reload fills them from comma-separated texts, check finds the lesson due for the screen
 * type set beforehand, and modify_is_use_vector marks one completed and writes the list back.
 * getIstance reloads when the writable directory has changed, which also resets the screen type,
 * so set it after fetching the instance.
 */
#include "game/tutorial/Teach.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "game/data/MySelfFunction.h"
#include "game/data/ReadStaticJson.h"
#include "game/tutorial/TeachJson.h"

namespace {

eng::RefPtr<Teach>& instance()
{
    static eng::RefPtr<Teach> teach;
    return teach;
}

std::string writable_path()
{
    return eng::Director::hasInstance() ? eng::Director::getInstance().getFileUtils().writablePath() : std::string();
}

} // namespace

Teach* Teach::getIstance()
{
    eng::RefPtr<Teach>& teach = instance();
    if (!teach) {
        teach = create();
    } else if (teach->read_for != writable_path()) {
        // Completion belongs to the save it was read from.
        teach->reload();
    }
    return teach.get();
}

eng::RefPtr<Teach> Teach::create()
{
    return eng::makeInitialized<Teach>();
}

bool Teach::init()
{
    reload();
    return true;
}

void Teach::reload()
{
    // Recorded before the read, so a failed read is not repeated at each getIstance call.
    read_for = writable_path();
    which_i = 0;
    ui_type = -1;
    for (auto* list : {&ui_id, &type, &is_have, &is_use, &teach_id, &zhangjie, &guanka}) {
        list->clear();
    }
    Json::Value root;
    std::string errors;
    if (!TeachJson::load(teach_path, root, errors)) {
        eng::log("Teach: %s cannot be read: %s; no lesson runs", teach_path.c_str(), errors.c_str());
        return;
    }
    MySelfFunction helper;
    // A missing key or a value that is not a text gives an empty list.
    auto list_of = [&](const char* key) {
        const Json::Value& v = root[key];
        return v.isString() ? helper.to_vector(v.asString(), ",") : std::vector<std::string>();
    };
    std::vector<std::string> lists[7] = {list_of("ui_id"),  list_of("type"),     list_of("is_have"),
                                         list_of("is_use"), list_of("teach_id"), list_of("zhangjie"),
                                         list_of("guanka")};
    for (const auto& list : lists) {
        if (list.size() != lists[0].size()) {
            // Entry i is the i-th element of every list: lists of different lengths pair nothing safely.
            eng::log("Teach: %s lists differ in length; no lesson runs", teach_path.c_str());
            return;
        }
    }
    // The members are filled only after all lengths match; every earlier return leaves the
    // registry empty.
    ui_id = std::move(lists[0]);
    type = std::move(lists[1]);
    is_have = std::move(lists[2]);
    is_use = std::move(lists[3]);
    teach_id = std::move(lists[4]);
    zhangjie = std::move(lists[5]);
    guanka = std::move(lists[6]);
}

// The first uncompleted entry for the screen type decides, and later ones are not tried. A type 1
// entry must also match chapter and level: zhangjie 2 and guanka 3 give "teacher/teach2_3.json",
// and a mismatch gives "-1". Use which_i only when the answer is not "-1".
std::string Teach::check(int chapter, int level)
{
    eng::log("int check");
    std::string answer = "-1";
    MySelfFunction helper;
    for (size_t i = 0; i < ui_id.size(); ++i) {
        if (helper.stringToNum(ui_id[i]) != ui_type || helper.stringToNum(is_use[i]) != 0) {
            continue;
        }
        if (helper.stringToNum(type[i]) == 1) {
            if (helper.stringToNum(zhangjie[i]) == chapter && helper.stringToNum(guanka[i]) == level) {
                answer = "teacher/teach" + zhangjie[i] + "_" + guanka[i] + ".json";
            }
        } else {
            answer = "teacher/teach" + teach_id[i] + ".json";
        }
        which_i = static_cast<int>(i);
        break;
    }
    return answer;
}

// An index outside the list counts as not completed.
bool Teach::is_completed(int i) const
{
    return i >= 0 && static_cast<size_t>(i) < is_use.size() && MySelfFunction().stringToNum(is_use[i]) != 0;
}

void Teach::modify_is_use_vector(int i)
{
    if (i < 0 || static_cast<size_t>(i) >= is_use.size()) {
        return;
    }
    is_use[static_cast<size_t>(i)] = std::string(1, '1');
    // Every completion is stored: a learnt lesson must not come back after a restart.
    modify_is_use_json();
}

// Stores the whole list under the key that reload reads, so the text must stay in the form reload
// splits at commas.
void Teach::modify_is_use_json()
{
    const std::string joined = MySelfFunction().vector_to_string(is_use, 10000, "");
    eng::log("modify_is_use_json 95");
    ReadStaticJson(teach_path).update_x_to_Json("is_use", 1, joined);
    eng::log("modify_is_use_json 96");
}
