// The invitation a host hands to friends: as text and as a link, both read back, and what is
// refused.
#include "net_helpers.h"

namespace shm::test {
namespace {

const QString kRoom = L("0123456789abcdef");
const QString kSecret = L("00112233445566778899aabbccddeeff");

struct GoodRow {
  std::string name;
  const char* text;
  const char* host;
  int port;
  bool tls;
};
class InvitationReads : public ::testing::TestWithParam<GoodRow> {};

TEST_P(InvitationReads, AsWritten) {
  const GoodRow& row = GetParam();
  const auto v = net::ParseInvitation(QString::fromUtf8(row.text).arg(kRoom, kSecret));
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->host, L(row.host));
  EXPECT_EQ(v->port, row.port);
  EXPECT_EQ(v->tls, row.tls);
  EXPECT_EQ(v->room, kRoom);
  EXPECT_EQ(v->secret, kSecret);
  // Both forms read back to the same.
  for (const QString& again : {net::InvitationText(*v), net::InvitationLink(*v)}) {
    const auto w = net::ParseInvitation(again);
    ASSERT_TRUE(w.has_value()) << again.toStdString();
    EXPECT_EQ(w->host, v->host);
    EXPECT_EQ(w->port, v->port);
    EXPECT_EQ(w->tls, v->tls);
  }
}

const GoodRow kGoodRows[] = {
    {"text_name", "game.example:7797/%1/%2", "game.example", 7797, false},
    {"text_ipv4", "192.0.2.7:1/%1/%2", "192.0.2.7", 1, false},
    {"text_ipv6", "[2001:db8::1]:65535/%1/%2", "2001:db8::1", 65535, false},
    {"text_tls", "wss:game.example:443/%1/%2", "game.example", 443, true},
    {"text_blanks", "  game.example:7797/%1/%2\n", "game.example", 7797, false},
    {"link", "shmyakalki://game.example:7797/%1/%2", "game.example", 7797, false},
    {"link_slash", "shmyakalki://game.example:7797/%1/%2/", "game.example", 7797, false},
    {"link_tls", "shmyakalki://[::1]:7797/%1/%2?tls=1", "::1", 7797, true},
};
INSTANTIATE_TEST_SUITE_P(Rows, InvitationReads, ::testing::ValuesIn(kGoodRows), ByName());

struct BadRow {
  std::string name;
  const char* text;
};
class InvitationRefused : public ::testing::TestWithParam<BadRow> {};

TEST_P(InvitationRefused, Nothing) {
  EXPECT_FALSE(net::ParseInvitation(QString::fromUtf8(GetParam().text).arg(kRoom, kSecret)));
}

const BadRow kBadRows[] = {
    {"empty", ""},
    {"no_port", "game.example/%1/%2"},
    {"port_zero", "game.example:0/%1/%2"},
    {"port_too_big", "game.example:65536/%1/%2"},
    {"no_secret", "game.example:7797/%1"},
    {"short_secret", "game.example:7797/%1/abc"},
    {"upper_case_room", "game.example:7797/0123456789ABCDEF/%2"},
    {"extra_part", "game.example:7797/%1/%2/x"},
    {"host_with_path_chars", "a?b:7797/%1/%2"},
    {"ipv6_unbracketed_junk", "[not-an-address]:7797/%1/%2"},
    {"other_scheme", "http://game.example:7797/%1/%2"},
};
INSTANTIATE_TEST_SUITE_P(Rows, InvitationRefused, ::testing::ValuesIn(kBadRows), ByName());

TEST(Invitation, UrlOfTheServer) {
  net::Invitation v{L("::1"), 7797, kRoom, kSecret, false};
  EXPECT_EQ(net::InvitationUrl(v), L("ws://[::1]:7797/"));
  v.tls = true;
  v.host = L("game.example");
  EXPECT_EQ(net::InvitationUrl(v), L("wss://game.example:7797/"));
}

}  // namespace
}  // namespace shm::test
