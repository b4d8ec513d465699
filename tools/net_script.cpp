/*
 * Plays the script's `net` lines against a net::Hub in this process: `net serve` builds the hub
 * with scripted limits and a seed, and most other commands find or create a named Client, connect
 * it and send it one encoded message. Each Client is a net::Peer that prints every message the hub
 * hands it and keeps the room, seat and secret from its welcome. NetScript copies the room and
 * secret of the last create, so join and tick can reach that room. Errors surface as
 * std::invalid_argument.
 */
#include "net_script.h"

#include <charconv>
#include <stdexcept>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "net/hub.h"

namespace shm {

namespace {

QString L(const char* text) { return QString::fromUtf8(text); }

// Parses the whole word as a decimal integer within [lo, hi]. "12x" fails because from_chars stops
// before the end, "-3" fails a range starting at 0, and an empty word fails. It throws
// std::invalid_argument, which the runner turns into a bad line.
long long Number(std::string_view word, long long lo, long long hi, const char* what) {
  long long value = 0;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  if (word.empty() || ec != std::errc() || ptr != end || value < lo || value > hi)
    throw std::invalid_argument(std::string(what) + " must be a whole number from " +
                                std::to_string(lo) + " to " + std::to_string(hi) + ", not \"" +
                                std::string(word) + "\"");
  return value;
}

}  // namespace

// A client of the script: every message it receives becomes a line "NAME< ...". The welcome's
// room, seat and secret differ from run to run and are not printed.
class NetScript::Client final : public net::Peer {
 public:
  Client(std::string name, std::ostream& out) : name_(std::move(name)), out_(out) {}
  // Dropping on destruction tells the hub this peer is gone, which is why clients must be
  // destroyed while their hub still exists.
  ~Client() override { Drop(); }

  void Connect(net::Hub& hub) {
    // A client that is already connected, as on rejoin, closes its old connection before the new
    // one opens.
    Drop();
    hub_ = &hub;
    hub_->Opened(this);
    open_ = true;
  }
  void Drop() {
    // Closed reaches the hub at most once per connection: after the hub's Close or an earlier
    // Drop, open_ is false.
    if (hub_ != nullptr && open_) hub_->Closed(this);
    open_ = false;
  }
  void Text(const QByteArray& message) {
    if (!open_) throw std::invalid_argument("client " + name_ + " is not connected");
    hub_->Text(this, message);
  }
  void Send(const QByteArray& message) override {
    const QJsonObject m = QJsonDocument::fromJson(message).object();
    // Only the welcome is reshaped: its run-dependent fields are kept for join, rejoin and tick,
    // then left out of the printed line so transcripts match across runs.
    if (m.value(L("type")).toString() == L("welcome")) {
      seat = m.value(L("seat")).toString();
      if (m.contains(L("secret"))) secret = m.value(L("secret")).toString();
      room = m.value(L("room")).toString();
      QJsonObject shown = m;
      for (const char* key : {"room", "seat", "secret"}) shown.remove(L(key));
      out_ << name_ << "< " << QJsonDocument(shown).toJson(QJsonDocument::Compact).toStdString()
           << '\n';
      return;
    }
    out_ << name_ << "< " << message.toStdString() << '\n';
  }
  // The hub ends the connection: the line shows the code and reason, and Text throws until the
  // client connects again.
  void Close(int code, const QString& reason) override {
    out_ << name_ << " closed " << code << ' ' << reason.toStdString() << '\n';
    open_ = false;
  }

  QString room, seat, secret;

