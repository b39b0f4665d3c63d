/*
 * Feeds text to ArmatureData::parseFile and checks what comes back: a list of armatures for
 * well-formed text, or an empty list and a message otherwise. One test reads a fixture from disk
 * and compares its bones, movements, keyframes and events with known values. A parameterised test
 * feeds short JSON strings that are broken on purpose and looks for a fragment of the expected
 * message. The parser works from a string alone, so no engine is started here.
 */
#include "engine/animdata/ArmatureData.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace eng {
namespace {

// A file that cannot be opened gives an empty string, not an error, so a missing fixture shows up
// later, as an unexpected parse result.
std::string fixture(const std::string& name)
{
    std::ifstream in(std::string(LB_TEST_FIXTURES_DIR) + "/armatures/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(ArmatureData, ParsesBonesMovementsAndEventsOfEveryArmatureInAFile)
{
    std::string error;
    auto list = ArmatureData::parseFile(fixture("probe.ExportJson"), error);
    // ASSERT stops the test here, because list[0] and list[1] are dereferenced below; the parser's
    // message is printed as the reason.
    ASSERT_EQ(list.size(), 2u) << error;
    EXPECT_TRUE(error.empty());

    const ArmatureData& probe = *list[0];
    EXPECT_EQ(probe.name(), "probe");
    EXPECT_EQ(probe.contentSize(), Size(100, 80));
    EXPECT_EQ(probe.anchorPoint(), Vec2(0.5f, 0));
    ASSERT_EQ(probe.bones().size(), 3u);
    // parent is an index into bones(), so 0 means the first bone.
    EXPECT_EQ(probe.bones()[1].parent, 0);
    EXPECT_EQ(probe.bones()[1].pivot, Vec2(0.5f, 1));
    EXPECT_EQ(probe.bones()[2].display, ArmatureData::kNoDisplay);
    // Drawing order follows z, not declaration: shadow (-1), body (0), arm (2).
    EXPECT_EQ(probe.drawOrder(), (std::vector<int>{2, 0, 1}));
    // Pictures are shared by index; the swap picture is among them.
    EXPECT_EQ(probe.displays(),
              (std::vector<std::string>{"armatures/body.png", "armatures/arm.png", "armatures/arm_swing.png"}));

    const auto* walk = probe.findMovement("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_TRUE(walk->loop);
    EXPECT_FLOAT_EQ(walk->frameRate, 24); // the armature's default
    ASSERT_EQ(walk->events.size(), 2u);
    EXPECT_EQ(walk->events[0].name, "step"); // sorted by frame, whatever the file order
    EXPECT_EQ(walk->events[0].bone, "body");

    const auto* strike = probe.findMovement("strike");
    ASSERT_NE(strike, nullptr);
    EXPECT_FALSE(strike->loop);
    EXPECT_EQ(strike->blendFrames, 2);
    // Tracks are indexed like bones(), so tracks[1] belongs to the arm. The body has no keyframes
    // in this movement but still owns an empty slot at index 0, which keeps the indices aligned.
    const auto& armTrack = strike->tracks[1];
    ASSERT_EQ(armTrack.size(), 4u);
    EXPECT_FLOAT_EQ(armTrack[1].delta.rotation, 90);
    // The value is an index into displays(), where 2 is "armatures/arm_swing.png".
    EXPECT_EQ(armTrack[1].display, 2);
    EXPECT_EQ(armTrack[0].display, ArmatureData::kKeepDisplay);
    EXPECT_TRUE(strike->tracks[0].empty());

    const auto* fade = probe.findMovement("fade");
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->seconds(), 0.5f); // 4 frames at its own 8 per second
    EXPECT_EQ(fade->tracks[1][0].display, ArmatureData::kNoDisplay);

    EXPECT_EQ(list[1]->name(), "probe_small");
    EXPECT_EQ(probe.findMovement("nothing"), nullptr);
}

// One malformed input. The fault is matched as a substring, so the rest of the message may change
// without breaking the case.
struct BrokenCase {
    const char* what;
    const char* text;
    const char* fault; // part of the error message
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// BrokenCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os)
{
    *os << c.what;
}

class ArmatureDataBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(ArmatureDataBroken, IsRejectedWithAMessageNamingTheFault)
{
    std::string error;
    auto list = ArmatureData::parseFile(GetParam().text, error);
    // A single fault empties the whole list: in "twice the armature" the first "a" is well formed
    // by itself, yet it is not returned.
    EXPECT_TRUE(list.empty());
    EXPECT_NE(error.find(GetParam().fault), std::string::npos) << "error was: " << error;
}

// The body must be a string literal, since it is joined to its neighbours by literal
// concatenation. The wrapper supplies a valid name, size and anchor, so the fault under test lies
// inside body.
#define ARM(body) "{\"armatures\": [{\"name\": \"a\", \"size\": [10, 10], \"anchor\": [0, 0], " body "}]}"
#define BONES "\"bones\": [{\"name\": \"b\"}]"

// The limits in these cases follow from the duration. With a duration of 4, keyframes may sit at
// 0..4, so 5 is refused, while events may sit at 0..3, so 4 is refused. Keyframes must also rise
// within a track: 2 followed by 1 fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArmatureDataBroken,
    ::testing::Values(
        BrokenCase{"not json", "{\"armatures\": [", "not valid JSON"},
        BrokenCase{"no list", "{\"armature\": []}", "no \"armatures\" list"},
        BrokenCase{"no name", "{\"armatures\": [{\"size\": [1, 1]}]}", "no name"},
        BrokenCase{"no size", "{\"armatures\": [{\"name\": \"a\", \"anchor\": [0, 0]}]}", "\"size\""},
        BrokenCase{"zero size", "{\"armatures\": [{\"name\": \"a\", \"size\": [0, 5], \"anchor\": [0, 0]}]}",
                   "size must be positive"},
        BrokenCase{"no bones", ARM("\"bones\": []"), "no bones"},
        BrokenCase{"late parent", ARM("\"bones\": [{\"name\": \"c\", \"parent\": \"b\"}, {\"name\": \"b\"}]"),
                   "parent \"b\" is not an earlier bone"},
        BrokenCase{"twice the bone", ARM("\"bones\": [{\"name\": \"b\"}, {\"name\": \"b\"}]"), "used twice"},
        BrokenCase{"text for number", ARM("\"bones\": [{\"name\": \"b\", \"x\": \"3\"}]"), "\"x\" is not a number"},
        BrokenCase{"zero duration", ARM(BONES ", \"movements\": [{\"name\": \"m\", \"duration\": 0}]"), "\"duration\""},
        BrokenCase{"unknown track bone",
                   ARM(BONES ", \"movements\": [{\"name\": \"m\", \"duration\": 4, \"tracks\": {\"z\": [{\"frame\": "
                             "0}]}}]"),
                   "unknown bone \"z\""},
        BrokenCase{"keyframe past the end",
                   ARM(BONES ", \"movements\": [{\"name\": \"m\", \"duration\": 4, \"tracks\": {\"b\": [{\"frame\": "
                             "5}]}}]"),
                   "keyframe 5 is outside 0..4"},
        BrokenCase{"keyframes out of order",
                   ARM(BONES ", \"movements\": [{\"name\": \"m\", \"duration\": 4, \"tracks\": {\"b\": [{\"frame\": "
                             "2}, {\"frame\": 1}]}}]"),
                   "keyframe 1 is not after frame 2"},
        BrokenCase{"bad ease",
                   ARM(BONES ", \"movements\": [{\"name\": \"m\", \"duration\": 4, \"tracks\": {\"b\": [{\"frame\": "
                             "0, \"ease\": \"bounce\"}]}}]"),
                   "\"ease\""},
        BrokenCase{"event at the end",
                   ARM(BONES ", \"movements\": [{\"name\": \"m\", \"duration\": 4, \"events\": [{\"frame\": 4, "
                             "\"name\": \"hurt\"}]}]"),
                   "event \"hurt\" at frame 4 is outside 0..3"},
        BrokenCase{"event on unknown bone",
                   ARM(BONES ", \"movements\": [{\"name\": \"m\", \"duration\": 4, \"events\": [{\"frame\": 1, "
                             "\"name\": \"hurt\", \"bone\": \"q\"}]}]"),
                   "unknown bone \"q\""},
        BrokenCase{"twice the movement",
                   ARM(BONES ", \"movements\": [{\"name\": \"m\", \"duration\": 4}, {\"name\": \"m\", \"duration\": "
                             "2}]"),
                   "movement \"m\": the name is used twice"},
        BrokenCase{"twice the armature",
                   "{\"armatures\": [{\"name\": \"a\", \"size\": [1, 1], \"anchor\": [0, 0], " BONES
                   "}, {\"name\": \"a\", \"size\": [1, 1], \"anchor\": [0, 0], " BONES "}]}",
                   "armature \"a\" appears twice"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) {
        // googletest wants unique test names made of letters, digits and underscores, so "not
        // json" becomes "not_json". Two descriptions that differ just in punctuation would
        // collide.
        std::string name;
        for (const char* c = info.param.what; *c; ++c) {
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name;
    });

#undef ARM
#undef BONES

} // namespace
} // namespace eng
