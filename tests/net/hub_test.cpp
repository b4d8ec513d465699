// The hub's sessions without sockets: what every kind of bad input does (closes that
// connection alone, changes no race), the keys that are dropped, the reconnection window, and a
// room kept in its file across a restart.
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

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
    // The room's file, and the one it replaced, kept beside it to be written over next.
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    ASSERT_EQ(files, (QStringList{room + L(".room"), room + L(".room.new")}));
    for (const QString& name : files) {
      QFile f(dir.filePath(name));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      const QByteArray file = f.readAll();
      // Secrets are kept only as hashes.
      EXPECT_FALSE(file.contains(secret.toLatin1()));
      EXPECT_FALSE(file.contains(seat.toLatin1()));
    }
  }
  Hub hub(dir.path());
  EXPECT_EQ(hub.Restore(), 1);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{room + L(".room")});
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
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name).first(), room + L(".room"));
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
  // What a server killed in the middle of a write leaves beside the file goes at the restart:
  // the file beside half written, the file replaced under its second name.
  QFile beside(file + L(".new"));
  ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
  beside.write("[Save]\r\nhalf");
  beside.close();
  ASSERT_TRUE(QFile::copy(file, file + L(".old")));
  Hub hub(dir.path(), limits);
  EXPECT_EQ(hub.Restore(), 1);
  ASSERT_NE(hub.FindRoom(room), nullptr);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{room + L(".room")});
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

// A room's files are filled again, not made anew: the file a write replaces is the one the
// next write fills (a file let go costs the disk work at every move), so a whole race goes
// through two files.
TEST(Hub, RoomFilesAreFilledAgain) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Hub hub(dir.path());
  Joined j(hub, false);
  j.creator.Autoplay({'5', '5', '9'});
  j.joiner.Autoplay({'5', '5', '7'});
  j.creator.Text(Msg("start"));
  const QByteArray file = QFile::encodeName(dir.filePath(j.room + L(".room")));
  std::set<ino_t> files;
  std::set<QByteArray> versions;
  ASSERT_TRUE(WaitFor([&] {
    j.creator.Flush();
    j.joiner.Flush();
    struct stat st {};
    if (::stat(file.constData(), &st) == 0) {
      files.insert(st.st_ino);
      QFile f(QFile::decodeName(file));
      if (f.open(QIODevice::ReadOnly)) versions.insert(f.readAll());
    }
    return j.r->CurrentPhase() == Room::Phase::Over;
  }, 60000));
  EXPECT_GE(versions.size(), 3u);
  EXPECT_EQ(files.size(), 2u);
}

// A room read back when its file is not whole (a power cut while the disk had the file only
// in part, or mixed with what the same blocks held before): the file it replaced, kept beside
// it, takes its place. Files written before there was a check are read as they are.
struct FileBeforeRow {
  const char* name;
  const char* file;    // "new" (after the move), "old" (before it), "cut", "mixed", "unchecked"
  const char* beside;  // nothing, or the same kinds, under ".room.new" or ".room.old"
  const char* besideName;
  const char* read;    // "new", "old", or nothing: the room is not read
};

