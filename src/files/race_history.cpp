/*
 * Writes a race's played turns as history lines after the designed ones, and reads them back
 * during the same single reading of the race file. HistoryText writes the state before the first
 * turn, rebuilt by StartOf, then one T line per turn done. HistoryReader gets each line in pieces:
 * Piece sorts the line by its first bytes and parses numbers as they arrive, End closes the line
 * through EndLine and resets the per-line state, and Take checks the declared count once the file
 * is done. Through Want, the reader first sees only header lines; a [Save] header opens lines
 * beginning T or H in either case, and GiveUp closes every line. TurnsOfHistory then replays the
 * stored turns and accepts them only when they reach the loaded state.
 */
#include "race_history.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>

#include "engine/text_translation.h"
#include "file_texts.h"

namespace shm {

namespace {

// Appends the decimal form of value, so -12 appends "-12". The 24 bytes hold any 64-bit number
// with its minus sign, which is why the error is ignored.
void AppendNumber(QString& out, std::int64_t value) {
  std::array<char, 24> digits{};
  const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  (void)error;
  out.append(QLatin1StringView(digits.data(), end - digits.data()));
}

}  // namespace

QString HistoryText(const RaceState& state, const History& history) {
  const std::size_t done = history.Done();
  if (done == 0) return {};
  const RaceState start = StartOf(state, history.Turns(), done);
  // Clamped so the loop below never indexes past Gamers.
  const int count = std::clamp<int>(state.GamerCount, 0, kMaxGamers);
  QString out;
  out.reserve(static_cast<qsizetype>(64 + 48 * count + 16 * done));
  const QLatin1StringView crlf("\r\n");
  out.append(QLatin1StringView("HistoryTurns="));
  AppendNumber(out, static_cast<std::int64_t>(done));
  out.append(crlf).append(QLatin1StringView("HistoryCurg="));
  AppendNumber(out, start.Curg);
  out.append(crlf);
  for (int i = 1; i <= count; ++i) {
    const Gamer& g = start.Gamers[static_cast<std::size_t>(i)];
    out.append(QLatin1StringView("HS"));
    AppendNumber(out, i);
    out.append(QLatin1Char('='));
    for (const std::int64_t v : {std::int64_t{g.CX}, std::int64_t{g.CY}, std::int64_t{g.CVX},
                                 std::int64_t{g.CVY}}) {
      AppendNumber(out, v);
      out.append(QLatin1Char(' '));
    }
    out.append(QLatin1Char(g.Alive ? '1' : '0')).append(crlf);
  }
  // The fields are written in the order that EndLine's kTurn case checks them.
  for (std::size_t k = 0; k < done; ++k) {
    const Turn& t = history.Turns()[k];
    out.append(QLatin1StringView("T="));
    AppendNumber(out, t.player);
    out.append(QLatin1Char(' '));
    AppendNumber(out, t.key);
    out.append(QLatin1Char(' '));
    AppendNumber(out, t.pushX);
    out.append(QLatin1Char(' '));
    AppendNumber(out, t.pushY);
    out.append(QLatin1Char(' '));
    AppendNumber(out, t.remark);
    out.append(crlf);
  }
  return out;
}

namespace {

// Compares n bytes and folds only a to z to upper case: 'h' matches 'H', and every other byte must
// be equal.
bool SameLetters(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if ((x >= 'a' && x <= 'z' ? x - 32 : x) != (y >= 'a' && y <= 'z' ? y - 32 : y)) return false;
  }
  return true;
}

}  // namespace

HistoryReader::HistoryReader(qint64 mostBytes) : mostBytes_(mostBytes) {
  Want('[', true);  // before the section, only its header matters
}

void HistoryReader::Start(qint64 size) {
  // The turns of a larger file would take more memory than a race needs.
  if (mostBytes_ >= 0 && size > mostBytes_) GiveUp(Text(Tr(filetexts::kTooLarge)).toStdString());
}

void HistoryReader::GiveUp(std::string why) {
  h_ = StoredHistory{};
  h_.present = true;
  h_.problem = std::move(why);
  // Drops any turns read so far but keeps present set, so the caller sees the problem. No later
  // line reaches the reader after this.
  for (int first = 0; first < 256; ++first) Want(static_cast<unsigned char>(first), false);
}

