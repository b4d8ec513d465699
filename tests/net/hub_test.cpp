// The hub's sessions without sockets: what every kind of bad input does (closes that
// connection alone, changes no race), the keys that are dropped, the reconnection window, and a
// room kept in its file across a restart.
#include <memory>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "files/race_file.h"
#include "net_helpers.h"

namespace shm::test {
namespace {

using net::Hub;
using net::HubLimits;
using net::Room;

// A room of slots "mn" (the creator and one network player), both joined; started unless told.
struct Joined {
  explicit Joined(Hub& hub, bool start = true, const std::string& who = "mn")
      : creator(hub), joiner(hub) {
    creator.Text(CreateMsg(who));
    room = creator.rec.welcome.value(L("room")).toString();
    secret = creator.rec.welcome.value(L("secret")).toString();
    joiner.Text(JoinMsg());
    if (start) creator.Text(Msg("start"));
    r = hub.FindRoom(room);
  }
  QByteArray JoinMsg(const QString& seat = {}) const {
    QJsonObject j{{L("room"), room}, {L("secret"), secret}, {L("name"), L("Гость")}};
    if (!seat.isEmpty()) j.insert(L("seat"), seat);
    return Msg("join", j);
  }
  FakePeer creator;
  FakePeer joiner;
  QString room, secret;
  Room* r = nullptr;
};

TEST(Hub, CreateJoinStart) {
  Hub hub;
  Joined j(hub);
  ASSERT_NE(j.r, nullptr);
  EXPECT_TRUE(net::IsHex(j.room, 16));
  EXPECT_TRUE(net::IsHex(j.secret, 32));
  EXPECT_EQ(j.creator.rec.Yours(), std::vector<int>{1});
  EXPECT_EQ(j.joiner.rec.Yours(), std::vector<int>{2});
  EXPECT_FALSE(j.joiner.rec.welcome.contains(L("secret")));  // only the creator is told
  EXPECT_EQ(j.r->CurrentPhase(), Room::Phase::Race);
  EXPECT_EQ(j.creator.rec.ops, j.joiner.rec.ops);
  EXPECT_EQ(j.creator.rec.turn.value(L("slot")).toInt(), 1);
  EXPECT_TRUE(j.creator.rec.turn.value(L("waiting")).toBool());
}

// Bad input: the connection that sent it is closed with the code, the others stay, and the
// race does not change.
struct BadRow {
  std::string name;
  bool fromJoiner;  // else from a fresh connection
  std::function<QByteArray(const Joined&)> message;
  int code;
};

QByteArray Raw(const char* text) { return QByteArray(text); }

class BadInput : public ::testing::TestWithParam<BadRow> {};

TEST_P(BadInput, ClosesThatConnectionAloneAndKeepsTheRace) {
  const BadRow& row = GetParam();
  Hub hub;
  Joined j(hub);
  const QString before = RaceToText(j.r->State());
  const std::size_t opsBefore = j.creator.rec.ops.size();
  FakePeer fresh(hub);
  FakePeer& sender = row.fromJoiner ? j.joiner : fresh;
  sender.Text(row.message(j));
  EXPECT_EQ(sender.rec.closeCode, row.code) << sender.rec.closeReason.toStdString();
  EXPECT_FALSE(sender.rec.closeReason.isEmpty());
  EXPECT_EQ(j.creator.rec.closeCode, -1);
  EXPECT_EQ(RaceToText(j.r->State()), before);
  EXPECT_EQ(j.creator.rec.ops.size(), opsBefore);
  // The creator can still play.
  j.creator.Text(Msg("key", {{L("slot"), 1}, {L("code"), '5'}}));
  EXPECT_GT(j.creator.rec.ops.size(), opsBefore);
}

const BadRow kBadRows[] = {
    {"oversized", false,
     [](const Joined&) {
       return Msg("ping", {{L("id"), 1}, {L("pad"), QString(5000, u'x')}});
     },
     net::kCloseTooBig},
    {"not_json", false, [](const Joined&) { return Raw("{\"v\":1,"); }, net::kCloseMalformed},
    {"json_array", false, [](const Joined&) { return Raw("[1,2]"); }, net::kCloseMalformed},
    {"empty", false, [](const Joined&) { return Raw(""); }, net::kCloseMalformed},
    {"no_version", false, [](const Joined&) { return Raw("{\"type\":\"ping\",\"id\":1}"); },
     net::kCloseVersion},
    {"other_version", false,
     [](const Joined&) { return Raw("{\"v\":2,\"type\":\"ping\",\"id\":1}"); }, net::kCloseVersion},
    {"type_not_text", false, [](const Joined&) { return Raw("{\"v\":1,\"type\":7}"); },
     net::kCloseMalformed},
    {"unknown_type", false, [](const Joined&) { return Msg("dance"); }, net::kCloseUnknown},
    {"key_before_join", false,
     [](const Joined&) { return Msg("key", {{L("slot"), 1}, {L("code"), '5'}}); },
     net::kCloseOrder},
    {"start_before_join", false, [](const Joined&) { return Msg("start"); }, net::kCloseOrder},
    {"join_twice", true, [](const Joined& j) { return j.JoinMsg(); }, net::kCloseOrder},
    {"create_when_joined", true, [](const Joined&) { return CreateMsg("mn"); }, net::kCloseOrder},
    {"start_by_joiner", true, [](const Joined&) { return Msg("start"); }, net::kCloseForbidden},
    {"key_slot_nine", true,
     [](const Joined&) { return Msg("key", {{L("slot"), 9}, {L("code"), '5'}}); },
     net::kCloseMalformed},
    {"key_code_fraction", true,
     [](const Joined&) { return Raw("{\"v\":1,\"type\":\"key\",\"slot\":2,\"code\":53.5}"); },
     net::kCloseMalformed},
    {"key_code_text", true,
     [](const Joined&) { return Raw("{\"v\":1,\"type\":\"key\",\"slot\":2,\"code\":\"5\"}"); },
     net::kCloseMalformed},
    {"wrong_secret", false,
     [](const Joined& j) {
       return Msg("join", {{L("room"), j.room}, {L("secret"), QString(32, u'0')}, {L("name"), L("x")}});
     },
     net::kCloseRefused},
    {"missing_secret", false,
     [](const Joined& j) { return Raw(("{\"v\":1,\"type\":\"join\",\"name\":\"x\",\"room\":\"" +
                                       j.room.toStdString() + "\"}").c_str()); },
     net::kCloseMalformed},
    {"no_such_room", false,
     [](const Joined& j) {
       return Msg("join", {{L("room"), QString(16, u'0')}, {L("secret"), j.secret}, {L("name"), L("x")}});
     },
     net::kCloseRefused},
    {"room_not_hex", false,
     [](const Joined& j) {
       return Msg("join", {{L("room"), L("../../etc/passwd")}, {L("secret"), j.secret}, {L("name"), L("x")}});
     },
     net::kCloseRefused},
    {"unknown_seat", false,
     [](const Joined& j) { return j.JoinMsg(QString(32, u'f')); }, net::kCloseRefused},
    {"room_full", false, [](const Joined& j) { return j.JoinMsg(); }, net::kCloseFull},
    {"name_too_long", false,
     [](const Joined& j) {
       return Msg("join", {{L("room"), j.room}, {L("secret"), j.secret}, {L("name"), QString(21, u'я')}});
     },
     net::kCloseMalformed},
    {"name_control", false,
     [](const Joined& j) {
       return Msg("join", {{L("room"), j.room}, {L("secret"), j.secret}, {L("name"), L("a\nb")}});
     },
     net::kCloseMalformed},
    {"create_one_slot", false,
     [](const Joined&) { return CreateMsg("m"); }, net::kCloseMalformed},
    {"create_nine_slots", false,
     [](const Joined&) { return CreateMsg("mnnnnnnnn"); }, net::kCloseMalformed},
    {"create_level_four", false,
     [](const Joined&) { return CreateMsg("m4"); }, net::kCloseMalformed},
    {"create_board_huge", false,
     [](const Joined&) { return CreateMsg("mn", 30000, 19); }, net::kCloseMalformed},
};
INSTANTIATE_TEST_SUITE_P(Rows, BadInput, ::testing::ValuesIn(kBadRows), ByName());

// The same refusal, word for word, whether the room is missing or the secret wrong.
TEST(Hub, RefusalSaysNothingAboutTheRoom) {
  Hub hub;
  Joined j(hub);
  FakePeer a(hub), b(hub);
  a.Text(Msg("join", {{L("room"), j.room}, {L("secret"), L("guess")}, {L("name"), L("x")}}));
  b.Text(Msg("join", {{L("room"), QString(16, u'1')}, {L("secret"), L("guess")}, {L("name"), L("x")}}));
  EXPECT_EQ(a.rec.closeCode, b.rec.closeCode);
  EXPECT_EQ(a.rec.closeReason, b.rec.closeReason);
  EXPECT_EQ(a.sent, b.sent);
}

TEST(Hub, BinaryFrameClosesWith1003) {
  Hub hub;
  FakePeer p(hub);
  hub.Binary(&p);
  EXPECT_EQ(p.rec.closeCode, net::kCloseBinary);
}

// Keys that are dropped: nothing happens to the race, nothing is sent.
struct DroppedRow {
  std::string name;
  bool fromJoiner;
  int slot;
  int code;
};
class DroppedKey : public ::testing::TestWithParam<DroppedRow> {};

TEST_P(DroppedKey, ChangesNothing) {
  const DroppedRow& row = GetParam();
  Hub hub;
  Joined j(hub);  // slot 1's turn
  const QString before = RaceToText(j.r->State());
  const std::size_t opsBefore = j.creator.rec.ops.size();
  FakePeer& sender = row.fromJoiner ? j.joiner : j.creator;
  sender.Text(Msg("key", {{L("slot"), row.slot}, {L("code"), row.code}}));
  EXPECT_EQ(sender.rec.closeCode, -1);
  EXPECT_EQ(RaceToText(j.r->State()), before);
  EXPECT_EQ(j.creator.rec.ops.size(), opsBefore);
}

const DroppedRow kDroppedRows[] = {
    {"another_clients_slot", true, 1, '5'},
    {"own_slot_out_of_turn", true, 2, '5'},
    {"slot_of_nobody", false, 5, '5'},
    {"esc_stays_local", false, 1, 27},
    {"letter", false, 1, 'a'},
};
INSTANTIATE_TEST_SUITE_P(Rows, DroppedKey, ::testing::ValuesIn(kDroppedRows), ByName());

TEST(Hub, KeysBeforeTheStartAreDropped) {
  Hub hub;
  Joined j(hub, false);
  j.creator.Text(Msg("key", {{L("slot"), 1}, {L("code"), '5'}}));
  EXPECT_EQ(j.creator.rec.closeCode, -1);
  EXPECT_TRUE(j.creator.rec.ops.empty());
}

TEST(Hub, RateLimitCloses) {
  HubLimits limits;
  limits.messageBurst = 10;
  limits.messagesPerSecond = 1;
  Hub hub({}, limits);
  FakePeer p(hub);
  for (int i = 0; i < 10; ++i) p.Text(Msg("ping", {{L("id"), i}}));
  EXPECT_EQ(p.rec.closeCode, -1);
  p.Text(Msg("ping", {{L("id"), 10}}));
  EXPECT_EQ(p.rec.closeCode, net::kCloseRate);
}

TEST(Hub, NoJoinInTimeCloses) {
  HubLimits limits;
  limits.helloMs = 100;
  Hub hub({}, limits);
  FakePeer idle(hub);
  Joined j(hub);
  EXPECT_TRUE(WaitFor([&] { return idle.rec.closeCode >= 0; }, 3000));
  EXPECT_EQ(idle.rec.closeCode, net::kCloseTimeout);
  EXPECT_EQ(j.joiner.rec.closeCode, -1);  // joined in time
}

// A player who drops keeps the slot for the window, shown to the others; then the computer
// plays it (level 2); rejoining with the seat takes it back.
TEST(Hub, ReconnectionWindowThenComputerThenBack) {
  HubLimits limits;
  limits.awayMs = 300;
  Hub hub({}, limits);
  Joined j(hub);
  const QString seat = j.joiner.rec.welcome.value(L("seat")).toString();
  hub.Closed(&j.joiner);
  const QJsonObject slot2 = j.creator.rec.slotsMsg.value(L("slots")).toArray().at(1).toObject();
  EXPECT_FALSE(slot2.value(L("connected")).toBool());
  EXPECT_GT(slot2.value(L("awayMs")).toDouble(), 0);
  EXPECT_EQ(j.r->State().Gamers[2].Computer, 0);
  ASSERT_TRUE(WaitFor([&] { return j.r->State().Gamers[2].Computer == 2; }, 3000));
  EXPECT_TRUE(j.creator.rec.slotsMsg.value(L("slots")).toArray().at(1).toObject()
                  .value(L("computer")).toBool());
  FakePeer back(hub);
  back.Text(j.JoinMsg(seat));
  EXPECT_EQ(back.rec.closeCode, -1);
  EXPECT_EQ(back.rec.Yours(), std::vector<int>{2});
  EXPECT_EQ(j.r->State().Gamers[2].Computer, 0);
  // The log brought the returning client's board to where the others' is.
  EXPECT_EQ(back.rec.ops, j.creator.rec.ops);
}

TEST(Hub, SameSeatTwiceClosesTheOlderConnection) {
  Hub hub;
  Joined j(hub);
  FakePeer again(hub);
  again.Text(j.JoinMsg(j.joiner.rec.welcome.value(L("seat")).toString()));
  EXPECT_EQ(j.joiner.rec.closeCode, net::kCloseReplaced);
  EXPECT_EQ(again.rec.closeCode, -1);
  EXPECT_EQ(again.rec.Yours(), std::vector<int>{2});
}

// The room's file is replaced after every move; a new hub on the same folder resumes the room
// and its clients rejoin with their seats.
TEST(Hub, RoomSurvivesARestart) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString room, secret, seat;
  QString raceBefore;
  {
    Hub hub(dir.path());
    Joined j(hub);
    j.creator.Text(Msg("key", {{L("slot"), 1}, {L("code"), '6'}}));
    room = j.room;
    secret = j.secret;
    seat = j.joiner.rec.welcome.value(L("seat")).toString();
    raceBefore = RaceToText(j.r->State());
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    ASSERT_EQ(files, QStringList{room + L(".room")});
    const QByteArray file = [&] {
      QFile f(dir.filePath(files[0]));
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Secrets are kept only as hashes.
    EXPECT_FALSE(file.contains(secret.toLatin1()));
    EXPECT_FALSE(file.contains(seat.toLatin1()));
  }
  Hub hub(dir.path());
  EXPECT_EQ(hub.Restore(), 1);
  Room* r = hub.FindRoom(room);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->CurrentPhase(), Room::Phase::Race);
  EXPECT_EQ(RaceToText(r->State()), raceBefore);
  FakePeer back(hub);
  back.Text(Msg("join", {{L("room"), room}, {L("secret"), secret}, {L("seat"), seat},
                         {L("name"), L("Гость")}}));
  EXPECT_EQ(back.rec.closeCode, -1);
  EXPECT_EQ(back.rec.Yours(), std::vector<int>{2});
  EXPECT_FALSE(back.rec.ops.empty());  // the board, drawn again from the race
  FakePeer thief(hub);
  thief.Text(Msg("join", {{L("room"), room}, {L("secret"), L("nope")}, {L("name"), L("x")}}));
  EXPECT_EQ(thief.rec.closeCode, net::kCloseRefused);
}

// A server with a name among several behind a proxy puts it in front of its rooms' ids; a
// room keeps its id when its file is read by a server of another name.
TEST(Hub, ShardNamesTheRoomsAndSurvivesARestart) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString room, secret;
  {
    net::HubLimits limits;
    limits.shard = L("eu1");
    Hub hub(dir.path(), limits);
    Joined j(hub);
    room = j.room;
    secret = j.secret;
    EXPECT_TRUE(room.startsWith(L("eu1-"))) << room.toStdString();
    EXPECT_TRUE(net::IsRoomId(room));
    ASSERT_NE(j.r, nullptr);
    EXPECT_EQ(j.joiner.rec.closeCode, -1);
    EXPECT_EQ(j.joiner.rec.Yours(), std::vector<int>{2});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{room + L(".room")});
  }
  net::HubLimits other;
  other.shard = L("eu2");
  Hub hub(dir.path(), other);
  EXPECT_EQ(hub.Restore(), 1);
  ASSERT_NE(hub.FindRoom(room), nullptr);
  FakePeer late(hub);
  late.Text(Msg("join", {{L("room"), room}, {L("secret"), secret}, {L("name"), L("x")}}));
  // The room's two slots are taken: the join reached the room and was told so.
  EXPECT_EQ(late.rec.closeCode, net::kCloseFull);
}