TEST(Hub, ReadsTheFileBeforeWhenItsFileIsNotWhole) {
  // The room's file before and after one move, and the race each holds.
  QByteArray before, after;
  QString raceBefore, raceAfter, room;
  {
    Hub hub;
    Joined j(hub);
    ASSERT_NE(j.r, nullptr);
    room = j.room;
    before = j.r->ToFile();
    raceBefore = RaceToText(j.r->State());
    j.creator.Text(Msg("key", {{L("slot"), 1}, {L("code"), '6'}}));
    after = j.r->ToFile();
    raceAfter = RaceToText(j.r->State());
    ASSERT_NE(raceBefore, raceAfter);
  }
  const auto bytes = [&](const std::string& kind) {
    if (kind == "new") return after;
    if (kind == "old") return before;
    if (kind == "cut") return after.left(after.size() - 40);
    if (kind == "mixed") return after.left(after.size() / 2) + before.mid(after.size() / 2);
    // "unchecked": as a server without the check wrote it.
    return after.left(after.lastIndexOf("Check="));
  };
  const std::vector<FileBeforeRow> rows = {
      {"whole, with the file it replaced", "new", "old", ".new", "new"},
      {"whole, alone", "new", "", "", "new"},
      {"cut short", "cut", "old", ".new", "old"},
      {"mixed with the blocks before", "mixed", "old", ".new", "old"},
      {"mixed, the file before under its second name", "mixed", "old", ".old", "old"},
      {"mixed, and the file beside it half written", "mixed", "mixed", ".new", ""},
      {"mixed, nothing beside it", "mixed", "", "", ""},
      {"written without a check", "unchecked", "", "", "new"},
  };
  for (const FileBeforeRow& row : rows) {
    SCOPED_TRACE(row.name);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(room + L(".room"));
    const auto write = [](const QString& path, const QByteArray& data) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      ASSERT_EQ(f.write(data), data.size());
    };
    write(file, bytes(row.file));
    if (*row.beside != 0) write(file + QLatin1String(row.besideName), bytes(row.beside));
    Hub hub(dir.path());
    const bool read = *row.read != 0;
    EXPECT_EQ(hub.Restore(), read ? 1 : 0);
    const Room* r = hub.FindRoom(room);
    ASSERT_EQ(r != nullptr, read);
    // Nothing but the room's file stays: the one it was read from, or, when the room could
    // not be read, the file as it was.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{room + L(".room")});
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    if (!read) {
      EXPECT_EQ(kept.readAll(), bytes(row.file));
      continue;
    }
    EXPECT_EQ(RaceToText(r->State()), std::string(row.read) == "new" ? raceAfter : raceBefore);
    EXPECT_EQ(kept.readAll(), bytes(std::string(row.file) == "unchecked" ? "unchecked" : row.read));
  }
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

// A client cut off just as the race ended: with its seat it comes back to see the end; without
// one nobody joins an ended race.
struct AfterEndRow {
  std::string name;
  bool withSeat;
  int code;
};
class JoinAfterTheEnd : public ::testing::TestWithParam<AfterEndRow> {};

TEST_P(JoinAfterTheEnd, OnlyASeatComesBack) {
  Hub hub;
  Joined j(hub, false);
  j.creator.Autoplay({'5', '5', '9'});
  j.joiner.Autoplay({'5', '5', '7'});
  j.creator.Text(Msg("start"));
  const QString seat = j.joiner.rec.welcome.value(L("seat")).toString();
  ASSERT_TRUE(WaitFor([&] {
    j.creator.Flush();
    j.joiner.Flush();
    return j.r->CurrentPhase() == Room::Phase::Over;
  }, 60000));
  hub.Closed(&j.joiner);  // its connection drops as the race ends; the creator's stays
  FakePeer back(hub);
  back.Text(j.JoinMsg(GetParam().withSeat ? seat : QString()));
  EXPECT_EQ(back.rec.closeCode, GetParam().code);
  if (GetParam().code == -1) {
    EXPECT_EQ(back.rec.Phase(), L("over"));
    EXPECT_EQ(back.rec.ops, j.creator.rec.ops);
  } else {
    EXPECT_TRUE(back.rec.ops.empty());
  }
}

const AfterEndRow kAfterEndRows[] = {
    {"seat_sees_the_end", true, -1},
    {"newcomer_is_refused", false, net::kCloseRoomClosed},
};
INSTANTIATE_TEST_SUITE_P(Rows, JoinAfterTheEnd, ::testing::ValuesIn(kAfterEndRows), ByName());

const RaceRow kRaceRows[] = {
    {"two_people_crash", "mn", {'5', '5', '9'}, {'5', '5', '9'}},
    {"with_a_computer", "mn1", {'9'}, {'9'}},
    {"network_first", "nm", {'9'}, {'5', '9'}},
};
INSTANTIATE_TEST_SUITE_P(Rows, HubRace, ::testing::ValuesIn(kRaceRows), ByName());

}  // namespace
}  // namespace shm::test

