/*
 * Keeps the editor actions of loaded layouts by file name and plays them as keyframe actions on
 * the widgets. registerLayout must come first; play, stop and isPlaying then find the entry
 * through findAction and look the widgets up by name on each call. The tag given to an action at
 * registration is what ties the three together. While running, a KeyframeTrackAction samples its
 * own copy of a track and writes the values to its target.
 */
#include "engine/ui/ActionPlayer.h"

#include "engine/base/Log.h"
#include "engine/core/actions/Action.h"
#include "engine/ui/Widget.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <unordered_map>

namespace eng {

namespace {

// Tags of running editor actions: one per loaded action, so that replaying
// restarts it and stopping one leaves the others alone.
constexpr int kTagBase = 0x45440000;

// Hands out kTagBase + 1 first and wraps after 0x10000 calls, so a tag comes round again only
// after 65536 registered actions.
int nextTag()
{
    static int counter = 0;
    counter = (counter + 1) % 0x10000;
    return kTagBase + counter;
}

// The root is a plain pointer that does not keep the tree alive; forgetRoot has to drop the entry
// when the tree dies.
struct Registered {
    Widget* root = nullptr;
    std::vector<LayoutAction> actions;
    std::vector<int> tags; // beside actions
};

std::unordered_map<std::string, Registered>& registry()
{
    // Never destroyed: a widget dying during shutdown may still ask it to forget its tree.
    static auto* layouts = new std::unordered_map<std::string, Registered>();
    return *layouts;
}

// The value of one property at time t, from the keys that set it.
template <typename T, typename Get>
std::optional<T> sample(const std::vector<LayoutAction::Key>& keys, float t, Get get)
{
    // Keys that do not set this property are skipped, so properties keyed at different times do
    // not disturb one another. The scan relies on time order: it ends with the last key at or
    // before t and the first one after it. Of several keys at the same time, the last wins.
    const LayoutAction::Key* before = nullptr;
    const LayoutAction::Key* after = nullptr;
    for (const auto& key : keys) {
        if (!get(key)) {
            continue;
        }
        if (key.time <= t) {
            before = &key;
        } else {
            after = &key;
            break;
        }
    }
    if (!before) {
        return std::nullopt; // not animated before its first key
    }
    if constexpr (std::is_same_v<T, bool>) {
        return *get(*before); // visibility steps
    } else {
        if (!after) {
            return *get(*before);
        }
        const float span = after->time - before->time;
        // Keys of 10 at 1 s and 30 at 3 s, sampled at 1.5 s, give f = 0.25 and the value 15.
        const float f = span > 0 ? (t - before->time) / span : 1.0f;
        return *get(*before) + (*get(*after) - *get(*before)) * f;
    }
}

// Animates one widget along one track.
class KeyframeTrackAction : public Action {
public:
    // Takes the track by value, so a run goes on unharmed when the registry entry it came from is
    // replaced or erased.
    KeyframeTrackAction(LayoutAction::Track track, float duration, bool loop)
        : track_(std::move(track)), duration_(duration), loop_(loop)
    {
    }

    void startWithTarget(Node* target) override
    {
        Action::startWithTarget(target);
        elapsed_ = 0;
        // A one-shot of no length is finished at once, but apply(0) below still shows its keys at
        // time 0.
        done_ = !loop_ && duration_ <= 0;
        apply(0);
    }
    [[nodiscard]] bool isDone() const override { return done_; }
    void step(float dt) override
    {
        elapsed_ += dt;
        float t = elapsed_;
        if (loop_) {
            // Wraps the running time into the loop: 5 s into a loop of 2 s samples at 1 s.
            t = duration_ > 0 ? std::fmod(elapsed_, duration_) : 0.0f;
        } else if (t >= duration_) {
            // A late frame can overshoot the end; sampling exactly at the duration makes the
            // widget land on the final values.
            t = duration_;
            done_ = true;
        }
        apply(t);
    }

private:
    void apply(float t)
    {
        Node* node = getTarget();
        if (!node) {
            return;
        }
        const auto& keys = track_.keys;
        if (auto p = sample<Vec2>(keys, t, [](const auto& k) { return k.position; })) {
            node->setPosition(*p);
        }
        if (auto s = sample<Vec2>(keys, t, [](const auto& k) { return k.scale; })) {
            node->setScaleX(s->x);
            node->setScaleY(s->y);
        }
        if (auto r = sample<float>(keys, t, [](const auto& k) { return k.rotation; })) {
            node->setRotation(*r);
        }
        if (auto o = sample<float>(keys, t, [](const auto& k) { return k.opacity; })) {
            // Clamped before the narrowing, because a value outside 0 to 255 would not fit the
            // byte.
            node->setOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(*o, 0.0f, 255.0f))));
        }
        if (auto v = sample<bool>(keys, t, [](const auto& k) { return k.visible; })) {
            node->setVisible(*v);
        }
    }

    LayoutAction::Track track_;
    float duration_;
    bool loop_;
    float elapsed_ = 0;
    bool done_ = false;
};

