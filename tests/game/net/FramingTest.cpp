// Whole messages however TCP delivers them: split, merged, byte by byte, in
// both directions, and the one-message-per-receive peer of the design.
#include "game/net/MessageFramer.h"
#include "tools/gameserver/RequestStream.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using lbserver::RequestStream;

std::vector<std::string> feedInPieces(MessageFramer& framer, const std::string& bytes, size_t piece)
{
    std::vector<std::string> out;
    for (size_t at = 0; at < bytes.size(); at += piece) {
        for (auto& message : framer.feed(bytes.substr(at, piece))) {
            out.push_back(message);
        }
    }
    return out;
}

TEST(MessageFramer, AConfirmedConnectionIsCutAtTheTerminatorHoweverItArrives)
{
    const std::string wire = "98!\n11,1,0\n?\n7,0,0|1|-1|hi|0|0|0|0|ann|1700000000\n16,2,300\n";
    const std::vector<std::string> messages = {"11,1,0", "?", "7,0,0|1|-1|hi|0|0|0|0|ann|1700000000", "16,2,300"};
    for (size_t piece : {wire.size(), size_t{1}, size_t{2}, size_t{3}, size_t{5}, size_t{17}}) {
        SCOPED_TRACE(piece);
        MessageFramer framer;
        EXPECT_EQ(feedInPieces(framer, wire, piece), messages);
        EXPECT_TRUE(framer.framed());
    }
}

TEST(MessageFramer, WithoutConfirmationEveryReceiveIsOneMessage)
{
    MessageFramer framer;
    const std::vector<std::pair<std::string, std::vector<std::string>>> receives = {
        {"11,1,0", {"11,1,0"}},
        {"?", {"?"}},
        {"9", {}},               // could be the confirmation's start...
        {",1,2|5", {"9,1,2|5"}}, // ...and was not
        {std::string("8,1,0\0junk", 10), {"8,1,0"}},
        {"9,1,2|510,2,1", {"9,1,2|510,2,1"}}, // merged stays merged, as the design has it
    };
    for (const auto& [bytes, expected] : receives) {
        EXPECT_EQ(framer.feed(bytes), expected) << bytes;
    }
    EXPECT_FALSE(framer.framed());
    // The confirmation can still come at the start of a later receive.
    EXPECT_EQ(framer.feed("98!\n3,4,0\n"), std::vector<std::string>{"3,4,0"});
    EXPECT_TRUE(framer.framed());
}

TEST(MessageFramer, AMessageThatNeverEndsIsDroppedAndTheNextOneComesThrough)
{
    MessageFramer framer;
    framer.feed("98!\n");
    const std::string chunk(4096, 'x');
    for (size_t sent = 0; sent < MessageFramer::kMaxMessage * 2; sent += chunk.size()) {
        EXPECT_TRUE(framer.feed(chunk).empty());
    }
    EXPECT_EQ(framer.feed("tail\n11,1,0\n"), std::vector<std::string>{"11,1,0"});
    // Requests go out unchanged before the switch, terminated after it, never with a terminator inside.
    EXPECT_EQ(MessageFramer::frame("07170,1,-1,-1,a\nb,", false), "07170,1,-1,-1,a\nb,");
    EXPECT_EQ(MessageFramer::frame("07170,1,-1,-1,a\nb,", true), "07170,1,-1,-1,a b,\n");
}

TEST(RequestStreamFraming, OfferedAcknowledgedAndCutAtTheTerminatorOnly)
{
    // A request sent before the client saw the confirmation is unframed; after
    // the acknowledgement only '\n' ends one, even with a header-like chat text.
    const std::string wire = "98!\n111700000000,1,-1,-1,1.0.0,98!\n"
                             "071700000000,2,-1,-1,see 071700000000,3,-1,-1,x,\n97!\n"
                             "141700000000,4,0,-1,ann,pw,pw\n";
    for (size_t piece : {wire.size(), size_t{1}, size_t{2}, size_t{7}}) {
        SCOPED_TRACE(piece);
        RequestStream stream;
        std::vector<RequestStream::Item> items;
        for (size_t at = 0; at < wire.size(); at += piece) {
            stream.append(wire.substr(at, piece));
            for (auto& item : stream.take()) {
                items.push_back(std::move(item));
            }
        }
        ASSERT_EQ(items.size(), 5u);
        EXPECT_EQ(items[0].kind, RequestStream::Item::Kind::FramingOffer);
        EXPECT_EQ(items[1].kind, RequestStream::Item::Kind::Request);
        EXPECT_EQ(items[1].request.s1, "1.0.0");
        EXPECT_EQ(items[2].request.num, 2);
        EXPECT_EQ(items[2].request.s1, "see 071700000000,3,-1,-1,x");
        EXPECT_EQ(items[3].kind, RequestStream::Item::Kind::HeartbeatAnswer);
        EXPECT_EQ(items[4].request.s2, "pw,pw");
        EXPECT_TRUE(stream.framed());
        EXPECT_EQ(stream.pending(), 0u);
    }
}

TEST(RequestStreamFraming, AnOfferNeverAcknowledgedStillGivesUpItsLastRequestWhole)
{
    RequestStream stream;
    stream.append("98!\n111700000000,1,-1,-1,1.0.0,");
    const auto offered = stream.take();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].kind, RequestStream::Item::Kind::FramingOffer);
    const auto given = stream.flush(); // what the server does once the text has waited too long
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].kind, RequestStream::Item::Kind::Request);
    EXPECT_EQ(given[0].request.s1, "1.0.0");
}

} // namespace
