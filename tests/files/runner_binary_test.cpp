// The runner program itself, as a player or a script runs it: the kept scripts give their
// recorded output byte for byte, read from a file or from standard input, and a bad line
// stops the run after everything printed before it.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include "file_helpers.h"

namespace shm::test {
namespace {

struct Played {
  int status = -1;
  QByteArray out;
  QByteArray err;
};

Played Runner(const QStringList& arguments, const QByteArray& input,
           QProcess::ProcessChannelMode channels = QProcess::SeparateChannels) {
  QProcess process;
  process.setProcessChannelMode(channels);
  process.start(QStringLiteral(SHM_SCRIPT_BINARY), arguments);
  Played run;
  if (!process.waitForStarted()) return run;
  process.write(input);
  process.closeWriteChannel();
  if (!process.waitForFinished(60000)) return run;
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = process.readAllStandardOutput();
  run.err = process.readAllStandardError();
  return run;
}

class RunnerProgram : public ::testing::TestWithParam<const char*> {};

TEST_P(RunnerProgram, GivesTheRecordedOutputFromAFile) {
  const QString base = DataPath("scripts/") + QString::fromLatin1(GetParam());
  const Played run = Runner({base + QStringLiteral(".script")}, QByteArray());
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
  EXPECT_EQ(run.out, ReadBytes(base + QStringLiteral(".out")));
}

TEST_P(RunnerProgram, GivesTheRecordedOutputFromStandardInput) {
  const QString base = DataPath("scripts/") + QString::fromLatin1(GetParam());
  const Played run = Runner({}, ReadBytes(base + QStringLiteral(".script")));
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, ReadBytes(base + QStringLiteral(".out")));
}

INSTANTIATE_TEST_SUITE_P(Scripts, RunnerProgram,
                         ::testing::Values("worked_move", "worked_field", "manual_two", "texts"));

// With both streams going to one place, the message about a bad line comes after every line
// printed before it, and the run stops there.
TEST(RunnerProgram, BadLineComesAfterTheOutputBeforeIt) {
  const QByteArray script = "start\nstate\nfly\nstate\n";
  const Played good = Runner({}, "start\nstate\n");
  ASSERT_EQ(good.status, 0);
  const Played bad = Runner({}, script, QProcess::MergedChannels);
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, good.out + "shmyakalki-script: line 3: unknown command \"fly\"\n");
}

}  // namespace
}  // namespace shm::test