namespace shm::test {
namespace {

// A message with one more field.
QByteArray With(const QByteArray& message, const char* key, const QJsonValue& value) {
  QJsonObject o = Json(message);
  o.insert(L(key), value);
  return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The creator gives a machine more slots and takes them back before the start; nobody else may,
// and nobody may once the race runs.
struct SeatStep {
  bool fromJoiner;
  QByteArray message;
};
struct SeatRow {
  std::string name;
  std::string who;
  std::vector<SeatStep> steps;
  int creatorClose;
  int joinerClose;
  std::vector<int> creatorYours;
  std::vector<int> joinerYours;
};
class SeatSlots : public ::testing::TestWithParam<SeatRow> {};

TEST_P(SeatSlots, OnlyTheCreatorBeforeTheStart) {
  const SeatRow& row = GetParam();
  Hub hub;
  Joined j(hub, false, row.who);
  for (const SeatStep& step : row.steps) (step.fromJoiner ? j.joiner : j.creator).Text(step.message);
  EXPECT_EQ(j.creator.rec.closeCode, row.creatorClose) << j.creator.rec.closeReason.toStdString();
  EXPECT_EQ(j.joiner.rec.closeCode, row.joinerClose) << j.joiner.rec.closeReason.toStdString();
  EXPECT_EQ(j.creator.rec.Yours(), row.creatorYours);
  EXPECT_EQ(j.joiner.rec.Yours(), row.joinerYours);
  // The room agrees with what its clients were told.
  for (std::size_t i = 0; i < j.r->Slots().size(); ++i) {
    const int slot = static_cast<int>(i) + 1;
    const int seat = j.r->Slots()[i].seat;
    const bool creators = std::find(row.creatorYours.begin(), row.creatorYours.end(), slot) !=
                          row.creatorYours.end();
    const bool joiners = std::find(row.joinerYours.begin(), row.joinerYours.end(), slot) !=
                         row.joinerYours.end();
    EXPECT_EQ(seat, creators ? 0 : joiners ? 1 : -1) << "slot " << slot;
  }
  if (row.creatorClose < 0) {
    // Every answer the creator had ends with the slots as they stand.
    const QJsonArray list = j.creator.rec.slotsMsg.value(L("slots")).toArray();
    for (const QJsonValue v : list) {
      const int slot = v.toObject().value(L("slot")).toInt();
      EXPECT_EQ(v.toObject().value(L("taken")).toBool(),
                j.r->Slots().at(static_cast<std::size_t>(slot - 1)).seat >= 0);
    }
  }
}

QByteArray Give(int slot, int to) { return Msg("give", {{L("slot"), slot}, {L("to"), to}}); }
QByteArray TakeBack(int slot) { return Msg("takeback", {{L("slot"), slot}}); }

const SeatRow kSeatRows[] = {
    {"give_a_free_slot", "mnn", {{false, Give(3, 2)}}, -1, -1, {1}, {2, 3}},
    {"give_the_creator_one", "mnn", {{false, Give(3, 1)}}, -1, -1, {1, 3}, {2}},
    {"give_two", "mnnn", {{false, Give(3, 2)}, {false, Give(4, 3)}}, -1, -1, {1}, {2, 3, 4}},
    {"give_a_taken_slot", "mnn", {{false, Give(2, 1)}}, -1, -1, {1}, {2}},
    {"give_a_computer_slot", "mn1", {{false, Give(3, 2)}}, -1, -1, {1}, {2}},
    {"give_to_a_free_slot", "mnnn", {{false, Give(4, 3)}}, -1, -1, {1}, {2}},
    {"give_to_itself", "mnn", {{false, Give(3, 3)}}, -1, -1, {1}, {2}},
    {"take_back", "mnn", {{false, Give(3, 2)}, {false, TakeBack(3)}}, -1, -1, {1}, {2}},
    {"take_back_a_joined_slot", "mnn", {{false, TakeBack(2)}}, -1, -1, {1}, {2}},
    {"take_back_the_creators", "mnn", {{false, TakeBack(1)}}, -1, -1, {1}, {2}},
    {"give_by_a_joiner", "mnn", {{true, Give(3, 2)}}, -1, net::kCloseForbidden, {1}, {2}},
    {"take_back_by_a_joiner", "mnn", {{false, Give(3, 2)}, {true, TakeBack(3)}}, -1,
     net::kCloseForbidden, {1}, {2, 3}},
    {"give_after_the_start", "mnn", {{false, Msg("start")}, {false, Give(3, 2)}},
     net::kCloseOrder, -1, {1}, {2}},
    {"take_back_after_the_start", "mnn",
     {{false, Give(3, 2)}, {false, Msg("start")}, {false, TakeBack(3)}}, net::kCloseOrder, -1,
     {1}, {2, 3}},
    {"give_slot_nine", "mnn", {{false, Give(9, 2)}}, net::kCloseMalformed, -1, {1}, {2}},
    {"give_without_to", "mnn", {{false, Msg("give", {{L("slot"), 3}})}}, net::kCloseMalformed,
     -1, {1}, {2}},
};
INSTANTIATE_TEST_SUITE_P(Rows, SeatSlots, ::testing::ValuesIn(kSeatRows), ByName());

// A machine given two slots steers both, each on its own turn, to the end of the race.
TEST(Hub, OneMachinePlaysTwoSlots) {
  Hub hub;
  Joined j(hub, false, "mnn");
  j.creator.Text(Give(3, 2));
  ASSERT_EQ(j.joiner.rec.Yours(), (std::vector<int>{2, 3}));
  FakePeer late(hub);
  late.Text(j.JoinMsg());
  EXPECT_EQ(late.rec.closeCode, net::kCloseFull);
  j.creator.Autoplay({'5', '5', '9'});
  j.joiner.Autoplay({'5', '5', '5', '5', '9'});
  j.creator.Text(Msg("start"));
  EXPECT_EQ(j.r->State().Gamers[3].Computer, 0);
  ASSERT_TRUE(WaitFor([&] {
    j.creator.Flush();
    j.joiner.Flush();
    return j.r->CurrentPhase() == Room::Phase::Over;
  }, 60000));
  // Slot 3 moved by the joiner's keys: no computer pressed one for it.
  for (const QByteArray& op : j.creator.rec.ops)
    EXPECT_NE(Json(op).value(L("op")).toString(), L("computerkey"));
  EXPECT_EQ(j.creator.rec.ops, j.joiner.rec.ops);
}

// The turn time limit on a script's hub: nothing moves for a person until the limit runs out;
// then the computer makes that one move and the slot is the person's again; a move made in
// time gives the next turn its full time.
struct LimitRow {
  std::string name;
  int limit;
  bool keyInTime;           // slot 1 moves before the limit runs out
  int computerMovedFor;     // the slot the computer pressed keys for, 0: none
};
class TurnLimit : public ::testing::TestWithParam<LimitRow> {};

TEST_P(TurnLimit, TheComputerMovesOnlyWhenTheTimeRunsOut) {
  const LimitRow& row = GetParam();
  HubLimits limits;
  limits.scripted = true;
  limits.seed = 7;
  Hub hub({}, limits);
  FakePeer creator(hub), joiner(hub);
  creator.Text(With(CreateMsg("mn"), "turnLimit", row.limit));
  ASSERT_EQ(creator.rec.closeCode, -1);
  const QString room = creator.rec.welcome.value(L("room")).toString();
  joiner.Text(Msg("join", {{L("room"), room},
                           {L("secret"), creator.rec.welcome.value(L("secret"))},
                           {L("name"), L("Гость")}}));
  creator.Text(Msg("start"));
  Room* r = hub.FindRoom(room);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->TurnLimit(), row.limit);
  EXPECT_EQ(creator.rec.turn.contains(L("leftMs")), row.limit > 0);
  if (row.limit > 0) {
    EXPECT_EQ(creator.rec.turn.value(L("leftMs")).toInt(), row.limit * 1000);
  }
  if (row.keyInTime) {
    creator.Text(Msg("key", {{L("slot"), 1}, {L("code"), '5'}}));
    r->Tick(0);  // the pause between turns
    // The next turn has its whole time.
    EXPECT_EQ(creator.rec.turn.value(L("slot")).toInt(), 2);
    if (row.limit > 0) {
      EXPECT_EQ(joiner.rec.turn.value(L("leftMs")).toInt(), row.limit * 1000);
    }
  }
  const int awaited = creator.rec.turn.value(L("slot")).toInt();
  r->Tick(3);
  for (int i = 0; i < 10; ++i) r->Tick(2);
  std::set<int> movedFor;
  for (const QByteArray& op : creator.rec.ops) {
    const QJsonObject o = Json(op);
    if (o.value(L("op")).toString() == L("computerkey")) movedFor.insert(o.value(L("player")).toInt());
  }
  EXPECT_EQ(movedFor, row.computerMovedFor == 0 ? std::set<int>{} : std::set<int>{row.computerMovedFor});
  EXPECT_EQ(r->State().Gamers[static_cast<std::size_t>(awaited)].Computer, 0);
  EXPECT_EQ(creator.rec.ops, joiner.rec.ops);
  EXPECT_EQ(r->CurrentPhase(), Room::Phase::Race);
  EXPECT_EQ(r->State().Gamers[1].Computer + r->State().Gamers[2].Computer, 0);
}

const LimitRow kLimitRows[] = {
    {"off_never_moves", 0, false, 0},
    {"off_after_a_key", 0, true, 0},
    {"on_moves_after_the_time", 30, false, 1},
    {"a_key_in_time_resets", 30, true, 2},
    {"shortest", 5, false, 1},
};
INSTANTIATE_TEST_SUITE_P(Rows, TurnLimit, ::testing::ValuesIn(kLimitRows), ByName());

// Turn limits "create" takes.
struct LimitFieldRow {
  std::string name;
  QJsonValue limit;
  int code;
};
class TurnLimitField : public ::testing::TestWithParam<LimitFieldRow> {};

TEST_P(TurnLimitField, CreateChecksIt) {
  const LimitFieldRow& row = GetParam();
  const net::ClientMessage m = net::ParseClientMessage(With(CreateMsg("mn"), "turnLimit", row.limit));
  EXPECT_EQ(m.error, row.code) << m.reason.toStdString();
}

const LimitFieldRow kLimitFieldRows[] = {
    {"off", 0, 0},
    {"five", 5, 0},
    {"an_hour", 3600, 0},
    {"four", 4, net::kCloseMalformed},
    {"over_an_hour", 3601, net::kCloseMalformed},
    {"negative", -30, net::kCloseMalformed},
    {"fraction", 30.5, net::kCloseMalformed},
    {"text", L("30"), net::kCloseMalformed},
};
INSTANTIATE_TEST_SUITE_P(Rows, TurnLimitField, ::testing::ValuesIn(kLimitFieldRows), ByName());

// A click on a node while placing: the cursor goes there, and a confirming click places the
// slot there; only for the slot awaited, by its own machine, on nodes.
struct PlaceRow {
  std::string name;
  bool fromJoiner;
  int slot;
  int x, y;
  bool confirm;
  bool moved;   // the cursor went to the node
  bool placed;  // slot 1 stands there
};
class PlaceClick : public ::testing::TestWithParam<PlaceRow> {};

TEST_P(PlaceClick, MovesAndPlacesTheAwaitedSlot) {
  const PlaceRow& row = GetParam();
  Hub hub;
  FakePeer creator(hub), joiner(hub);
  QJsonObject create = Json(CreateMsg("mn"));
  create.insert(L("options"), QJsonObject{{L("sound"), false}, {L("manual"), true}});
  creator.Text(QJsonDocument(create).toJson(QJsonDocument::Compact));
  const QString room = creator.rec.welcome.value(L("room")).toString();
  joiner.Text(Msg("join", {{L("room"), room},
                           {L("secret"), creator.rec.welcome.value(L("secret"))},
                           {L("name"), L("Гость")}}));
  creator.Text(Msg("start"));
  Room* r = hub.FindRoom(room);
  ASSERT_TRUE(creator.rec.turn.value(L("placing")).toBool());
  ASSERT_EQ(creator.rec.turn.value(L("slot")).toInt(), 1);
  const std::size_t before = creator.rec.ops.size();
  (row.fromJoiner ? joiner : creator)
      .Text(Msg("place", {{L("slot"), row.slot}, {L("x"), row.x}, {L("y"), row.y},
                          {L("confirm"), row.confirm}}));
  EXPECT_EQ(creator.rec.closeCode, -1);
  EXPECT_EQ(joiner.rec.closeCode, -1);
  bool moved = false;
  for (std::size_t i = before; i < creator.rec.ops.size(); ++i) {
    const QJsonObject o = Json(creator.rec.ops[i]);
    if (o.value(L("op")).toString() == L("movecursor"))
      moved = o.value(L("left")).toInt() == row.x - 150 && o.value(L("top")).toInt() == row.y - 150;
  }
  EXPECT_EQ(moved, row.moved);
  const Gamer& g = r->State().Gamers[1];
  EXPECT_EQ(g.CX == row.x && g.CY == row.y, row.placed);
  EXPECT_EQ(creator.rec.turn.value(L("slot")).toInt(), row.placed ? 2 : 1);
}

const PlaceRow kPlaceRows[] = {
    {"moves_the_cursor", false, 1, 1200, 900, false, true, false},
    {"a_double_click_places", false, 1, 1200, 900, true, true, true},
    {"between_nodes", false, 1, 1250, 900, true, false, false},
    {"beyond_the_board", false, 1, 300000, 900, true, false, false},
    {"another_machines_slot", true, 1, 1200, 900, true, false, false},
    {"not_its_turn", true, 2, 1200, 900, true, false, false},
};
INSTANTIATE_TEST_SUITE_P(Rows, PlaceClick, ::testing::ValuesIn(kPlaceRows), ByName());

// A restarted server keeps the room's turn limit and the slots the creator gave.
TEST(Hub, TurnLimitAndGivenSlotsSurviveARestart) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString room, secret, seat;
  {
    Hub hub(dir.path());
    FakePeer creator(hub), joiner(hub);
    creator.Text(With(CreateMsg("mnn"), "turnLimit", 60));
    room = creator.rec.welcome.value(L("room")).toString();
    secret = creator.rec.welcome.value(L("secret")).toString();
    joiner.Text(Msg("join", {{L("room"), room}, {L("secret"), secret}, {L("name"), L("Гость")}}));
    seat = joiner.rec.welcome.value(L("seat")).toString();
    creator.Text(Give(3, 2));
  }
  Hub hub(dir.path());
  ASSERT_EQ(hub.Restore(), 1);
  Room* r = hub.FindRoom(room);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->TurnLimit(), 60);
  EXPECT_TRUE(r->Slots()[2].given);
  FakePeer back(hub);
  back.Text(Msg("join", {{L("room"), room}, {L("secret"), secret}, {L("seat"), seat},
                         {L("name"), L("Гость")}}));
  EXPECT_EQ(back.rec.Yours(), (std::vector<int>{2, 3}));
  EXPECT_EQ(back.rec.turn.value(L("limitMs")).toInt(), 60000);
}

