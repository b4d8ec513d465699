// Rooms of eight network players against the real shmyakalki-server on the loopback: the
// server is a process of its own pinned to one core, the clients run here on another core,
// each pressing its key as soon as its turn comes. Measures how long a move takes to reach all
// eight clients (from the key's send until the last of them has the "turn" that follows the
// move), the server's CPU time and its memory per room.
//   server_bench [--rooms N] [--seconds S] [--start-spread S] [--server PATH] [--server-cpu C]
//                [--client-cpu C] [--no-pin] [--by-second]
// --by-second also prints the moves of each second of the race by the second their key was
// sent in (the rooms' starts fall in the first ones).
// Defaults: 1000 rooms, 20 seconds, the server built beside this program, cores 0 and 1.
// Rooms start one after another, evenly over --start-spread seconds (default 5: independent
// rooms are not in step; 1000 starts in 5 s are still far more than a server meets, and
// --start-spread 1 shows a burst of them). The moves of the start seconds count like any
// other. The whole run is bounded: set-up must end within 120 seconds, and the server is
// stopped in every case.
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <QByteArray>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "server_port.h"

namespace {

using Clock = std::chrono::steady_clock;
// Converts a steady-clock duration to fractional milliseconds, so 1500 µs gives 1.5 rather than a
// truncated 1.
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// ---- the server process ------------------------------------------------------------------

struct ProcStat {
  // Summed from the utime and stime fields of /proc/<pid>/stat, divided by the clock ticks per
  // second.
  double cpuSeconds = 0;  // user + system
  // VmRSS from /proc/<pid>/status; stays 0 when that line is not found.
  long rssKiB = 0;
};

// Both files are read afresh on each call, so a caller takes two snapshots and subtracts them to
// get the cost of the work done in between.
ProcStat ReadProc(pid_t pid) {
  ProcStat s;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
  const auto close = all.rfind(')');
  if (close != std::string::npos) {
    std::vector<std::string> f;
    std::string cur;
    // Starting at close + 2 skips ") ", so f[0] is field 3 (state) and field n sits at f[n - 3]:
    // utime is f[11] and stime is f[12].
    for (std::size_t i = close + 2; i < all.size(); ++i) {
      if (all[i] == ' ') {
        f.push_back(cur);
        cur.clear();
      } else {
        cur += all[i];
      }
    }
    f.push_back(cur);
    // At least 13 entries are needed to reach f[12]; with fewer, cpuSeconds keeps its 0.
    if (f.size() > 12) {
      // The stat times are in clock ticks: for example, 250 + 50 ticks at 100 ticks per second
      // give 3.0 s.
      const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
      s.cpuSeconds = (std::stod(f[11]) + std::stod(f[12])) / tick;
    }
  }
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  // substr(6) drops "VmRSS:"; std::stol skips the leading blanks and stops at " kB".
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) s.rssKiB = std::stol(line.substr(6));
  return s;
}

// Seconds and microseconds are summed separately and then combined: 1 s 600000 µs of user time
// plus 0 s 500000 µs of system time give 2.1.
double SelfCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// With pid 0 this pins the caller. A failure is only printed, and the run goes on unpinned.
void Pin(pid_t pid, int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  if (sched_setaffinity(pid, sizeof set, &set) != 0) std::perror("sched_setaffinity");
}

// ---- a minimal WebSocket client (RFC 6455, text frames, masked as a client must) -----------

enum class St { Connecting, Handshake, Open, Closed };

// One client socket, referred to everywhere by its index in conns_, which is also what epoll
// carries in data.u32.
struct Conn {
  int fd = -1;
  int room = 0;
  int index = 0;  // 0: the room's creator
  St state = St::Connecting;
  // Sixteen random bytes in base64. The server's Sec-WebSocket-Accept must be derived from this
  // value, which Parse checks.
  std::string key;  // Sec-WebSocket-Key
  // `in` gathers received bytes until whole frames can be cut from it; `out` holds bytes that send
  // has not yet taken.
  std::string in, out;
  // The slots the welcome message gave this connection; only a waiting turn for one of these makes
  // it send a key.
  std::vector<int> yours;
  bool welcomed = false;
  // Mirrors whether EPOLLOUT is currently registered, so epoll_ctl is called only when that must
  // change.
  bool wantWrite = false;
};