// The dedicated server's room files are replaced by a thread of their own: a key is taken
// (at once, or once the file before it is in place), the file comes to hold the room after the
// move, is whole when the hub goes, and is read back.
TEST(Hub, WriteBehindKeepsTheRoomsFileCurrent) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  net::HubLimits limits;
  limits.writeBehind = true;
  QByteArray expected;
  QString room, file;
  {
    Hub hub(dir.path(), limits);
    Joined j(hub);
    room = j.room;
    file = dir.filePath(room + L(".room"));
    // The key may come while the file of the start is still being written: it is taken once
    // the file is in place.
    const QString before = RaceToText(j.r->State());
    j.creator.Text(Msg("key", {{L("slot"), 1}, {L("code"), '6'}}));
    ASSERT_TRUE(WaitFor([&] {
      QFile f(file);
      return RaceToText(j.r->State()) != before && f.open(QIODevice::ReadOnly) &&
             f.readAll() == j.r->ToFile();
    }, 10000));
    expected = j.r->ToFile();
  }
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), expected);
  // What a server killed in the middle of a write leaves beside the file goes at the restart.
  QFile beside(file + L(".new"));
  ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
  beside.write("[Save]\r\nhalf");
  beside.close();
  Hub hub(dir.path(), limits);
  EXPECT_EQ(hub.Restore(), 1);
  ASSERT_NE(hub.FindRoom(room), nullptr);
  EXPECT_FALSE(QFile::exists(file + L(".new")));
}

