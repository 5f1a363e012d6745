// The text of a message between nodes: what one node publishes, the other reads back whole.
#include <gtest/gtest.h>

#include "NodeLink.h"

using tv::game::NodeMessage;

TEST(NodeMessageTest, ReadsBackWhatItWrote) {
    const NodeMessage cases[] = {
        {NodeMessage::Kind::ToClient, 17, 0, "node-a", "g*ch%a b  c"},  // spaces in the body stay
        {NodeMessage::Kind::Invite, 1798873442564075, 42, "host-12-7", "Shirin Kh"},
        {NodeMessage::Kind::Homed, 5, 0, "n", ""},
    };
    for (const auto& sent : cases) {
        NodeMessage read;
        ASSERT_TRUE(NodeMessage::Decode(sent.Encode(), read)) << sent.Encode();
        EXPECT_EQ(read.Type, sent.Type);
        EXPECT_EQ(read.To, sent.To);
        EXPECT_EQ(read.From, sent.From);
        EXPECT_EQ(read.FromNode, sent.FromNode);
        EXPECT_EQ(read.Body, sent.Body);
    }
}

TEST(NodeMessageTest, RefusesMalformedText) {
    for (const char* text : {"", "c", "c 1 2", "c 1 2 node", "cc 1 2 node x", "c x 2 node body", "c 1 -2 node body",
                             "c 99999999999999999999 2 node body"}) {
        NodeMessage read;
        EXPECT_FALSE(NodeMessage::Decode(text, read)) << text;
    }
}