// A room's eight seats are ids in conns_. sentAt, moving and reached follow the one move in
// flight: reached counts the non-waiting turns that arrive after the key was sent.
struct Room {
  std::string id, secret;
  std::array<int, 8> conns{};
  // Counts welcome messages, the creator's included, so 8 means every seat is taken.
  int welcomed = 0;
  Clock::time_point sentAt{};
  bool moving = false;
  int reached = 0;
  bool started = false;
};

// The fixed seed makes the frame masks and handshake keys the same from run to run.
std::mt19937 rng(12345);

std::string Base64(const QByteArray& b) { return b.toBase64().toStdString(); }

// Appends one final (FIN) frame with the mask bit set. Payloads under 126 bytes carry their length
// in the second byte; longer ones get 126 and then two big-endian bytes, so 300 bytes are written
// as 0xFE, 0x01, 0x2C.
void Frame(std::string& out, const std::string& payload, int opcode = 1) {
  out += static_cast<char>(0x80 | opcode);
  const std::size_t n = payload.size();
  if (n < 126) {
    out += static_cast<char>(0x80 | n);
  } else {
    out += static_cast<char>(0x80 | 126);
    out += static_cast<char>((n >> 8) & 0xFF);
    out += static_cast<char>(n & 0xFF);
  }
  // Each frame takes a fresh 32-bit mask, written low byte first, and payload byte i is XORed with
  // m[i % 4].
  const auto mask = static_cast<std::uint32_t>(rng());
  const char m[4] = {static_cast<char>(mask & 0xFF), static_cast<char>((mask >> 8) & 0xFF),
                     static_cast<char>((mask >> 16) & 0xFF), static_cast<char>(mask >> 24)};
  out.append(m, 4);
  for (std::size_t i = 0; i < n; ++i) out += static_cast<char>(payload[i] ^ m[i % 4]);
}