// The registered layout and the index of its action, or a log line.
Registered* findAction(const std::string& fileName, const std::string& actionName, size_t& index, bool quiet)
{
    // The index is written only on success. The returned pointer leads into the registry, so it is
    // good only until that entry is erased.
    auto it = registry().find(fileName);
    if (it == registry().end() || !it->second.root) {
        if (!quiet) {
            log("layout action: no loaded layout \"%s\" to play \"%s\" from", fileName.c_str(), actionName.c_str());
        }
        return nullptr;
    }
    auto& actions = it->second.actions;
    for (size_t i = 0; i < actions.size(); ++i) {
        if (actions[i].name == actionName) {
            index = i;
            return &it->second;
        }
    }
    if (!quiet) {
        log("layout action: %s has no action \"%s\"", fileName.c_str(), actionName.c_str());
    }
    return nullptr;
}

} // namespace

std::string ActionPlayer::fileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Loading the same file again replaces the entry, so the older tree can no longer be played or
// stopped by name. The new entry gets fresh tags, one per action.
void ActionPlayer::registerLayout(const std::string& fileName, Widget* root, std::vector<LayoutAction> actions)
{
    Registered entry;
    entry.root = root;
    entry.actions = std::move(actions);
    for (size_t i = 0; i < entry.actions.size(); ++i) {
        entry.tags.push_back(nextTag());
    }
    registry()[fileName] = std::move(entry);
    if (root) {
        root->setLayoutRoot(true);
    }
}

void ActionPlayer::forgetRoot(const Widget* root)
{
    // Matches by root, not by name: when an older tree dies after its file was loaded again, the
    // newer entry stays.
    std::erase_if(registry(), [root](const auto& entry) { return entry.second.root == root; });
}

bool ActionPlayer::play(const std::string& fileName, const std::string& actionName)
{
    size_t index = 0;
    Registered* layout = findAction(fileName, actionName, index, false);
    if (!layout) {
        return false;
    }
    const LayoutAction& action = layout->actions[index];
    const int tag = layout->tags[index];
    for (const auto& track : action.tracks) {
        Widget* widget = Widget::seekWidgetByName(layout->root, track.widget);
        if (!widget) {
            log("layout action: %s/%s: no widget \"%s\" in the tree any more", fileName.c_str(), actionName.c_str(),
                track.widget.c_str());
            // A widget removed since loading costs only its own track; the others still play and
            // the result is still true.
            continue;
        }
        // Ends the previous run of this same action on the widget, so a replay starts over instead
        // of two runs writing the same properties.
        widget->stopAllActionsByTag(tag);
        RefPtr<Action> run(new KeyframeTrackAction(track, action.duration, action.loop));
        run->setTag(tag);
        widget->runAction(run);
    }
    return true;
}

void ActionPlayer::stop(const std::string& fileName, const std::string& actionName)
{
    size_t index = 0;
    Registered* layout = findAction(fileName, actionName, index, true);
    if (!layout) {
        return;
    }
    // Nothing here resets the widgets; they are not put back to the pose they had before the
    // action.
    for (const auto& track : layout->actions[index].tracks) {
        if (Widget* widget = Widget::seekWidgetByName(layout->root, track.widget)) {
            widget->stopAllActionsByTag(layout->tags[index]);
        }
    }
}

bool ActionPlayer::isPlaying(const std::string& fileName, const std::string& actionName)
{
    size_t index = 0;
    Registered* layout = findAction(fileName, actionName, index, true);
    if (!layout) {
        return false;
    }
    for (const auto& track : layout->actions[index].tracks) {
        Widget* widget = Widget::seekWidgetByName(layout->root, track.widget);
        // One widget still carrying the tag is enough, so the action counts as playing until its
        // last track ends.
        if (widget && widget->getActionByTag(layout->tags[index])) {
            return true;
        }
    }
    return false;
}

} // namespace eng
