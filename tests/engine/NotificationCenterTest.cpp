/*
 * Pins down how the notification centre keeps its observers and calls them, above all when the
 * list changes during a post. An observer is identified by its target address and a name, and a
 * post calls those with a matching name in the order they were added. The targets are plain ints
 * whose addresses serve as keys. Handlers write to a vector or a counter, and the tests compare
 * that with the expected calls; most of the cases with changes in mid-post share one table, which
 * posts twice.
 */
#include "engine/core/NotificationCenter.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace eng {
namespace {

using Calls = std::vector<std::string>;

class Score : public Ref {
public:
    // Posted as a Ref, so a handler has to cast it back to read the value.
    explicit Score(int v) : value(v) {}
    int value;
};

TEST(NotificationCenter, ObserversByTargetAndName)
{
    NotificationCenter center;
    Calls calls;
    int a = 0, b = 0;
    // Builds a handler that owns a copy of its label but refers to the shared list, so the list
    // has to outlive the centre's use of the handler.
    auto note = [&](std::string what) { return [&calls, what](Ref*) { calls.push_back(what); }; };
    center.addObserver(&a, "x", note("a:x"));
    center.addObserver(&a, "y", note("a:y"));
    center.addObserver(&b, "x", note("b:x"));
    // Ignored, not swapped in: the count stays at 3, and the post below still reports "a:x".
    center.addObserver(&a, "x", note("a:x again")); // one per target and name
    EXPECT_EQ(center.observerCount(), 3u);
    EXPECT_TRUE(center.hasObserver(&a, "y"));

    center.postNotification("x");
    EXPECT_EQ(calls, (Calls{"a:x", "b:x"}));

    calls.clear();
    center.removeObserver(&a, "x");
    center.postNotification("x");
    center.postNotification("y");
    // Posting a name without observers does nothing.
    center.postNotification("nobody");
    EXPECT_EQ(calls, (Calls{"b:x", "a:y"}));

    // Returns how many were removed. The "x" of this target went earlier, so "y" is the one left;
    // the second call finds none.
    EXPECT_EQ(center.removeAllObservers(&a), 1);
    EXPECT_EQ(center.removeAllObservers(&a), 0);
    EXPECT_FALSE(center.hasObserver(&a, "y"));
    EXPECT_EQ(center.observerCount(), 1u);

    // Re-adding after removal works, and goes to the end of the line.
    calls.clear();
    center.addObserver(&a, "x", note("a:x back"));
    center.postNotification("x");
    EXPECT_EQ(calls, (Calls{"b:x", "a:x back"}));
}

// The first handler drops the outside owner while the post is still running. The second one still
// reads 7, so the post has to hold a reference of its own until it is done.
TEST(NotificationCenter, PayloadLivesThroughThePost)
{
    NotificationCenter center;
    int a = 0, b = 0;
    RefPtr<Score> owner(new Score(7));
    std::vector<int> seen;
    // Gives -1 for a missing payload, which is what the second post delivers.
    auto valueOf = [](Ref* p) { return p ? static_cast<Score*>(p)->value : -1; };
    center.addObserver(&a, "score", [&](Ref* p) {
        seen.push_back(valueOf(p));
        owner.reset(); // the last reference outside the post
    });
    center.addObserver(&b, "score", [&](Ref* p) { seen.push_back(valueOf(p)); });
    center.postNotification("score", owner.get());
    center.postNotification("score");
    EXPECT_EQ(seen, (std::vector<int>{7, 7, -1, -1}));
    EXPECT_FALSE(owner);
}

// One row of the table. arrange is a plain function pointer, so its lambda cannot capture and gets
// what it needs as arguments.
struct PostCase {
    const char* name;
    void (*arrange)(NotificationCenter& c, Calls& calls, int* a, int* b);
    Calls firstPost;
    Calls secondPost;
};
void PrintTo(const PostCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChangesDuringPost : public ::testing::TestWithParam<PostCase> {};

// The first post shows who is still called while the list changes; the second, with the list
// emptied of calls, shows which observers were left behind.
TEST_P(ChangesDuringPost, AreSafeAndAddedObserversWait)
{
    const PostCase& c = GetParam();
    NotificationCenter center;
    Calls calls;
    int a = 0, b = 0;
    c.arrange(center, calls, &a, &b);
    center.postNotification("n");
    EXPECT_EQ(calls, c.firstPost);
    calls.clear();
    center.postNotification("n");
    EXPECT_EQ(calls, c.secondPost);
}

// Handlers run after arrange has returned. They copy the pointers a and b, which are its own
// parameters, and refer to the centre and the list, which belong to the test body.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangesDuringPost,
    ::testing::Values(PostCase{"RemovesItself",
                               [](NotificationCenter& c, Calls& calls, int* a, int* b) {
                                   // The running handler is freed by its own removal; its captures must still be
                                   // usable.
                                   c.addObserver(a, "n", [&c, &calls, a, text = std::string("a")](Ref*) {
                                       c.removeObserver(a, "n");
                                       calls.push_back(text);
                                   });
                                   c.addObserver(b, "n", [&calls](Ref*) { calls.push_back("b"); });
                               },
                               {"a", "b"},
                               {"b"}},
                      PostCase{"RemovesALaterOne",
                               [](NotificationCenter& c, Calls& calls, int* a, int* b) {
                                   c.addObserver(a, "n", [&c, &calls, b](Ref*) {
                                       calls.push_back("a");
                                       // Its turn in this post had not come yet, and a removed
                                       // observer must not be called any more, so "b" is missing
                                       // from the first post as well.
                                       c.removeAllObservers(b);
                                   });
                                   c.addObserver(b, "n", [&calls](Ref*) { calls.push_back("b"); });
                               },
                               {"a"},
                               {"a"}},
                      PostCase{"AddsAnObserver",
                               [](NotificationCenter& c, Calls& calls, int* a, int* b) {
                                   c.addObserver(a, "n", [&c, &calls, b](Ref*) {
                                       calls.push_back("a");
                                       // An observer added during a post waits for the next one.
                                       // In the second post this line runs again and changes
                                       // nothing, as the pair of target and name is taken.
                                       c.addObserver(b, "n", [&calls](Ref*) { calls.push_back("b"); });
                                   });
                               },
                               {"a"},
                               {"a", "b"}},
                      PostCase{"RemovesEverythingAndStartsAgain",
                               [](NotificationCenter& c, Calls& calls, int* a, int* b) {
                                   c.addObserver(a, "n", [&c, &calls, b](Ref*) {
                                       calls.push_back("a");
                                       c.removeAll();
                                       // Same target and name as the removed handler, but a new
                                       // registration: neither the old "b" nor "fresh" may run in
                                       // the post under way. The second post finds "fresh" alone.
                                       c.addObserver(b, "n", [&calls](Ref*) { calls.push_back("fresh"); });
                                   });
                                   c.addObserver(b, "n", [&calls](Ref*) { calls.push_back("b"); });
                               },
                               {"a"},
                               {"fresh"}},
                      PostCase{"PostsAgainFromInside",
                               [](NotificationCenter& c, Calls& calls, int* a, int* b) {
                                   c.addObserver(a, "n", [&c, &calls](Ref*) {
                                       calls.push_back("a");
                                       // The nested post is delivered before this call returns.
                                       // Its handler removes the one that is running here, so the
                                       // second post finds nobody.
                                       c.postNotification("inner");
                                   });
                                   c.addObserver(b, "inner", [&c, &calls, a](Ref*) {
                                       calls.push_back("inner");
                                       c.removeObserver(a, "n");
                                   });
                               },
                               {"a", "inner"},
                               {}}),
    [](const ::testing::TestParamInfo<PostCase>& info) { return std::string(info.param.name); });

// Removes another target's observers when destroyed, as a node does.
struct RemovesOnDestruction {
    NotificationCenter* center;
    const void* other;
    // Runs while the centre is letting go of the handler that owns this object, and so calls the
    // centre again from inside its own removal.
    ~RemovesOnDestruction() { center->removeAllObservers(other); }
};

// Freeing the observer of &a removes that of &b as a side effect. This has to work both for a
// direct removal and for one made by a handler during a post.
TEST(NotificationCenter, FreeingAHandlerMayCallBackIn)
{
    for (bool insidePost : {false, true}) {
        SCOPED_TRACE(insidePost ? "inside a post" : "between posts");
        NotificationCenter center;
        int a = 0, b = 0, trigger = 0;
        // The temporary copied into the shared object is destroyed at the end of this statement
        // and calls the centre too. That has no effect yet, because &b is registered further down;
        // keep that order.
        auto guard = std::make_shared<RemovesOnDestruction>(RemovesOnDestruction{&center, &b});
        center.addObserver(&a, "n", [guard](Ref*) {});
        // The handler now holds the last reference, so freeing the handler is what runs the
        // destructor.
        guard.reset();
        int heard = 0;
        center.addObserver(&b, "n", [&](Ref*) { ++heard; });
        if (insidePost) {
            center.addObserver(&trigger, "go", [&](Ref*) { center.removeAllObservers(&a); });
            center.postNotification("go");
        } else {
            center.removeAllObservers(&a);
        }
        EXPECT_FALSE(center.hasObserver(&b, "n"));
        center.postNotification("n");
        EXPECT_EQ(heard, 0);
    }
}

// Evens are removed before the post. During it, a handler with i divisible by 3 removes the one at
// i + 2. Of the odd ones, 3 removes 5 and 9 removes 11, which leaves 1, 3, 7, 9, 13 and so on.
TEST(NotificationCenter, ManyObserversKeepTheirOrderThroughRemovals)
{
    constexpr int kTargets = 2000;
    NotificationCenter center;
    // Sized once and not grown afterwards, as the addresses of the elements are the targets.
    std::vector<int> targets(kTargets);
    std::vector<int> heard;
    for (int i = 0; i < kTargets; ++i) {
        center.addObserver(&targets[static_cast<size_t>(i)], "tick", [&, i](Ref*) {
            heard.push_back(i);
            // The bound keeps i + 2 inside the vector: 1998 is divisible by 3, but 2000 would be
            // past the end.
            if (i % 3 == 0 && i + 2 < kTargets) {
                center.removeAllObservers(&targets[static_cast<size_t>(i + 2)]);
            }
        });
    }
    for (int i = 0; i < kTargets; i += 2) {
        center.removeObserver(&targets[static_cast<size_t>(i)], "tick");
    }
    std::vector<int> expected;
    for (int i = 1; i < kTargets; i += 2) {
        // Mirrors the rule in the handler. The remover i - 2 is odd as well and is not removed
        // itself, since its own number is divisible by 3 while removed ones leave a remainder of
        // 2.
        if (!(i >= 2 && (i - 2) % 3 == 0)) {
            expected.push_back(i);
        }
    }
    center.postNotification("tick");
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(center.observerCount(), expected.size());
    heard.clear();
    center.postNotification("tick");
    // The same removals are tried again and find nothing, so order and number stay as they were.
    EXPECT_EQ(heard, expected);
}

} // namespace
} // namespace eng