// The room is kept while the computer makes a move for a slot whose time ran out: after a
// restart the slot is its player's again.
TEST(Hub, ASlotTheComputerMovedForIsItsPlayersAfterARestart) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  HubLimits limits;
  limits.scripted = true;
  QString room;
  {
    Hub hub(dir.path(), limits);
    FakePeer creator(hub), joiner(hub);
    creator.Text(With(CreateMsg("mn"), "turnLimit", 15));
    room = creator.rec.welcome.value(L("room")).toString();
    joiner.Text(Msg("join", {{L("room"), room},
                             {L("secret"), creator.rec.welcome.value(L("secret"))},
                             {L("name"), L("Гость")}}));
    creator.Text(Msg("start"));
    Room* r = hub.FindRoom(room);
    ASSERT_NE(r, nullptr);
    r->Tick(3);
    ASSERT_EQ(r->State().Gamers[1].Computer, 2);  // the computer is about to move for slot 1
  }
  Hub hub(dir.path(), limits);
  ASSERT_EQ(hub.Restore(), 1);
  Room* r = hub.FindRoom(room);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->CurrentPhase(), Room::Phase::Race);
  EXPECT_EQ(r->State().Gamers[1].Computer, 0);
  EXPECT_EQ(r->State().Gamers[2].Computer, 0);
  EXPECT_EQ(r->TurnLimit(), 15);
}