std::string Json(const QJsonObject& o) {
  return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// Drives every client connection from a single epoll set on this thread: SetUp seats the rooms,
// and Race starts them and collects the move latencies.
class Bench {
 public:
  // rooms_ is sized once here. The create message is built once as well and is sent by every
  // room's creator: slot 1 is "me", slots 2 to 8 are "network", on a 30 by 20 field.
  Bench(int rooms, int seconds, double startSpread, std::uint16_t port)
      : roomCount_(rooms), seconds_(seconds), startSpread_(startSpread), port_(port),
        rooms_(static_cast<std::size_t>(rooms)) {
    // Level-triggered, so a socket left unread or unflushed is reported again on the next Poll.
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    // Connections are referred to by index and by reference while new ones open: they never move.
    conns_.reserve(static_cast<std::size_t>(rooms) * 8);
    QJsonArray slotList;
    slotList.append(QJsonObject{{QStringLiteral("who"), QStringLiteral("me")},
                             {QStringLiteral("name"), QStringLiteral("P1")}});
    for (int i = 2; i <= 8; ++i)
      slotList.append(QJsonObject{{QStringLiteral("who"), QStringLiteral("network")},
                               {QStringLiteral("name"), QStringLiteral("P%1").arg(i)}});
    create_ = Json({{QStringLiteral("v"), 1},
                    {QStringLiteral("type"), QStringLiteral("create")},
                    {QStringLiteral("name"), QStringLiteral("P1")},
                    {QStringLiteral("columns"), 30},
                    {QStringLiteral("rows"), 20},
                    {QStringLiteral("slots"), slotList}});
  }

  // Opens every room and seats its eight clients; false when that took too long.
  bool SetUp() {
    // Only the creator of each room is opened here; its welcome, in Message, opens the other
    // seven. At most 32 rooms are being seated at once: with 1000 rooms, rooms 0 to 31 open first,
    // and if 5 become ready in a round, 5 more open in the next.
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    int next = 0, ready = 0, inFlight = 0;
    while (ready < roomCount_) {
      while (inFlight < 32 && next < roomCount_) {
        Open(next, 0);
        ++next;
        ++inFlight;
      }
      const int before = readyRooms_;
      // Poll returns false as soon as any connection has been lost, which ends set-up at once.
      if (!Poll(50)) return false;
      inFlight -= readyRooms_ - before;
      ready = readyRooms_;
      // Checked after each poll of up to 50 ms, so set-up can run past 120 s by about one round.
      if (Clock::now() > deadline) {
        std::fprintf(stderr, "set-up did not end in 120 s (%d rooms ready)\n", ready);
        return false;
      }
    }
    return true;
  }

  // Starts the rooms spread over the start spread, then lets them race for the given time.
  bool Race() {
    const auto begin = Clock::now();
    // Once raceBegin_ is set, Poll starts recording loop turns, and SentAt is measured from this
    // point.
    raceBegin_ = begin;
    const auto end = begin + std::chrono::seconds(seconds_);
    int started = 0;
    while (Clock::now() < end) {
      const double since = Ms(Clock::now() - begin);
      // Room k starts once the elapsed time reaches 1000 · spread · k / rooms ms. For 1000 rooms
      // over 5 s, room 200 starts at 1000 ms. A spread of 0 starts every room in the first pass,
      // and each start goes from the room's creator.
      while (started < roomCount_ && since >= 1000.0 * startSpread_ * started / roomCount_) {
        Room& r = rooms_[static_cast<std::size_t>(started)];
        Send(r.conns[0], Json({{QStringLiteral("v"), 1}, {QStringLiteral("type"), QStringLiteral("start")}}));
        r.started = true;
        ++started;
      }
      // The 1 ms timeout keeps the starts on schedule while some remain; after that, 20 ms rounds
      // are enough.
      if (!Poll(started < roomCount_ ? 1 : 20)) return false;
    }
    return true;
  }

  // Milliseconds from a key's send until the eighth client of its room has a non-waiting turn.
  std::vector<double>& Latencies() { return latencies_; }
  // When each move's key was sent, ms from the start of the race (in the order of Latencies).
  const std::vector<double>& SentAt() const { return sentAt_; }
  // The clients' longest turn of their event loop while racing, from epoll's answer to the
  // end of its handling: a client that fell behind (or lost its core) would show here.
  double LongestTurn() const { return longestTurn_; }
  // Counts every connection ever opened, lost ones included.
  std::size_t Connections() const { return conns_.size(); }
  // Counts received text frames, operations included.
  long Messages() const { return messages_; }

 private:
  // The connect is non-blocking: EINPROGRESS is the normal answer, and completion shows up later
  // as EPOLLOUT in Poll. A socket or connect error ends the whole program.
  void Open(int room, int index) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      std::perror("socket");
      std::exit(1);
    }
    const int one = 1;
    // Without Nagle's delay, small frames leave at once instead of waiting, which would inflate
    // the measured latency.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port_);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS) {
      std::perror("connect");
      std::exit(1);
    }
    // The new connection's id is its index before push_back. The reserve in the constructor covers
    // rooms · 8 connections, which is exactly how many SetUp and Message open.
    const int id = static_cast<int>(conns_.size());
    Conn c;
    c.fd = fd;
    c.room = room;
    c.index = index;
    QByteArray raw(16, Qt::Uninitialized);
    for (char& ch : raw) ch = static_cast<char>(rng());
    c.key = Base64(raw);
    conns_.push_back(std::move(c));
    rooms_[static_cast<std::size_t>(room)].conns[static_cast<std::size_t>(index)] = id;
    epoll_event ev{};
    // EPOLLOUT is registered from the start because it is how the finished connect is reported.
    ev.events = EPOLLIN | EPOLLOUT;
    ev.data.u32 = static_cast<std::uint32_t>(id);
    epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev);
    // Matches the EPOLLOUT just registered, so Flush re-registers only when the state really
    // changes.
    conns_.back().wantWrite = true;
  }

  // Frames the text into the connection's queue and tries to send it at once; whatever is left
  // waits for EPOLLOUT.
  void Send(int id, const std::string& text) {
    Conn& c = conns_[static_cast<std::size_t>(id)];
    Frame(c.out, text);
    Flush(id);
  }

  void Flush(int id) {
    Conn& c = conns_[static_cast<std::size_t>(id)];
    while (!c.out.empty()) {
      // MSG_NOSIGNAL makes a closed peer show up as an error here instead of a SIGPIPE. A partial
      // send erases only the prefix that went out.
      const ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
      if (n < 0) {
        if (errno == EAGAIN) break;
        Fail(id, "send");
        return;
      }
      c.out.erase(0, static_cast<std::size_t>(n));
    }
    // EPOLLOUT is kept while bytes remain or the connect is pending. Otherwise it is dropped,
    // since level-triggered epoll would wake for every writable socket.
    const bool want = !c.out.empty() || c.state == St::Connecting;
    if (want != c.wantWrite) {
      c.wantWrite = want;
      epoll_event ev{};
      ev.events = EPOLLIN | (want ? EPOLLOUT : 0u);
      ev.data.u32 = static_cast<std::uint32_t>(id);
      epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &ev);
    }
  }

  // Records a loss only once per connection. The connection is marked Closed and later events for
  // it are skipped, and lost_ turns the next Poll result to false.
  void Fail(int id, const char* what) {
    Conn& c = conns_[static_cast<std::size_t>(id)];
    if (c.state == St::Closed) return;
    std::fprintf(stderr, "connection %d (room %d) lost: %s\n", id, c.room, what);
    c.state = St::Closed;
    ++lost_;
  }

  // One round of the event loop; false once connections are being lost.
  bool Poll(int timeoutMs) {
    // At most 256 events are handled per round; sockets still ready are reported again next round.
    std::array<epoll_event, 256> events{};
    const int n = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), timeoutMs);
    const auto woke = Clock::now();
    for (int i = 0; i < n; ++i) {
      const int id = static_cast<int>(events[static_cast<std::size_t>(i)].data.u32);
      const std::uint32_t ev = events[static_cast<std::size_t>(i)].events;
      Conn& c = conns_[static_cast<std::size_t>(id)];
      if (c.state == St::Closed) continue;
      // A pending connect reports writable or an error once it finishes, and SO_ERROR tells which.
      if (c.state == St::Connecting && (ev & (EPOLLOUT | EPOLLERR | EPOLLHUP))) {
        int err = 0;
        socklen_t len = sizeof err;
        getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &err, &len);
        if (err != 0) {
          Fail(id, std::strerror(err));
          continue;
        }
        c.state = St::Handshake;
        // The upgrade request is only queued here; the same event's EPOLLOUT sends it through
        // Flush just below.
        c.out += "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                 "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + c.key +
                 "\r\nSec-WebSocket-Version: 13\r\n\r\n";
      }
      if (ev & EPOLLOUT) Flush(id);
      // A hangup or an error also goes to Read, so recv returns 0 or an error and Fail records it.
      if (ev & (EPOLLIN | EPOLLHUP | EPOLLERR)) Read(id);
    }
    // Measured from epoll's wake-up to the end of handling, and only while racing, so set-up
    // rounds do not count.
    if (raceBegin_ != Clock::time_point{}) longestTurn_ = std::max(longestTurn_, Ms(Clock::now() - woke));
    return lost_ == 0;
  }

  // Reads until EAGAIN or a short read. A read that fills all 64 KiB means more may be waiting, so
  // it loops. Frames are parsed once everything available has been read.
  void Read(int id) {
    char buffer[65536];
    for (;;) {
      // The reference is taken again on each pass rather than held.
      Conn& c = conns_[static_cast<std::size_t>(id)];
      const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
      if (n == 0) return Fail(id, "closed by the server");
      if (n < 0) {
        if (errno != EAGAIN) Fail(id, std::strerror(errno));
        break;
      }
      c.in.append(buffer, static_cast<std::size_t>(n));
      if (static_cast<std::size_t>(n) < sizeof buffer) break;
    }
    Parse(id);
  }

  // The handshake reply comes first, then frames, possibly in the same buffer. The consumed prefix
  // of `in` is erased once at the end rather than after each frame.
  void Parse(int id) {
    Conn& c = conns_[static_cast<std::size_t>(id)];
    if (c.state == St::Handshake) {
      const auto end = c.in.find("\r\n\r\n");
      if (end == std::string::npos) return;
      const std::string head = c.in.substr(0, end);
      c.in.erase(0, end + 4);
      // The expected accept value is the base64 SHA-1 of the key joined with the fixed WebSocket
      // GUID. The reply must start with "HTTP/1.1 101" and contain that value.
      const QByteArray accept = QCryptographicHash::hash(
          QByteArray::fromStdString(c.key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11"),
          QCryptographicHash::Sha1).toBase64();
      if (head.rfind("HTTP/1.1 101", 0) != 0 || head.find(accept.toStdString()) == std::string::npos)
        return Fail(id, "no WebSocket upgrade");
      c.state = St::Open;
      Room& r = rooms_[static_cast<std::size_t>(c.room)];
      // The creator creates the room. The other seats join with the id and secret that the
      // creator's welcome stored in the room.
      if (c.index == 0) {
        Send(id, create_);
      } else {
        Send(id, Json({{QStringLiteral("v"), 1},
                       {QStringLiteral("type"), QStringLiteral("join")},
                       {QStringLiteral("room"), QString::fromStdString(r.id)},
                       {QStringLiteral("secret"), QString::fromStdString(r.secret)},
                       {QStringLiteral("name"), QStringLiteral("P")}}));
      }
    }
    std::size_t pos = 0;
    for (;;) {
      Conn& cc = conns_[static_cast<std::size_t>(id)];
      // A partial frame is left in `in` for the next read.
      if (cc.in.size() - pos < 2) break;
      const auto b0 = static_cast<unsigned char>(cc.in[pos]);
      const auto b1 = static_cast<unsigned char>(cc.in[pos + 1]);
      // Server frames are unmasked, so the header is 2 bytes, or 4 with a 16-bit length: 0x81 0x7E
      // 0x01 0x2C is a text frame with a 300-byte payload. The 64-bit length form is refused.
      std::size_t len = b1 & 0x7F;
      std::size_t header = 2;
      if (len == 126) {
        if (cc.in.size() - pos < 4) break;
        len = (static_cast<std::size_t>(static_cast<unsigned char>(cc.in[pos + 2])) << 8) |
              static_cast<unsigned char>(cc.in[pos + 3]);
        header = 4;
      } else if (len == 127) {
        return Fail(id, "a frame too large");
      }
      if (cc.in.size() - pos < header + len) break;
      const std::string payload = cc.in.substr(pos + header, len);
      pos += header + len;
      const int opcode = b0 & 0x0F;
      // A close payload begins with a two-byte status code, and the reason after it goes into the
      // message.
      if (opcode == 8) return Fail(id, ("closed: " + payload.substr(std::min<std::size_t>(2, payload.size()))).c_str());
      // A ping is answered with a pong carrying the same payload. Opcodes other than 1, 8 and 9
      // are skipped.
      if (opcode == 9) {
        std::string pong;
        Frame(pong, payload, 10);
        cc.out += pong;
        Flush(id);
        continue;
      }
      if (opcode == 1) Message(id, payload);
    }
    conns_[static_cast<std::size_t>(id)].in.erase(0, pos);
  }

  void Message(int id, const std::string& text) {
    // Every text message is counted before the cheap substring test skips the operations without
    // parsing their JSON.
    ++messages_;
    // Operations are the bulk of the traffic and need nothing here.
    if (text.find("\"type\":\"op\"") != std::string::npos) return;
    const QJsonObject m =
        QJsonDocument::fromJson(QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size()))).object();
    const QString type = m.value(QStringLiteral("type")).toString();
    Conn& c = conns_[static_cast<std::size_t>(id)];
    Room& r = rooms_[static_cast<std::size_t>(c.room)];
    if (type == QStringLiteral("welcome")) {
      c.welcomed = true;
      // The welcome lists this connection's slots. A creator's welcome also carries the room's id
      // and secret, which the seven seats it then opens need for their join.
      for (const auto& s : m.value(QStringLiteral("yours")).toArray()) c.yours.push_back(s.toInt());
      if (c.index == 0) {
        r.id = m.value(QStringLiteral("room")).toString().toStdString();
        r.secret = m.value(QStringLiteral("secret")).toString().toStdString();
        for (int i = 1; i < 8; ++i) Open(c.room, i);
      }
      // The eighth welcome makes the room ready, which SetUp counts.
      if (++r.welcomed == 8) ++readyRooms_;
    } else if (type == QStringLiteral("turn")) {
      const bool waiting = m.value(QStringLiteral("waiting")).toBool();
      // While a move is in flight, each non-waiting turn counts as one client reached. The eighth
      // records the latency and when the key was sent, then ends the move.
      if (r.moving && !waiting && ++r.reached == 8) {
        latencies_.push_back(Ms(Clock::now() - r.sentAt));
        sentAt_.push_back(Ms(r.sentAt - raceBegin_));
        r.moving = false;
      }
      const int slot = m.value(QStringLiteral("slot")).toInt();
      // A waiting turn for one of this connection's slots sends key code 53 at once. That send
      // starts a new move and resets the count of clients reached.
      if (waiting && std::find(c.yours.begin(), c.yours.end(), slot) != c.yours.end()) {
        r.sentAt = Clock::now();
        r.moving = true;
        r.reached = 0;
        Send(id, Json({{QStringLiteral("v"), 1},
                       {QStringLiteral("type"), QStringLiteral("key")},
                       {QStringLiteral("slot"), slot},
                       {QStringLiteral("code"), 53}}));
      }
    }
  }

  int roomCount_, seconds_;
  double startSpread_;
  std::uint16_t port_;
  int epoll_ = -1;
  std::vector<Conn> conns_;
  std::vector<Room> rooms_;
  std::string create_;
  // Rooms with all eight seats welcomed; SetUp reads this to track progress.
  int readyRooms_ = 0;
  int lost_ = 0;
  long messages_ = 0;
  std::vector<double> latencies_;
  std::vector<double> sentAt_;
  // The default time point means racing has not begun, and Poll tests for that.
  Clock::time_point raceBegin_{};
  double longestTurn_ = 0;
};

