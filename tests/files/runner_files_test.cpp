/*
 * Runs scripts in-process through RunScript and checks how the runner saves and loads race files:
 * a saved race reloads to the same printed state, failed loads and a small board print their
 * message lines, long names are cut to twenty characters, paths are used as raw bytes, and a save
 * replaces a file without asking or reports why it could not write. Script gives each run its own
 * streams, so nothing carries from one run to the next except files on disk. Lines keeps only the
 * output lines with a chosen prefix, so tests compare "state", "gamer" or "message" lines and
 * ignore the rest. NamesIn lists a folder through POSIX calls, so names are compared as the bytes
 * on disk.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include <QFile>

#include "file_helpers.h"
#include "script_runner.h"

namespace shm::test {
namespace {

// What one run returns: RunScript's status and everything it wrote to each stream.
struct Outcome {
  int status = 0;
  std::string out;
  std::string err;
};

// Each call is a separate run, so a second script sees the first one's race only by loading the
// file it saved.
Outcome Script(const std::string& text) {
  std::istringstream in(text);
  std::ostringstream out;
  std::ostringstream err;
  Outcome r;
  r.status = RunScript(in, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// The lines of the output that begin with one of the prefixes.
std::vector<std::string> Lines(const std::string& out, std::initializer_list<std::string> prefixes) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  std::string line;
  // rfind(p, 0) matches only at the start of a line; a line matching two prefixes would be pushed
  // twice, and each call here passes prefixes that cannot both match one line.
  while (std::getline(in, line))
    for (const auto& p : prefixes)
      if (line.rfind(p, 0) == 0) lines.push_back(line);
  return lines;
}

// A race with a crash, negative velocities and five players, saved by the runner and loaded by
// a second run, prints the same state.
TEST(RunnerFiles, SavedRaceLoadsToTheSameState) {
  TempFolder folder;
  const std::string path = folder.Path("runner game.rsv").toStdString();
  const Outcome first = Script(
      "set MagnitOn 0\nplayers 5\nname 3 Бобёр-ёж\nrandom 1 2 3 4 5 6 7 8\nstart\n"
      "key 51\ntick pause\nkey 55\ntick pause\nkey 49\ntick pause\nkey 57\ntick pause\n"
      "key 52\ntick pause\nkey 51\ntick pause\nstate\nsave " + path + "\n");
  ASSERT_EQ(first.status, 0) << first.err;
  const auto saved = Lines(first.out, {"state ", "gamer "});
  // One state line plus one gamer line for each of the five players.
  ASSERT_EQ(saved.size(), 6U);

  const Outcome second = Script("load " + path + "\nstate\n");
  ASSERT_EQ(second.status, 0) << second.err;
  // A load that succeeds prints no message line.
  EXPECT_TRUE(Lines(second.out, {"message "}).empty()) << second.out;
  EXPECT_EQ(Lines(second.out, {"state ", "gamer "}), saved);
}

TEST(RunnerFiles, LoadShowsTheFlowsMessages) {
  TempFolder folder;
  const std::string broken = folder.Path("broken.rsv").toStdString();
  WriteBytes(folder.Path("broken.rsv"), "[Save]\r\nMW=22\r\nMH=19\r\nNUM=70000\r\n");
  const Outcome r = Script("load " + folder.Path("game.txt").toStdString() + "\nload " +
                       folder.Path("missing.rsv").toStdString() + "\nload " + broken + "\n");
  // Every load fails, yet the status is 0: a failed load prints a message line and the script goes
  // on.
  ASSERT_EQ(r.status, 0) << r.err;
  // CR LF inside a message is printed as the four characters \r\n, so each message stays on one
  // output line.
  EXPECT_EQ(Lines(r.out, {"message "}),
            (std::vector<std::string>{
                "message exclamation ok Имя файла должно иметь расширение .RSV!",
                "message critical ok Файл не существует!",
                "message critical ok Ошибка при загрузке файла.\\r\\n\\r\\n"
                "Описание ошибки: Переполнение"}));
}

// A name box holds 20 characters: a longer name, typed or loaded, is cut to them, and the
// output stays as short as for any name.
TEST(RunnerFiles, NamesAreHeldToTheNameBox) {
  TempFolder folder;
  std::string longName;
  // 500000 repetitions make a name of a million characters, far beyond the box.
  for (int i = 0; i < 500000; ++i) longName += "ёж";
  WriteBytes(folder.Path("long.rsv"), Cp1251("[Save]\r\nMW=22\r\nMH=19\r\nNUM=2\r\nN1=" +
                                              longName + "\r\nN1A=1\r\nN2A=1\r\n"));
  // No player count is set, so two players race; name 3 is set but never printed. It ends with
  // twenty digits followed by four more bytes.
  const Outcome r = Script("name 1 " + longName + "\nname 2 abcdefghijklmnopqrstuvwxyz\n"
                           "name 3 12345678901234567890\xF0\x9F\x99\x82\nstart\nstate\n"
                           "load " + folder.Path("long.rsv").toStdString() + "\nstate\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::string twenty;
  for (int i = 0; i < 10; ++i) twenty += "ёж";
  const auto gamers = Lines(r.out, {"gamer "});
  // Two gamer lines from the started race and two from the loaded file; gamers[2] is the name read
  // from long.rsv.
  ASSERT_EQ(gamers.size(), 4U);
  EXPECT_NE(gamers[0].find(" Name=" + twenty), std::string::npos) << gamers[0];
  // The name ends the line; 6 is the length of " Name=", and twenty.size() counts bytes, so this
  // checks the whole tail.
  EXPECT_EQ(gamers[0].substr(gamers[0].size() - twenty.size() - 6), " Name=" + twenty);
  EXPECT_EQ(gamers[1].substr(gamers[1].size() - 26), " Name=abcdefghijklmnopqrst");
  EXPECT_EQ(gamers[2].substr(gamers[2].size() - twenty.size() - 6), " Name=" + twenty);
  // The million-character name shows up nowhere in the output at full length.
  EXPECT_LT(r.out.size(), 100000U);
}

// The names in a folder, as the system's bytes.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  // A folder that cannot be opened gives an empty list.
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

// Paths are the system's bytes: a name that is no valid UTF-8 (Windows-1251, a lone byte
// above ASCII) is saved, found and loaded under exactly that name, and a message shows it as
// it is.
TEST(RunnerFiles, PathsAreTheSystemsBytes) {
  TempFolder folder;
  // encodeName turns the folder into the system's bytes, so joining it with raw name bytes gives
  // the exact path on disk.
  const std::string root = QFile::encodeName(folder.Root()).toStdString();
  for (const std::string& name : {std::string("\xC8\xE3\xF0\xE0.rsv"), std::string("a\xFF b.RSV"),
                                 std::string("\xE2\x82.rsv")}) {
    const std::string path = root + "/" + name;
    const Outcome saved = Script("start\nkey 51\ntick pause\nsave " + path + "\nstate\n");
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_TRUE(Lines(saved.out, {"message "}).empty()) << saved.out;
    EXPECT_EQ(::access(path.c_str(), R_OK), 0) << "no file under the exact bytes";
    // Each file is unlinked at the end of its pass, so the folder holds only the file just saved.
    EXPECT_EQ(NamesIn(root), std::vector<std::string>{name});

    const Outcome loaded = Script("load " + path + "\nstate\n");
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_TRUE(Lines(loaded.out, {"message "}).empty()) << loaded.out;
    EXPECT_EQ(Lines(loaded.out, {"state ", "gamer "}), Lines(saved.out, {"state ", "gamer "}));
    ASSERT_EQ(::unlink(path.c_str()), 0);
  }
  // The folder named by one raw byte does not exist, so the save fails and the message must repeat
  // the path bytes unchanged.
  const std::string folderPath = root + "/\xFF/x.rsv";
  const Outcome failed = Script("save " + folderPath + "\n");
  EXPECT_EQ(Lines(failed.out, {"message "}).at(0).rfind(
                "message exclamation ok Ошибка при записи файла:" + folderPath + ". ", 0),
            0U);
}

TEST(RunnerFiles, LoadOfASmallBoardShowsTheSizeMessage) {
  TempFolder folder;
  WriteBytes(folder.Path("small.rsv"), "[Save]\rMW=5\rMH=19\rNUM=2\rN1A=1\rN2A=1\r");
  const Outcome r = Script("load " + folder.Path("small.rsv").toStdString() + "\nstate\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out, {"message "}),
            std::vector<std::string>{"message information ok Количество столбцов слишком мало!"});
  // The board is loaded with six columns after the message, not the five in the file.
  EXPECT_EQ(Lines(r.out, {"state "}).at(0).rfind("state MW=6 MH=19 GamerCount=2 Curg=1", 0), 0U);
}

TEST(RunnerFiles, SaveAsksNothingAndReplacesTheFile) {
  TempFolder folder;
  const QString path = folder.Path("old.rsv");
  WriteBytes(path, "old");
  const Outcome r = Script("start\nsave " + path.toStdString() + "\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // No "answer " line means no question was put before the old file was overwritten.
  EXPECT_TRUE(Lines(r.out, {"message ", "answer "}).empty());
  EXPECT_TRUE(ReadBytes(path).startsWith("[Save]\r\nMW=22\r\nMH=19\r\nNUM=2\r\nCurg=1\r\n"));
}

TEST(RunnerFiles, FailedSaveShowsTheWriteMessage) {
  TempFolder folder;
  const std::string path = folder.Path("missing/x.rsv").toStdString();
  const Outcome r = Script("save " + path + "\n");
  // A failed write is reported as a message line; the run itself still ends with status 0.
  ASSERT_EQ(r.status, 0) << r.err;
  const auto messages = Lines(r.out, {"message "});
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(messages[0].rfind("message exclamation ok Ошибка при записи файла:" + path +
                                  ". Возможно, имя неверное или текст слишком большой.\\r\\n\\r\\n",
                              0),
            0U);
}

}  // namespace
}  // namespace shm::test