// ---- a race's trails across a restart ----------------------------------------------------------

// Collects the warnings logged while it lives.
struct Warnings {
  static inline std::vector<std::string>* seen = nullptr;
  std::vector<std::string> texts;
  QtMessageHandler old;
  Warnings() : old(qInstallMessageHandler(&Handle)) { seen = &texts; }
  ~Warnings() {
    qInstallMessageHandler(old);
    seen = nullptr;
  }
  static void Handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (seen != nullptr && type == QtWarningMsg) seen->push_back(text.toStdString());
  }
};

// A race of four on a 12 by 10 board without the field, every slot the creator's, whose keys
// (the digits, pressed in turn) give it all: trails that cross, a trail through the node where
// another player stands, a crush, a crash, and two players still racing.
const std::vector<int> kEventfulKeys = {8, 4, 9, 1, 7, 5, 1, 6, 9, 9, 7, 2, 4, 2, 7};

// Whether two moves' lines cross each other between their ends.
bool Cross(const Turn& a, const Turn& b) {
  const auto side = [](std::int64_t px, std::int64_t py, std::int64_t qx, std::int64_t qy,
                       std::int64_t rx, std::int64_t ry) {
    const std::int64_t v = (qx - px) * (ry - py) - (qy - py) * (rx - px);
    return (v > 0) - (v < 0);
  };
  return side(a.x, a.y, a.nx, a.ny, b.x, b.y) * side(a.x, a.y, a.nx, a.ny, b.nx, b.ny) < 0 &&
         side(b.x, b.y, b.nx, b.ny, a.x, a.y) * side(b.x, b.y, b.nx, b.ny, a.nx, a.ny) < 0;
}