void HistoryReader::Piece(const char* bytes, qsizetype size) {
  // Only the first piece of a line can make it a header.
  if (lineSize_ == 0 && bytes[0] == '[') kind_ = Kind::kHeader;
  lineSize_ += size;
  qsizetype i = 0;
  if (kind_ == Kind::kHeader) {  // "[Save]" has 6 bytes: the first few tell
    // Only up to 12 header bytes are kept, but lineSize_ counts them all, so EndLine can require
    // "[Save]" to be exactly 6 bytes long.
    const qsizetype n = std::min<qsizetype>(size, static_cast<qsizetype>(head_.size()) - headSize_);
    std::memcpy(head_.data() + headSize_, bytes, static_cast<std::size_t>(n));
    headSize_ += n;
    return;
  }
  // The key: the bytes before the first "=", of which the longest history key has 12.
  while (i < size && kind_ == Kind::kKey) {
    const char c = bytes[i++];
    if (c == '=')
      kind_ = KeyKind();
    else if (headSize_ == static_cast<qsizetype>(head_.size()))
      kind_ = Kind::kOther;
    else
      head_[static_cast<std::size_t>(headSize_++)] = c;
  }
  // The bytes after the "=" in this piece, if any, start or continue the value.
  if (kind_ == Kind::kKey || kind_ == Kind::kOther) return;
  Value(bytes + i, size - i);
}

HistoryReader::Kind HistoryReader::KeyKind() {
  const char* key = head_.data();
  const auto numbers = [this](std::size_t count, std::int64_t lo, std::int64_t hi) {
    count_ = count;
    lo_ = lo;
    hi_ = hi;
  };
  if (headSize_ == 1 && SameLetters(key, "T", 1)) {
    // Each of the 5 numbers must lie in -1..9 while reading; EndLine then narrows each field.
    numbers(5, -1, 9);
    return Kind::kTurn;
  }
  if (headSize_ == 12 && SameLetters(key, "HistoryTurns", 12)) {
    numbers(1, 0, std::int64_t{1} << 40);
    return Kind::kTurns;
  }
  if (headSize_ == 11 && SameLetters(key, "HistoryCurg", 11)) {
    numbers(1, 1, kMaxGamers);
    return Kind::kCurg;
  }
  // The first two letters fold case, so "hs3" counts; the third byte must be a digit from 1 to 8.
  if (headSize_ == 3 && SameLetters(key, "HS", 2) && key[2] >= '1' && key[2] <= '8') {
    numbers(5, INT32_MIN, INT32_MAX);
    return Kind::kStart;
  }
  return Kind::kOther;
}

// Takes the number just read as the current one of the value: whether it is in its range.
bool HistoryReader::CloseNumber(bool negative, std::uint64_t magnitude) {
  // The unsigned subtraction wraps to the negative value, so a magnitude of 2^63 gives INT64_MIN.
  const auto value = static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
  // Stored even when out of range; the caller's result decides.
  numbers_[at_] = value;
  return value >= lo_ && value <= hi_;
}

// Bytes of a value of whole numbers separated by single blanks, each read as std::from_chars
// reads it: an optional minus, then digits, within 64 bits. The state is held in locals
// meanwhile: the bytes may alias any member.
void HistoryReader::Value(const char* p, qsizetype n) {
  Phase phase = phase_;
  bool negative = negative_;
  std::uint64_t magnitude = magnitude_;
  // Phase, sign and magnitude carry over between calls, so a number split across two pieces goes
  // on where it stopped.
  for (const char* const end = p + n; p < end && phase != Phase::kBad; ++p) {
    const char c = *p;
    // Bytes below '0' wrap to a huge unsigned value, so only '0' to '9' pass the test.
    const auto digit = static_cast<std::uint64_t>(static_cast<unsigned char>(c)) - '0';
    if (digit <= 9) {
      if (phase != Phase::kDigits) {
        magnitude = digit;
        phase = Phase::kDigits;
      } else if (magnitude > ((std::uint64_t{1} << 63) - (negative ? 0 : 1) - digit) / 10) {
        phase = Phase::kBad;  // no number of 64 bits: not even the first is taken
      } else {
        magnitude = magnitude * 10 + digit;
      }
    } else if (phase == Phase::kBegin && c == '-') {
      negative = true;
      phase = Phase::kSign;
    } else if (phase == Phase::kDigits && CloseNumber(negative, magnitude) && c == ' ' &&
               at_ + 1 < count_) {
      ++at_;
      negative = false;
      phase = Phase::kBegin;
    } else {
      phase = Phase::kBad;
    }
  }
  phase_ = phase;
  negative_ = negative;
  magnitude_ = magnitude;
}

void HistoryReader::Fail(std::int64_t line, const char* what) {
  // Only the first problem is kept.
  if (h_.problem.empty()) h_.problem = "line " + std::to_string(line) + ": " + what;
}

