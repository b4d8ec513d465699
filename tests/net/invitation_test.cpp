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
  const char* room = nullptr;  // the room read, when not kRoom
};
class InvitationReads : public ::testing::TestWithParam<GoodRow> {};

TEST_P(InvitationReads, AsWritten) {
  const GoodRow& row = GetParam();
  // Each row's %1 and %2 are filled with kRoom and kSecret before parsing, so "eu1-%1" is read as
  // "eu1-0123456789abcdef" and the secret is always the 32 hex digits of kSecret.
  const auto v = net::ParseInvitation(QString::fromUtf8(row.text).arg(kRoom, kSecret));
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->host, L(row.host));
  EXPECT_EQ(v->port, row.port);
  EXPECT_EQ(v->tls, row.tls);
  EXPECT_EQ(v->room, row.room != nullptr ? L(row.room) : kRoom);
  EXPECT_EQ(v->secret, kSecret);
  // Both forms read back to the same.
  for (const QString& again : {net::InvitationText(*v), net::InvitationLink(*v)}) {
    // Both the text form and the link form made from the parsed invitation must parse again and
    // give the same host, port, tls and room. An IPv6 host therefore has to come back with its
    // brackets stripped, as in the first parse.
    const auto w = net::ParseInvitation(again);
    ASSERT_TRUE(w.has_value()) << again.toStdString();
    EXPECT_EQ(w->host, v->host);
    EXPECT_EQ(w->port, v->port);
    EXPECT_EQ(w->tls, v->tls);
    EXPECT_EQ(w->room, v->room);
  }
}

// The accepted spellings are as follows. An IPv6 host is written in brackets and read without
// them. Surrounding blanks and a newline are ignored. TLS is shown by a leading "wss:" in text or
// by "?tls=1" on a link. A link may end in one extra slash. A room may carry a shard prefix before
// a dash.
const GoodRow kGoodRows[] = {
    {"text_name", "game.example:7797/%1/%2", "game.example", 7797, false},
    {"text_ipv4", "192.0.2.7:1/%1/%2", "192.0.2.7", 1, false},
    {"text_ipv6", "[2001:db8::1]:65535/%1/%2", "2001:db8::1", 65535, false},
    {"text_tls", "wss:game.example:443/%1/%2", "game.example", 443, true},
    {"text_blanks", "  game.example:7797/%1/%2\n", "game.example", 7797, false},
    {"link", "shmyakalki://game.example:7797/%1/%2", "game.example", 7797, false},
    {"link_slash", "shmyakalki://game.example:7797/%1/%2/", "game.example", 7797, false},
    {"link_tls", "shmyakalki://[::1]:7797/%1/%2?tls=1", "::1", 7797, true},
    {"text_shard_room", "game.example:7797/eu1-%1/%2", "game.example", 7797, false,
     "eu1-0123456789abcdef"},
    {"link_shard_room", "shmyakalki://game.example:443/z-%1/%2?tls=1", "game.example", 443, true,
     "z-0123456789abcdef"},
};
// ByName names each instance after its row's name field, so every name in the table must be
// distinct and usable as a test name.
INSTANTIATE_TEST_SUITE_P(Rows, InvitationReads, ::testing::ValuesIn(kGoodRows), ByName());

struct BadRow {
  std::string name;
  const char* text;
};
class InvitationRefused : public ::testing::TestWithParam<BadRow> {};

TEST_P(InvitationRefused, Nothing) {
  // ParseInvitation gives an optional; these rows pass only when it comes back empty.
  EXPECT_FALSE(net::ParseInvitation(QString::fromUtf8(GetParam().text).arg(kRoom, kSecret)));
}

// Ports are refused at 0 and 65536, so the accepted range is 1 to 65535. Room hex and shard must
// be lower case, a shard may not be empty, exactly three slash-separated parts are allowed, and
// only the shmyakalki scheme is read as a link.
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
    {"room_bad_shard", "game.example:7797/EU1-%1/%2"},
    {"room_empty_shard", "game.example:7797/-%1/%2"},
};
INSTANTIATE_TEST_SUITE_P(Rows, InvitationRefused, ::testing::ValuesIn(kBadRows), ByName());

// The address names the room, so that a proxy in front of several servers can route by it;
// a room yet to be made is asked for at "/".
struct UrlRow {
  std::string name;
  const char* host;
  bool tls;
  const char* room;
  const char* url;
};
class InvitationUrl : public ::testing::TestWithParam<UrlRow> {};

TEST_P(InvitationUrl, NamesTheRoom) {
  const UrlRow& row = GetParam();
  // The fields are given in the order host, port, room, secret, tls, with the port fixed at 7797
  // for every row.
  const net::Invitation v{L(row.host), 7797, L(row.room), kSecret, row.tls};
  EXPECT_EQ(net::InvitationUrl(v), L(row.url));
}

// TLS picks wss over ws, and an IPv6 host gets brackets again. An empty room drops the "/r/<room>"
// path and leaves only "/".
const UrlRow kUrlRows[] = {
    {"ipv6_room", "::1", false, "0123456789abcdef", "ws://[::1]:7797/r/0123456789abcdef"},
    {"tls_room", "game.example", true, "0123456789abcdef",
     "wss://game.example:7797/r/0123456789abcdef"},
    {"shard_room", "game.example", false, "eu1-0123456789abcdef",
     "ws://game.example:7797/r/eu1-0123456789abcdef"},
    {"no_room_yet", "game.example", false, "", "ws://game.example:7797/"},
};
INSTANTIATE_TEST_SUITE_P(Rows, InvitationUrl, ::testing::ValuesIn(kUrlRows), ByName());

struct RoomIdRow {
  std::string name;
  const char* id;
  bool valid;
};
class RoomIds : public ::testing::TestWithParam<RoomIdRow> {};

TEST_P(RoomIds, Checked) { EXPECT_EQ(net::IsRoomId(L(GetParam().id)), GetParam().valid); }

// A room id is exactly 16 lower-case hex digits. It may have a prefix of 1 to 16 lower-case
// letters or digits and one dash. The shard is not limited to hex: "abcdefghij012345" has 16
// characters and passes, but one more character fails.
const RoomIdRow kRoomIdRows[] = {
    {"bare", "0123456789abcdef", true},
    {"shard", "eu1-0123456789abcdef", true},
    {"shard_of_16", "abcdefghij012345-0123456789abcdef", true},
    {"shard_of_17", "abcdefghij0123456-0123456789abcdef", false},
    {"empty_shard", "-0123456789abcdef", false},
    {"upper_case_shard", "Eu1-0123456789abcdef", false},
    {"shard_with_underscore", "eu_1-0123456789abcdef", false},
    {"two_dashes", "eu-1-0123456789abcdef", false},
    {"short_hex", "eu1-0123456789abcde", false},
    {"slash", "eu1/0123456789abcdef", false},
    {"empty", "", false},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoomIds, ::testing::ValuesIn(kRoomIdRows), ByName());

}  // namespace
}  // namespace shm::test
