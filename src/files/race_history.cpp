#include "race_history.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace shm {

namespace {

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

bool SameLetters(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if ((x >= 'a' && x <= 'z' ? x - 32 : x) != (y >= 'a' && y <= 'z' ? y - 32 : y)) return false;
  }
  return true;
}

bool StartsWith(const char* line, std::size_t size, const char* key) {
  const std::size_t n = std::strlen(key);
  return size >= n && SameLetters(line, key, n);
}

// Whole numbers separated by single blanks, as many as asked, and nothing else.
template <std::size_t N>
bool Numbers(const char* from, const char* to, std::array<std::int64_t, N>& out,
             std::int64_t lo, std::int64_t hi) {
  for (std::size_t k = 0; k < N; ++k) {
    if (k > 0) {
      if (from == to || *from != ' ') return false;
      ++from;
    }
    const auto [ptr, ec] = std::from_chars(from, to, out[k]);
    if (ec != std::errc() || ptr == from || out[k] < lo || out[k] > hi) return false;
    from = ptr;
  }
  return from == to;
}

}  // namespace

StoredHistory ReadHistory(QByteArrayView bytes) {
  StoredHistory h;
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  bool inSave = false;
  const auto fail = [&](std::string why) {
    if (h.problem.empty()) h.problem = std::move(why);
  };
  std::int64_t lineNumber = 0;
  while (p < end) {
    const char* eol = p;
    while (eol < end && *eol != '\r' && *eol != '\n') ++eol;
    const char* line = p;
    const auto size = static_cast<std::size_t>(eol - p);
    p = eol;
    if (p < end && *p == '\r') ++p;
    if (p < end && *p == '\n') ++p;
    ++lineNumber;
    if (size > 0 && line[0] == '[') {
      inSave = size == 6 && SameLetters(line, "[Save]", 6);
      continue;
    }
    if (!inSave) continue;
    const char* value = static_cast<const char*>(std::memchr(line, '=', size));
    if (value == nullptr) continue;
    const std::size_t keySize = static_cast<std::size_t>(value - line);
    ++value;
    const std::string where = "line " + std::to_string(lineNumber);
    if (keySize == 1 && SameLetters(line, "T", 1)) {
      h.present = true;
      std::array<std::int64_t, 5> v{};
      if (!Numbers(value, eol, v, -1, 9) || v[0] < 1 || v[0] > kMaxGamers || v[1] < 1 ||
          v[2] > 1 || v[3] > 1 || v[4] < 0 || v[4] > 8) {
        fail(where + ": a turn is not \"player key pushX pushY remark\"");
        continue;
      }
      h.turns.push_back({static_cast<std::uint8_t>(v[0]), static_cast<std::uint8_t>(v[1]),
                         static_cast<std::int8_t>(v[2]), static_cast<std::int8_t>(v[3]),
                         static_cast<std::uint8_t>(v[4])});
    } else if (keySize == 12 && StartsWith(line, size, "HistoryTurns")) {
      h.present = true;
      std::array<std::int64_t, 1> v{};
      if (!Numbers(value, eol, v, 0, std::int64_t{1} << 40)) fail(where + ": bad HistoryTurns");
      h.declared = v[0];
    } else if (keySize == 11 && StartsWith(line, size, "HistoryCurg")) {
      h.present = true;
      std::array<std::int64_t, 1> v{};
      if (!Numbers(value, eol, v, 1, kMaxGamers)) fail(where + ": bad HistoryCurg");
      h.curg = static_cast<std::int16_t>(v[0]);
    } else if (keySize == 3 && StartsWith(line, size, "HS") && line[2] >= '1' && line[2] <= '8') {
      h.present = true;
      std::array<std::int64_t, 5> v{};
      if (!Numbers(value, eol, v, INT32_MIN, INT32_MAX) || v[4] < 0 || v[4] > 1) {
        fail(where + ": a start is not \"cx cy cvx cvy alive\"");
        continue;
      }
      StoredHistory::Start& s = h.start[static_cast<std::size_t>(line[2] - '0')];
      s = {true, static_cast<std::int32_t>(v[0]), static_cast<std::int32_t>(v[1]),
           static_cast<std::int32_t>(v[2]), static_cast<std::int32_t>(v[3]), v[4] == 1};
    }
  }
  if (h.present && h.problem.empty() && h.declared != static_cast<std::int64_t>(h.turns.size()))
    h.problem = "HistoryTurns says " + std::to_string(h.declared) + " turns, the file has " +
                std::to_string(h.turns.size());
  return h;
}

bool TurnsOfHistory(const StoredHistory& stored, const RaceState& loaded, std::vector<Turn>& turns,
                    std::string& why) {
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
    if (!TurnOf(s, row.key, row.pushX, row.pushY, t) || t.player != row.player) {
      why = "turn " + std::to_string(k + 1) + " is not the move of player " +
            std::to_string(row.player);
      turns.clear();
      return false;
    }
    t.remark = row.remark;
    ApplyTurn(s, t);
    turns.push_back(t);
  }
  if (!CheckTurns(start, turns, loaded, why)) {
    turns.clear();
    return false;
  }
  return true;
}

}  // namespace shm