// A turn as the race file keeps it and as it was played: all but where its drawing began in
// the window's list and the blink's phase, which belong to the window that drew it.
std::string TurnText(const Turn& t) {
  std::string s;
  for (const std::int64_t v :
       {std::int64_t{t.player}, std::int64_t{t.key}, std::int64_t{t.curg}, std::int64_t{t.x},
        std::int64_t{t.y}, std::int64_t{t.vx}, std::int64_t{t.vy}, std::int64_t{t.nx},
        std::int64_t{t.ny}, std::int64_t{t.nvx}, std::int64_t{t.nvy},
        std::int64_t{t.aliveBefore}, std::int64_t{t.knockedOut}, std::int64_t{t.pushX},
        std::int64_t{t.pushY}, std::int64_t{t.remark}})
    s += std::to_string(v) + ' ';
  return s;
}
std::vector<std::string> TurnTexts(const History& h) {
  std::vector<std::string> v;
  for (std::size_t k = 0; k < h.Done(); ++k) v.push_back(TurnText(h.Turns()[k]));
  return v;
}

// The eventful race played in a scripted hub on the folder (two blinks before each key, the
// pause after it), and what it left: the room, its secret, the creator's seat, the turns, the
// race's file text, the board a client that followed the race has, and the room's file.
struct Eventful {
  QString room, secret, seat, race;
  std::vector<std::string> turns;
  PaintedBoard live;
  std::vector<QByteArray> liveLines;
  QByteArray file;