 private:
  std::string name_;
  std::ostream& out_;
  net::Hub* hub_ = nullptr;
  bool open_ = false;
};

NetScript::NetScript(std::ostream& out) : out_(out) {}
NetScript::~NetScript() {
  clients_.clear();  // before the hub they talk to
}

// A name has 1 to 16 characters. create is true only for create and join, so every other command
// needs a client made earlier.
NetScript::Client& NetScript::Named(std::string_view name, bool create) {
  if (name.empty() || name.size() > 16)
    throw std::invalid_argument("a client's name is 1 to 16 characters");
  auto it = clients_.find(name);
  if (it == clients_.end()) {
    if (!create) throw std::invalid_argument("no client \"" + std::string(name) + "\"");
    it = clients_.emplace(std::string(name), std::make_unique<Client>(std::string(name), out_)).first;
  }
  return *it->second;
}

void NetScript::Run(const std::vector<std::string_view>& w, std::string_view line) {
  auto arity = [&w](std::size_t n) {
    if (w.size() != n)
      throw std::invalid_argument("\"net " + std::string(w.empty() ? "" : w[0]) + "\" takes " +
                                  std::to_string(n - 1) + " arguments");
  };
  if (w.empty()) throw std::invalid_argument("\"net\" takes a command");
  const std::string_view cmd = w[0];
  if (cmd == "serve") {
    arity(2);
    // The old clients must Drop from the old hub while it still exists, so they are cleared before
    // hub_ is replaced.
    clients_.clear();
    net::HubLimits limits;
    limits.scripted = true;
    limits.seed = static_cast<std::uint64_t>(
        Number(w[1], 0, std::numeric_limits<long long>::max(), "the seed"));
    hub_ = std::make_unique<net::Hub>(QString(), limits);
    // A fresh hub has no last room, so join and tick find none until the next create.
    room_.clear();
    secret_.clear();
    return;
  }
  if (!hub_) throw std::invalid_argument("\"net serve\" comes first");
  if (cmd == "create") {
    // Three words give the default 22 by 19 board, five add columns and rows, and six also add the
    // turn limit in seconds.
    if (w.size() != 3 && w.size() != 5 && w.size() != 6)
      throw std::invalid_argument("\"net create\" takes a client, the slots and, if given, columns, rows and a turn time limit");
    Client& c = Named(w[1], true);
    QJsonArray slotList;
    int i = 0;
    for (const char k : w[2]) {
      // Slots are named by their position from 1: WHO "mn2" gives three slots, the third a level-2
      // computer.
      QJsonObject s{{L("name"), L("Игрок %1").arg(++i)}};
      if (k == 'm') s.insert(L("who"), L("me"));
      else if (k == 'n') s.insert(L("who"), L("network"));
      else if (k >= '1' && k <= '3') {
        s.insert(L("who"), L("computer"));
        s.insert(L("level"), k - '0');
      } else {
        throw std::invalid_argument("a slot is m, n, 1, 2 or 3");
      }
      slotList.append(s);
    }
    QJsonObject create{{L("name"), QString::fromUtf8(w[1].data(), static_cast<qsizetype>(w[1].size()))},
                       {L("slots"), slotList},
                       {L("columns"), w.size() >= 5 ? static_cast<int>(Number(w[3], 4, 200, "columns")) : 22},
                       {L("rows"), w.size() >= 5 ? static_cast<int>(Number(w[4], 4, 200, "rows")) : 19}};
    if (w.size() == 6)
      create.insert(L("turnLimit"), static_cast<int>(Number(w[5], 0, 3600, "the turn time limit")));
    c.Connect(*hub_);
    c.Text(net::Encode("create", create));
    // Room and secret are read from the client right after it sends create, so later lines use
    // whatever its welcome had stored by then.
    room_ = c.room.toStdString();
    secret_ = c.secret.toStdString();
  } else if (cmd == "join" || cmd == "rejoin") {
    arity(2);
    // join makes the client if it is missing; rejoin needs an existing client and sends back the
    // seat from its welcome.
    Client& c = Named(w[1], cmd == "join");
    QJsonObject join{{L("room"), QString::fromStdString(room_)},
                     {L("secret"), QString::fromStdString(secret_)},
                     {L("name"), QString::fromUtf8(w[1].data(), static_cast<qsizetype>(w[1].size()))}};
    if (cmd == "rejoin") join.insert(L("seat"), c.seat);
    c.Connect(*hub_);
    c.Text(net::Encode("join", join));
  } else if (cmd == "drop") {
    arity(2);
    Named(w[1], false).Drop();
  } else if (cmd == "start") {
    arity(2);
    Named(w[1], false).Text(net::Encode("start"));
  } else if (cmd == "key") {
    arity(4);
    Named(w[1], false)
        .Text(net::Encode("key", {{L("slot"), static_cast<int>(Number(w[2], 1, 8, "the slot"))},
                                  {L("code"), static_cast<int>(Number(w[3], 0, 65535, "a key code"))}}));
  } else if (cmd == "give") {
    arity(4);
    Named(w[1], false)
        .Text(net::Encode("give", {{L("slot"), static_cast<int>(Number(w[2], 1, 8, "the slot"))},
                                   {L("to"), static_cast<int>(Number(w[3], 1, 8, "the slot"))}}));
  } else if (cmd == "takeback") {
    arity(3);
    Named(w[1], false)
        .Text(net::Encode("takeback", {{L("slot"), static_cast<int>(Number(w[2], 1, 8, "the slot"))}}));
  } else if (cmd == "place") {
    // Accepts five words, or six with the sixth exactly "confirm"; confirm is always sent, false
    // when absent.
    if (w.size() != 5 && !(w.size() == 6 && w[5] == "confirm"))
      throw std::invalid_argument("\"net place\" takes a client, a slot, x and y in twips and, if given, \"confirm\"");
    Named(w[1], false)
        .Text(net::Encode("place", {{L("slot"), static_cast<int>(Number(w[2], 1, 8, "the slot"))},
                                    {L("x"), static_cast<double>(Number(w[3], 0, 1000000, "x"))},
                                    {L("y"), static_cast<double>(Number(w[4], 0, 1000000, "y"))},
                                    {L("confirm"), w.size() == 6}}));
  } else if (cmd == "send") {
    if (w.size() < 3) throw std::invalid_argument("\"net send\" takes a client and a text");
    // The text starts after "net send ", the client's name and one blank. For "net send ab hi
    // there" that is 9 + 2 + 1 = 12, giving "hi there" with its blanks intact.
    const std::size_t textStart = std::string_view("net send ").size() + w[1].size() + 1;
    const std::string_view text = line.substr(std::min(textStart, line.size()));
    Named(w[1], false).Text(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  } else if (cmd == "tick") {
    arity(2);
    int timer = -1;
    if (w[1] == "pause") timer = 0;
    else if (w[1] == "blink") timer = 1;
    else if (w[1] == "think") timer = 2;
    else if (w[1] == "limit") timer = 3;
    else throw std::invalid_argument("a tick is \"pause\", \"blink\", \"think\" or \"limit\"");
    // If no room has been created since serve, or the hub no longer finds it, the tick does
    // nothing.
    if (net::Room* room = hub_->FindRoom(QString::fromStdString(room_))) room->Tick(timer);
  } else {
    throw std::invalid_argument("unknown net command \"" + std::string(cmd) + "\"");
  }
}

}  // namespace shm