// The median, 90th and 99th percentiles and the largest of `values`, sorted here.
struct Spread {
  double median = 0, p90 = 0, p99 = 0, max = 0;
};
// Works on a copy, so the caller's order is kept. Each percentile is the element at floor(p · n),
// capped at the last one: for 10 values the median is index 5, and both p90 and p99 are index 9.
// An empty input gives all zeros.
Spread SpreadOf(std::vector<double> values) {
  Spread s;
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  auto pct = [&values](double p) {
    return values[std::min(values.size() - 1,
                           static_cast<std::size_t>(p * static_cast<double>(values.size())))];
  };
  return {pct(0.5), pct(0.9), pct(0.99), values.back()};
}

// Its value, 2, is what main returns for bad arguments.
int Usage() {
  std::fprintf(stderr,
               "usage: server_bench [--rooms N] [--seconds S] [--start-spread S] [--server PATH] "
               "[--server-cpu C] [--client-cpu C] [--no-pin] [--by-second]\n");
  return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  int rooms = 1000, seconds = 20, serverCpu = 0, clientCpu = 1;
  double startSpread = 5;
  bool pin = true, bySecond = false;
  std::string server = SHM_SERVER_PATH;
  // Options that take a value need one after them; an unknown option or a missing value prints the
  // usage.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--rooms" && more) rooms = std::atoi(argv[++i]);
    else if (a == "--seconds" && more) seconds = std::atoi(argv[++i]);
    else if (a == "--start-spread" && more) startSpread = std::atof(argv[++i]);
    else if (a == "--server" && more) server = argv[++i];
    else if (a == "--server-cpu" && more) serverCpu = std::atoi(argv[++i]);
    else if (a == "--client-cpu" && more) clientCpu = std::atoi(argv[++i]);
    else if (a == "--no-pin") pin = false;
    else if (a == "--by-second") bySecond = true;
    else return Usage();
  }
  // std::atoi gives 0 for text that is not a number, which fails the lower bounds. The !(x >= 0)
  // form also rejects NaN. The spread must be shorter than the race so that every room starts.
  if (rooms < 1 || rooms > 4000 || seconds < 1 || seconds > 600 || !(startSpread >= 0) ||
      startSpread >= seconds)
    return Usage();

  // Every connection is a descriptor on both sides.
  rlimit files{};
  // The need is 8 descriptors per room plus 256 spare, so 1000 rooms need 8256. The soft limit is
  // raised as far as the hard limit allows, and the server forked below inherits it.
  getrlimit(RLIMIT_NOFILE, &files);
  const rlim_t need = static_cast<rlim_t>(rooms) * 8 + 256;
  if (files.rlim_cur < need) {
    files.rlim_cur = std::min(files.rlim_max, need);
    setrlimit(RLIMIT_NOFILE, &files);
  }
  if (files.rlim_cur < need) {
    std::fprintf(stderr, "%d rooms need %lu open files; the limit is %lu\n", rooms,
                 static_cast<unsigned long>(need), static_cast<unsigned long>(files.rlim_cur));
    return 1;
  }

  // The rooms' folder goes where TMPDIR says (a tmpfs takes the disk out of the figures).
  const char* tmp = std::getenv("TMPDIR");
  // mkdtemp replaces the XXXXXX in place through folder.data().
  std::string folder = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/server_bench.XXXXXX";
  char* dir = folder.data();
  if (mkdtemp(dir) == nullptr) return 1;
  const std::string stateDir = std::string(dir) + "/rooms";
  const std::string log = std::string(dir) + "/server.log";
  // Passed as both the per-address and the total connection cap, so all the loopback clients fit
  // under them, with 64 to spare.
  const std::string connections = std::to_string(rooms * 8 + 64);

  // The child pins itself, sends its stderr to the log, and runs the server on port 0. Exit code
  // 127 marks a failed exec.
  const pid_t pid = fork();
  if (pid == 0) {
    if (pin) Pin(0, serverCpu);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) dup2(out, 2);
    execl(server.c_str(), server.c_str(), "--listen", "127.0.0.1", "--port", "0", "--state-dir",
          stateDir.c_str(), "--max-per-address", connections.c_str(), "--max-connections",
          connections.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Pins this process before any client socket exists, so all the client work runs on its own
  // core.
  if (pin) Pin(0, clientCpu);

  // Sends SIGTERM, then checks every 50 ms for up to 100 tries (5 s) before SIGKILL and a blocking
  // wait.
  auto stop = [&] {
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) return;
      usleep(50000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  };

  // The port is taken from the server's log; 0 means the server did not come up.
  const auto port = static_cast<std::uint16_t>(shm::bench::WaitForServerPort(log));
  if (port == 0) {
    std::fprintf(stderr, "the server did not start (%s)\n", server.c_str());
    stop();
    return 1;
  }
  // The baseline before any connection; the per-room figures are differences from it.
  const ProcStat idle = ReadProc(pid);

  int result = 0;
  {
    Bench bench(rooms, seconds, startSpread, port);
    const auto setUpBegin = Clock::now();
    if (!bench.SetUp()) {
      stop();
      return 1;
    }
    // The per-room RSS is the growth divided by the rooms: 20000 KiB more over 1000 rooms gives
    // 20.0 KiB per room.
    const ProcStat joined = ReadProc(pid);
    std::printf("%d rooms of 8 seated (%zu connections) in %.1f s; server CPU %.2f s for it\n",
                rooms, bench.Connections(), Ms(Clock::now() - setUpBegin) / 1000,
                joined.cpuSeconds - idle.cpuSeconds);
    std::printf("server RSS: %ld KiB idle, %ld KiB with the rooms: %.1f KiB per room\n",
                idle.rssKiB, joined.rssKiB,
                static_cast<double>(joined.rssKiB - idle.rssKiB) / rooms);
    // The set-up figures are shown before the race begins.
    std::fflush(stdout);

    const double selfBefore = SelfCpuSeconds();
    const long messagesBefore = bench.Messages();
    const auto raceBegin = Clock::now();
    const bool ok = bench.Race();
    // The server's share of its core is its CPU seconds over the wall time: 4 s over 20 s prints
    // 20%.
    const double wall = Ms(Clock::now() - raceBegin) / 1000;
    const ProcStat raced = ReadProc(pid);
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    const auto& lat = bench.Latencies();
    const Spread all = SpreadOf(lat);
    std::printf("racing %.1f s, the starts spread over %g s: server CPU %.2f s (%.0f%% of its "
                "core), clients CPU %.2f s (longest loop turn %.1f ms), %.0f messages/s to the "
                "clients\n",
                wall, startSpread, raced.cpuSeconds - joined.cpuSeconds,
                100 * (raced.cpuSeconds - joined.cpuSeconds) / wall, SelfCpuSeconds() - selfBefore,
                bench.LongestTurn(), static_cast<double>(bench.Messages() - messagesBefore) / wall);
    std::printf("server RSS after racing: %ld KiB, %.1f KiB per room\n", raced.rssKiB,
                static_cast<double>(raced.rssKiB - idle.rssKiB) / rooms);
    std::printf("moves: %zu; to all eight clients: median %.2f ms, p90 %.2f ms, p99 %.2f ms, "
                "max %.2f ms\n",
                lat.size(), all.median, all.p90, all.p99, all.max);
    if (bySecond) {
      std::vector<std::vector<double>> perSecond(static_cast<std::size_t>(seconds) + 1);
      for (std::size_t i = 0; i < lat.size(); ++i) {
        // A move goes into the bucket of the second its key was sent in. Keys sent past the
        // nominal end, since the last poll can run over, go into the final bucket.
        const auto second = static_cast<std::size_t>(std::max(0.0, bench.SentAt()[i] / 1000));
        perSecond[std::min(second, perSecond.size() - 1)].push_back(lat[i]);
      }
      for (std::size_t second = 0; second < perSecond.size(); ++second) {
        const auto& moves = perSecond[second];
        if (moves.empty()) continue;
        const Spread s = SpreadOf(moves);
        const auto slow = std::count_if(moves.begin(), moves.end(), [](double ms) { return ms > 50; });
        std::printf("  second %2zu: %4zu moves, median %.2f ms, p99 %.2f ms, max %.2f ms, "
                    "over 50 ms: %td\n",
                    second, moves.size(), s.median, s.p99, s.max, slow);
      }
    }
    std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    // The figures are still printed, but the exit status becomes 1.
    if (!ok) {
      std::printf("connections were lost: the figures above are not valid\n");
      result = 1;
    }
  }
  // The server is stopped before its files are removed. The rooms folder must be emptied before
  // rmdir can delete it, and likewise the top folder.
  stop();
  std::string remove = dir;
  // The state folder holds only the room files the server wrote.
  const std::string roomsDir = stateDir;
  if (auto* d = opendir(roomsDir.c_str())) {
    while (auto* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") unlink((roomsDir + "/" + name).c_str());
    }
    closedir(d);
  }
  rmdir(roomsDir.c_str());
  unlink(log.c_str());
  rmdir(remove.c_str());
  return result;
}