TEST(Hub, DamagedRoomFileIsLeftAlone) {
  QTemporaryDir dir;
  QFile f(dir.filePath(L("0123456789abcdef.room")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Room]\r\nPhase=race\r\nSecretHash=zz\r\n");
  f.close();
  Hub hub(dir.path());
  EXPECT_EQ(hub.Restore(), 0);
  EXPECT_TRUE(QFile::exists(f.fileName()));
}

// Whole races played by fake peers to the end: every client sees the same operations.
struct RaceRow {
  std::string name;
  std::string who;
  std::vector<int> creatorKeys;
  std::vector<int> joinerKeys;
};
class HubRace : public ::testing::TestWithParam<RaceRow> {};

TEST_P(HubRace, EndsWithTheSameOperationsEverywhere) {
  const RaceRow& row = GetParam();
  Hub hub;
  Joined j(hub, false, row.who);
  j.creator.Autoplay(row.creatorKeys);
  j.joiner.Autoplay(row.joinerKeys);
  j.creator.Text(Msg("start"));
  ASSERT_TRUE(WaitFor([&] {
    j.creator.Flush();
    j.joiner.Flush();
    return j.r->CurrentPhase() == Room::Phase::Over;
  }, 60000));
  EXPECT_EQ(j.creator.rec.ops, j.joiner.rec.ops);
  EXPECT_EQ(Json(j.creator.rec.ops.back()).value(L("op")).toString(), L("close"));
  EXPECT_EQ(j.creator.rec.Phase(), L("over"));
}

const RaceRow kRaceRows[] = {
    {"two_people_crash", "mn", {'5', '5', '9'}, {'5', '5', '9'}},
    {"with_a_computer", "mn1", {'9'}, {'9'}},
    {"network_first", "nm", {'9'}, {'5', '9'}},
};
INSTANTIATE_TEST_SUITE_P(Rows, HubRace, ::testing::ValuesIn(kRaceRows), ByName());

}  // namespace
}  // namespace shm::test