void HistoryReader::EndLine(std::int64_t line) {
  if (kind_ == Kind::kHeader) {
    // Any other header closes the history lines, so these keys in other sections are ignored.
    inSave_ = lineSize_ == 6 && SameLetters(head_.data(), "[Save]", 6);
    for (const unsigned char first : {'T', 't', 'H', 'h'}) Want(first, inSave_);
    return;
  }
  if (kind_ == Kind::kKey || kind_ == Kind::kOther) return;
  h_.present = true;
  // For example, "T=1 2 0 -1 0" ends in kDigits with at_ 4 and count_ 5, so it is whole.
  const bool whole =
      phase_ == Phase::kDigits && CloseNumber(negative_, magnitude_) && at_ + 1 == count_;
  const std::array<std::int64_t, 5>& v = numbers_;
  switch (kind_) {
    case Kind::kTurn:
      // Player must be 1..kMaxGamers, key at least 1, the pushes at most 1 and the remark 0..8.
      // The other bounds come from the -1..9 range.
      if (!whole || v[0] < 1 || v[0] > kMaxGamers || v[1] < 1 || v[2] > 1 || v[3] > 1 || v[4] < 0 ||
          v[4] > 8) {
        Fail(line, "a turn is not \"player key pushX pushY remark\"");
        return;
      }
      h_.turns.push_back({static_cast<std::uint8_t>(v[0]), static_cast<std::uint8_t>(v[1]),
                          static_cast<std::int8_t>(v[2]), static_cast<std::int8_t>(v[3]),
                          static_cast<std::uint8_t>(v[4])});
      return;
    case Kind::kTurns:
      if (!whole) Fail(line, "bad HistoryTurns");
      h_.declared = v[0];  // the number as far as it was read, as ever
      return;
    case Kind::kCurg:
      if (!whole) Fail(line, "bad HistoryCurg");
      h_.curg = static_cast<std::int16_t>(v[0]);
      return;
    case Kind::kStart: {
      if (!whole || v[4] < 0 || v[4] > 1) {
        Fail(line, "a start is not \"cx cy cvx cvy alive\"");
        return;
      }
      // The HS digit, 1 to 8, picks the player's slot.
      StoredHistory::Start& s = h_.start[static_cast<std::size_t>(head_[2] - '0')];
      s = {true, static_cast<std::int32_t>(v[0]), static_cast<std::int32_t>(v[1]),
           static_cast<std::int32_t>(v[2]), static_cast<std::int32_t>(v[3]), v[4] == 1};
      return;
    }
    default:
      return;
  }
}

void HistoryReader::End(std::int64_t line) {
  try {
    EndLine(line);
  } catch (const std::exception& failure) {  // memory for the turns, say
    GiveUp(failure.what());
  }
  // Resets the line state so the next line starts as a key.
  kind_ = Kind::kKey;
  headSize_ = 0;
  lineSize_ = 0;
  phase_ = Phase::kBegin;
  at_ = 0;
  negative_ = false;
  numbers_ = {};
}

StoredHistory HistoryReader::Take() {
  try {
    // When there is no HistoryTurns line, declared stays -1, and this check reports a mismatch.
    if (h_.present && h_.problem.empty() &&
        h_.declared != static_cast<std::int64_t>(h_.turns.size()))
      h_.problem = "HistoryTurns says " + std::to_string(h_.declared) + " turns, the file has " +
                   std::to_string(h_.turns.size());
  } catch (const std::exception& failure) {
    GiveUp(failure.what());
  }
  return std::move(h_);
}

bool TurnsOfHistory(const StoredHistory& stored, const RaceState& loaded, std::vector<Turn>& turns,
                    std::string& why) {
  // Cleared first, so every false return leaves turns empty.
  turns.clear();
  if (!stored.problem.empty()) {
    why = stored.problem;
    return false;
  }
  RaceState start = loaded;
  const int count = std::clamp<int>(loaded.GamerCount, 0, kMaxGamers);
  if (stored.curg < 1 || stored.curg > count) {
    why = "HistoryCurg names no player of the race";
    return false;
  }
  start.Curg = stored.curg;
  // Every player up to count needs its HS line; HS lines for higher numbers are ignored.
  for (int i = 1; i <= count; ++i) {
    const StoredHistory::Start& from = stored.start[static_cast<std::size_t>(i)];
    if (!from.given) {
      why = "no start for player " + std::to_string(i);
      return false;
    }
    Gamer& g = start.Gamers[static_cast<std::size_t>(i)];
    g.CX = from.cx;
    g.CY = from.cy;
    g.CVX = from.cvx;
    g.CVY = from.cvy;
    g.Alive = from.alive;
  }
  RaceState s = start;
  turns.reserve(stored.turns.size());
  for (std::size_t k = 0; k < stored.turns.size(); ++k) {
    const StoredTurn& row = stored.turns[k];
    Turn t;
    // TurnOf rebuilds the turn from the key and pushes in the current state, and that turn must
    // belong to the stored player.
    if (!TurnOf(s, row.key, row.pushX, row.pushY, t) || t.player != row.player) {
      why = "turn " + std::to_string(k + 1) + " is not the move of player " +
            std::to_string(row.player);
      turns.clear();
      return false;
    }
    t.remark = row.remark;
    // Applied so that the next turn is rebuilt from the state this one leaves.
    ApplyTurn(s, t);
    turns.push_back(t);
  }
  // Both the start and the replayed turns must agree with the state the designed lines gave.
  if (!CheckTurns(start, turns, loaded, why)) {
    turns.clear();
    return false;
  }
  return true;
}

}  // namespace shm