  explicit Eventful(const QString& dir) {
    HubLimits limits;
    limits.scripted = true;
    Hub hub(dir, limits);
    FakePeer creator(hub);
    QJsonObject create = Json(CreateMsg("mmmm", 12, 10));
    create.insert(L("options"), QJsonObject{{L("sound"), false}, {L("field"), false}});
    creator.Text(QJsonDocument(create).toJson(QJsonDocument::Compact));
    room = creator.rec.welcome.value(L("room")).toString();
    secret = creator.rec.welcome.value(L("secret")).toString();
    seat = creator.rec.welcome.value(L("seat")).toString();
    creator.Text(Msg("start"));
    Room* r = hub.FindRoom(room);
    if (r == nullptr) return;
    for (const int digit : kEventfulKeys) {
      EXPECT_TRUE(creator.rec.turn.value(L("waiting")).toBool());
      r->Tick(1);
      r->Tick(1);
      creator.Text(Msg("key", {{L("slot"), creator.rec.turn.value(L("slot")).toInt()},
                               {L("code"), '0' + digit}}));
      r->Tick(0);
    }
    EXPECT_EQ(r->CurrentPhase(), Room::Phase::Race);
    turns = TurnTexts(r->Turns());
    race = RaceToText(r->State());
    live = PaintedBoard::Of(creator.rec.ops);
    liveLines = MoveLines(creator.rec.ops);
    // The race has what it should.
    const std::vector<Turn>& played = r->Turns().Turns();
    const auto has = [&](auto what) { return std::any_of(played.begin(), played.end(), what); };
    EXPECT_TRUE(has([](const Turn& t) { return t.Crashed(); }));
    EXPECT_TRUE(has([](const Turn& t) { return (t.knockedOut & ~(1u << (t.player - 1))) != 0; }));
    bool crossed = false;
    for (const Turn& a : played)
      for (const Turn& b : played) crossed = crossed || (a.player != b.player && Cross(a, b));
    EXPECT_TRUE(crossed);
    EXPECT_EQ(liveLines.size(), played.size());
    // A client that joins again before any restart gets the same board.
    FakePeer back(hub);
    back.Text(Msg("join", {{L("room"), room}, {L("secret"), secret}, {L("seat"), seat},
                           {L("name"), L("Снова")}}));
    EXPECT_TRUE(PaintedBoard::Of(back.rec.ops) == live);
    QFile f(QDir(dir).filePath(room + L(".room")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    file = f.readAll();
  }
};

// A room file as a change leaves it, without the check (as an older server wrote it) so that
// the change itself is what is read.
QByteArray Unchecked(const QByteArray& file) { return file.left(file.lastIndexOf("Check=")); }
QByteArray WithoutLines(const QByteArray& file, const std::vector<QByteArray>& keys) {
  QByteArray out;
  for (const QByteArray& line : file.split('\n')) {
    const bool drop = std::any_of(keys.begin(), keys.end(),
                                  [&](const QByteArray& k) { return line.startsWith(k); });
    if (!drop) out += line + '\n';
  }
  return out.chopped(1);
}

struct KeptHistoryRow {
  std::string name;
  std::function<QByteArray(const QByteArray&)> change;  // of the room's file as written
  bool trails;     // the room comes back with its turns and their trails
  int warnings;    // lines logged while it is read
};
class KeptHistory : public ::testing::TestWithParam<KeptHistoryRow> {};

// The room comes back from its file with its turns, and a client that joins again gets the
// board it had before, pixel for pixel; a file without turns, from an older server, or with
// turns that do not lead to the race beside them, brings the race back as it stands, with the
// grid and the players' dots alone (the latter said in one line).
TEST_P(KeptHistory, ARestartDrawsTheSameBoard) {
  const KeptHistoryRow& row = GetParam();
  QTemporaryDir played;
  ASSERT_TRUE(played.isValid());
  const Eventful e(played.path());
  ASSERT_FALSE(HasFailure());
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  {
    QFile f(dir.filePath(e.room + L(".room")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray bytes = row.change(e.file);
    ASSERT_EQ(f.write(bytes), bytes.size());
  }
  HubLimits limits;
  limits.scripted = true;
  Hub hub(dir.path(), limits);
  {
    Warnings warnings;
    ASSERT_EQ(hub.Restore(), 1);
    ASSERT_EQ(static_cast<int>(warnings.texts.size()), row.warnings);
    if (row.warnings > 0) {
      EXPECT_NE(warnings.texts[0].find(e.room.toStdString()), std::string::npos);
    }
  }
  Room* r = hub.FindRoom(e.room);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->CurrentPhase(), Room::Phase::Race);
  EXPECT_EQ(RaceToText(r->State()), e.race);
  FakePeer back(hub);
  back.Text(Msg("join", {{L("room"), e.room}, {L("secret"), e.secret}, {L("seat"), e.seat},
                         {L("name"), L("Снова")}}));
  ASSERT_EQ(back.rec.closeCode, -1);
  const PaintedBoard board = PaintedBoard::Of(back.rec.ops);
  if (row.trails) {
    EXPECT_EQ(TurnTexts(r->Turns()), e.turns);
    EXPECT_EQ(MoveLines(back.rec.ops), e.liveLines);
    EXPECT_TRUE(board == e.live) << board.Differing(e.live) << " pixels differ";
  } else {
    EXPECT_EQ(r->Turns().Done(), 0u);
    EXPECT_TRUE(MoveLines(back.rec.ops).empty());
    EXPECT_EQ(board.survivors, e.live.survivors);
  }
  // The race goes on from where it was: the awaited slot's key is taken.
  const int slot = back.rec.turn.value(L("slot")).toInt();
  ASSERT_TRUE(back.rec.turn.value(L("waiting")).toBool());
  const std::size_t done = r->Turns().Done();
  back.Text(Msg("key", {{L("slot"), slot}, {L("code"), '5'}}));
  EXPECT_EQ(r->Turns().Done(), done + 1);
}

const KeptHistoryRow kKeptHistoryRows[] = {
    {"as_written", [](const QByteArray& f) { return f; }, true, 0},
    {"without_a_check", [](const QByteArray& f) { return Unchecked(f); }, true, 0},
    {"from_an_older_server",
     [](const QByteArray& f) {
       return WithoutLines(Unchecked(f), {"HistoryTurns=", "HistoryCurg=", "HS", "T="});
     },
     false, 0},
    {"a_turn_that_does_not_follow",
     [](const QByteArray& f) {
       QByteArray out = Unchecked(f);
       const qsizetype at = out.indexOf("\nT=", out.indexOf("\nT=") + 1);  // the second turn
       out[at + 5] = out[at + 5] == '5' ? '9' : '5';  // its key
       return out;
     },
     false, 1},
    {"a_turn_missing",
     [](const QByteArray& f) {
       QByteArray out = Unchecked(f);
       const qsizetype at = out.lastIndexOf("\nT=");
       return out.left(at + 1) + out.mid(out.indexOf('\n', at + 1) + 1);
     },
     false, 1},
};
INSTANTIATE_TEST_SUITE_P(Rows, KeptHistory, ::testing::ValuesIn(kKeptHistoryRows), ByName());

}  // namespace
}  // namespace shm::test
