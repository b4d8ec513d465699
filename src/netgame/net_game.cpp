/*
 * Connects the options window to network races. Three context-menu actions open dialogs that lead
 * to Host (a room served by this process through a Hub and Server), CreateOnServer or Join. Each
 * of these ends in Connect, which makes the single NetRaceClient and wires its signals. A welcome
 * opens the lobby dialog; each slot update redraws the lobby and the options window's name boxes.
 * Leave, AskLeave and OnEnded all end in Finish, which restores the names, closes the windows and
 * disposes of the client and any hosted room. client_, where_, finishing_ and savedNames_ are the
 * state these steps share, and a new race can start only while client_ is null.
 */
#include "netgame/net_game.h"

#include <QAction>
#include <QComboBox>
#include <QSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkInterface>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "net/hub.h"
#include "net/server.h"
#include "platform/preferences.h"
#include "windows/frm_options.h"

namespace shm {

namespace {

// Turns a Latin-1 literal into a QString; used for protocol keys, phases and object names.
QString L(const char* text) { return QString::fromLatin1(text); }

// An address of this machine that friends on its network can reach: the first IPv4 address of
// an interface that is up and not the loopback, else the loopback.
QString ReachableAddress() {
  // Only interfaces that are both up and running, and not the loopback, are searched.
  for (const QNetworkInterface& nif : QNetworkInterface::allInterfaces()) {
    const auto flags = nif.flags();
    if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
        (flags & QNetworkInterface::IsLoopBack))
      continue;
    for (const QNetworkAddressEntry& entry : nif.addressEntries()) {
      const QHostAddress a = entry.ip();
      // The first IPv4 address found wins; IPv6 addresses are skipped.
      if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) return a.toString();
    }
  }
  // With no such interface the invitation can only be used from this machine.
  return L("127.0.0.1");
}

// A name as the protocol takes it: control characters out, at most its length.
// The name a create or join message gives.
QString JoinName(const QByteArray& hello) {
  // A hello that is not valid JSON gives an empty object here, so the name comes back empty.
  return QJsonDocument::fromJson(hello).object().value(QStringLiteral("name")).toString();
}

// Control characters are removed before the cut to kMaxNameLength, so only kept characters count.
// A name made only of control characters becomes empty, which Join rejects.
QString ProtocolName(QString name) {
  name.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
  return name.left(net::kMaxNameLength);
}

// Adds OK and Cancel under a menu dialog's form and shows it: true once it is accepted.
bool Ask(QDialog& d, QFormLayout& form) {
  // The buttons are children of the dialog and go away with it.
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
  form.addRow(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  // exec runs a local event loop and returns only when the dialog is accepted or rejected.
  return d.exec() == QDialog::Accepted;
}

}  // namespace

NetGame::NetGame(frmOptions& options, MessageBoxes& boxes, Clipboard& clipboard, Sound& sound,
                 RandomSource& random, QObject* parent)
    : QObject(parent), options_(options), boxes_(boxes), window_(boxes, clipboard, sound, random) {
  // The network entries live in the options window's context menu: its designed controls keep
  // their places.
  host_ = new QAction(tr("Создать сетевую гонку..."), &options_);
  server_ = new QAction(tr("Создать гонку на сервере..."), &options_);
  join_ = new QAction(tr("Присоединиться к сетевой гонке..."), &options_);
  host_->setObjectName(L("netHost"));
  server_->setObjectName(L("netServer"));
  join_->setObjectName(L("netJoin"));
  options_.addAction(host_);
  options_.addAction(server_);
  options_.addAction(join_);
  // With this policy, right-clicking the options window shows the actions added above as its menu.
  options_.setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(host_, &QAction::triggered, this, &NetGame::HostFromMenu);
  connect(server_, &QAction::triggered, this, &NetGame::ServerFromMenu);
  connect(join_, &QAction::triggered, this, [this] { OpenJoinDialog(); });
  // A closed race window finishes the game here only once the room's phase is "over"; while the
  // lobby or race runs, closing it alone does not.
  connect(&window_, &RaceWindowHost::windowClosed, this, [this] {
    if (client_ && client_->Phase() == L("over")) Finish();
  });
}

NetGame::~NetGame() {
  // lobby_ is tested first because the dialog may already have been destroyed with its parent. The
  // client goes before the server and hub it may be connected to.
  if (lobby_) delete lobby_.data();
  client_.reset();
  serverOfHub_.reset();
  hub_.reset();
}

void NetGame::SetPreferences(Preferences* preferences) {
  window_.SetPreferences(preferences);
  preferences_ = preferences;
  if (preferences_) {
    // The stored value is range-checked, and a value in range that is not one of kTurnLimits still
    // falls back to 0 (no limit).
    const int limit = preferences_->Int(prefkeys::NetTurnLimit(), 0, 0, net::kMaxTurnLimit);
    turnLimit_ = std::find(std::begin(kTurnLimits), std::end(kTurnLimits), limit) !=
                         std::end(kTurnLimits) ? limit : 0;
  }
}

void NetGame::SetTurnLimit(int seconds) {
  // Values outside kTurnLimits are ignored silently, and the preference is left as it was.
  if (std::find(std::begin(kTurnLimits), std::end(kTurnLimits), seconds) == std::end(kTurnLimits))
    return;
  turnLimit_ = seconds;
  if (preferences_) {
    preferences_->SetValue(prefkeys::NetTurnLimit(), seconds);
    preferences_->Sync();
  }
}

QComboBox* NetGame::TurnLimitBox(QWidget* parent) const {
  auto* box = new QComboBox(parent);
  box->setObjectName(L("netTurnLimit"));
  for (const int seconds : kTurnLimits) {
    // Each item's data is its number of seconds; 0 is shown as "no limit".
    box->addItem(seconds == 0 ? tr("без ограничения") : tr("%1 с").arg(seconds), seconds);
    // The current item follows turnLimit_; when no item matches, the first item stays chosen.
    if (seconds == turnLimit_) box->setCurrentIndex(box->count() - 1);
  }
  return box;
}

void NetGame::GiveSlot(int slot, int to) {
  // Without a client, giving and taking back do nothing.
  if (client_) client_->Give(slot, to);
}

void NetGame::TakeBackSlot(int slot) {
  if (client_) client_->TakeBack(slot);
}

// ---------------------------------------------------------------- making and joining rooms

QByteArray NetGame::CreateMessage(QString& error) const {
  const NewRaceSettings s = options_.ChosenRaceSettings();
  QJsonArray slotList;
  QString creator;
  bool network = false;
  // Bounded by both the chosen gamer count and kMaxGamers, so names beyond kMaxGamers are never
  // read.
  for (int k = 0; k < s.gamerCount && k < kMaxGamers; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const QString name = ProtocolName(QString::fromStdString(s.names[i]));
    QJsonObject slot{{L("name"), name}};
    const WhoPlaysBox* who = options_.WhoPlays(k);
    // A "network" choice in the who-plays box takes precedence over a computer level set for the
    // same player.
    if (who != nullptr && who->IsNetwork()) {
      slot.insert(L("who"), L("network"));
      network = true;
    } else if (s.computer[i] > 0) {
      slot.insert(L("who"), L("computer"));
      slot.insert(L("level"), s.computer[i]);
    } else {
      slot.insert(L("who"), L("me"));
      // The first locally played slot names the creator; with none, a default host name is used.
      if (creator.isEmpty()) creator = name;
    }
    slotList.append(slot);
  }
  // At least one network slot is needed; the empty result is what callers test to detect this
  // error.
  if (!network) {
    error = tr("Ни за одного игрока не играет «Игрок по сети»: выберите его в поле рядом с "
               "именем игрока (правая кнопка мыши).");
    return {};
  }
  const QJsonObject options{{L("cross"), s.xOn},       {L("target"), s.selTargOn},
                            {L("sound"), s.soundOn},   {L("field"), s.magnitOn},
                            {L("remarks"), s.advOn},   {L("manual"), s.manual},
                            {L("largest"), s.maxMap}};
  // Board size is clamped to 4..200 in each direction, e.g. 2 columns are sent as 4 and 300 rows
  // as 200.
  QJsonObject create{{L("name"), creator.isEmpty() ? tr("Хозяин") : creator},
                     {L("columns"), std::clamp<int>(s.columns, 4, 200)},
                     {L("rows"), std::clamp<int>(s.rows, 4, 200)},
                     {L("slots"), slotList},
                     {L("options"), options}};
  // A turn limit is sent only when positive; its absence means no limit.
  if (turnLimit_ > 0) create.insert(L("turnLimit"), turnLimit_);
  return net::Encode("create", create);
}

bool NetGame::Host(const QHostAddress& address, quint16 port, QString& error) {
  if (client_) {
    error = tr("Сетевая гонка уже идёт.");
    return false;
  }
  const QByteArray hello = CreateMessage(error);
  if (hello.isEmpty()) return false;
  // Hub and server are kept in locals and moved into the members only after Listen succeeds, so a
  // failed listen leaves this object as it was.
  auto hub = std::make_unique<net::Hub>();
  auto server = std::make_unique<net::Server>(*hub);
  if (!server->Listen(address, port)) {
    error = tr("Не удалось принимать подключения на порту %1: %2").arg(port).arg(server->ErrorString());
    return false;
  }
  hub_ = std::move(hub);
  serverOfHub_ = std::move(server);
  // A wildcard address cannot be handed to friends, so the invitation gets a reachable address of
  // this machine instead.
  const bool any = address == QHostAddress(QHostAddress::Any) ||
                   address == QHostAddress(QHostAddress::AnyIPv4) ||
                   address == QHostAddress(QHostAddress::AnyIPv6);
  where_ = {};
  where_.host = any ? ReachableAddress() : address.toString();
  // The port is read back from the server rather than copied from the argument.
  where_.port = serverOfHub_->Port();
  // This machine plays through its own room like everyone else, over the loopback.
  net::Invitation local = where_;
  // A specific IPv6 address connects through ::1; a wildcard or IPv4 address connects through
  // 127.0.0.1.
  local.host = address.protocol() == QAbstractSocket::IPv6Protocol && !any ? L("::1") : L("127.0.0.1");
  Connect(local, hello);
  return true;
}

bool NetGame::CreateOnServer(const QString& where, QString& error) {
  if (client_) {
    error = tr("Сетевая гонка уже идёт.");
    return false;
  }
  // The server's address read as an invitation's first part.
  const QString placeholder = L("/") + QString(2 * net::kRoomIdBytes, QLatin1Char('0')) + L("/") +
                              QString(2 * net::kSecretBytes, QLatin1Char('0'));
  const QString address = where.trimmed();
  std::optional<net::Invitation> server;
  // Text already holding a slash is refused: only the server's address is accepted here.
  if (!address.contains(QLatin1Char('/'))) server = net::ParseInvitation(QString(address + placeholder));
  if (!server) {
    error = tr("Адрес сервера записывается как ХОСТ:ПОРТ (wss:ХОСТ:ПОРТ для защищённого соединения).");
    return false;
  }
  const QByteArray hello = CreateMessage(error);
  if (hello.isEmpty()) return false;
  // Only the scheme, host and port are kept; room and secret are filled in from the welcome.
  where_ = *server;
  where_.room.clear();
  where_.secret.clear();
  Connect(where_, hello);
  return true;
}

bool NetGame::Join(const QString& invitation, const QString& name, QString& error) {
  if (client_) {
    error = tr("Сетевая гонка уже идёт.");
    return false;
  }
  const std::optional<net::Invitation> inv = net::ParseInvitation(invitation);
  if (!inv) {
    error = tr("Это не приглашение в сетевую гонку.");
    return false;
  }
  // The name is trimmed and cleaned before the empty check, so a name of only spaces or control
  // characters is refused.
  const QString who = ProtocolName(name.trimmed());
  if (who.isEmpty()) {
    error = tr("Введите своё имя.");
    return false;
  }
  where_ = *inv;
  // The join message carries the invitation's room and secret together with the cleaned name.
  Connect(where_, net::Encode("join", {{L("room"), inv->room},
                                       {L("secret"), inv->secret},
                                       {L("name"), who}}));
  return true;
}

void NetGame::Connect(const net::Invitation& where, const QByteArray& hello) {
  // Reset so that Finish, which ran for an earlier race, works again for this one.
  finishing_ = false;
  client_ = std::make_unique<NetRaceClient>(window_);
  NetRaceClient* c = client_.get();
  // The name is captured from the hello so that a rejoin uses the name this machine first joined
  // under.
  connect(c, &NetRaceClient::welcomed, this, [this, name = JoinName(hello)] {
    // Only the creator learns the secret, so only its where_ is completed here; a joiner keeps the
    // invitation it parsed.
    if (client_ && client_->Creator() && !client_->Secret().isEmpty()) {
      where_.room = client_->Room();
      where_.secret = client_->Secret();
    }
    // A machine that loses its connection joins its seat again. The host's own machine talks
    // to its room inside this process: it has nothing to lose.
    if (client_ && !Hosting()) client_->SetRejoin(where_.secret, name);
    ShowLobby();
    emit roomReady();
  });
  connect(c, &NetRaceClient::slotsChanged, this, [this] {
    UpdateLobby();
    ShowJoinedNames();
    // The lobby dialog is hidden as soon as the room leaves its lobby phase.
    if (client_ && client_->Phase() != L("lobby") && lobby_) lobby_->hide();
    // The race window stands in for the options window while the race runs.
    if (client_ && client_->Phase() == L("race")) options_.ShowOptions(false);
    // The race is over once its window has closed: the options window is back.
    if (client_ && client_->Phase() == L("over") && window_.Window() == nullptr) Finish();
  });
  connect(c, &NetRaceClient::raceMessage, this, [this](const QString& text, const QString& title) {
    // A message that waits for nobody: the race goes on behind it.
    auto* box = new QMessageBox(QMessageBox::Information,
                                title.isEmpty() ? QGuiApplication::applicationDisplayName() : title,
                                text, QMessageBox::Ok, &options_);
    // The box deletes itself when closed, and being non-modal it leaves the options window usable.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->setObjectName(L("netRaceMessage"));
    box->show();
  });
  connect(c, &NetRaceClient::turnChanged, this, [this] {
    // Turn changes are redrawn in the lobby only while the lobby phase lasts.
    if (client_ && client_->Phase() == L("lobby")) UpdateLobby();
  });
  connect(c, &NetRaceClient::leaveAsked, this, &NetGame::AskLeave);
  connect(c, &NetRaceClient::ended, this, &NetGame::OnEnded);
  // The socket URL is built from the invitation; the hello is sent once the connection opens.
  c->Open(QUrl(net::InvitationUrl(where)), hello);
}

void NetGame::StartRace() {
  if (client_) client_->Start();
}

void NetGame::Leave() {
  if (!client_) return;
  // The client tells the room and closes the race window; Finish then disposes of it and the
  // hosted room.
  client_->Leave();
  Finish();
}

std::optional<net::Invitation> NetGame::CurrentInvitation() const {
  // A joiner, or a creator not yet welcomed with a secret, has no invitation to show.
  if (!client_ || !client_->Creator() || where_.secret.isEmpty()) return std::nullopt;
  return where_;
}

// ---------------------------------------------------------------- the lobby

void NetGame::ShowLobby() {
  if (!client_) return;
  // The dialog is built once and reused; later calls only refresh its texts and visibility.
  if (!lobby_) {
    auto* d = new QDialog(&options_, Qt::Dialog);
    d->setObjectName(L("netLobby"));
    d->setWindowTitle(tr("Сетевая гонка"));
    auto* layout = new QVBoxLayout(d);
    auto* form = new QFormLayout;
    lobbyText_ = new QLineEdit(d);
    lobbyText_->setReadOnly(true);
    lobbyText_->setObjectName(L("invitationText"));
    lobbyLink_ = new QLineEdit(d);
    lobbyLink_->setReadOnly(true);
    lobbyLink_->setObjectName(L("invitationLink"));
    form->addRow(tr("Приглашение:"), lobbyText_);
    form->addRow(tr("Ссылка:"), lobbyLink_);
    layout->addLayout(form);
    auto* copy = new QPushButton(tr("Копировать приглашение"), d);
    connect(copy, &QPushButton::clicked, this, [this] {
      if (lobbyText_ != nullptr) QGuiApplication::clipboard()->setText(lobbyText_->text());
    });
    layout->addWidget(copy);
    lobbySlots_ = new QLabel(d);
    lobbySlots_->setObjectName(L("lobbySlots"));
    lobbySlots_->setTextFormat(Qt::PlainText);
    layout->addWidget(lobbySlots_);
    // The creator may give a machine that has joined more slots, and take them back.
    lobbySeats_ = new QWidget(d);
    auto* seats = new QFormLayout(lobbySeats_);
    seats->setContentsMargins(0, 0, 0, 0);
    auto* giveRow = new QHBoxLayout;
    lobbyGiveSlot_ = new QComboBox(lobbySeats_);
    lobbyGiveSlot_->setObjectName(L("lobbyGiveSlot"));
    lobbyGiveTo_ = new QComboBox(lobbySeats_);
    lobbyGiveTo_->setObjectName(L("lobbyGiveTo"));
    auto* give = new QPushButton(tr("Отдать"), lobbySeats_);
    give->setObjectName(L("lobbyGive"));
    giveRow->addWidget(lobbyGiveSlot_);
    giveRow->addWidget(new QLabel(tr("тому, кто играет за"), lobbySeats_));
    giveRow->addWidget(lobbyGiveTo_);
    giveRow->addWidget(give);
    seats->addRow(tr("Свободное место:"), giveRow);
    auto* takeRow = new QHBoxLayout;
    lobbyTakeSlot_ = new QComboBox(lobbySeats_);
    lobbyTakeSlot_->setObjectName(L("lobbyTakeSlot"));
    auto* take = new QPushButton(tr("Забрать"), lobbySeats_);
    take->setObjectName(L("lobbyTakeBack"));
    takeRow->addWidget(lobbyTakeSlot_);
    takeRow->addWidget(take);
    seats->addRow(tr("Отданное место:"), takeRow);
    layout->addWidget(lobbySeats_);
    connect(give, &QPushButton::clicked, this, [this] {
      // An empty combo box has index -1; the item data holds slot numbers, not positions.
      if (lobbyGiveSlot_->currentIndex() >= 0 && lobbyGiveTo_->currentIndex() >= 0)
        GiveSlot(lobbyGiveSlot_->currentData().toInt(), lobbyGiveTo_->currentData().toInt());
    });
    connect(take, &QPushButton::clicked, this, [this] {
      if (lobbyTakeSlot_->currentIndex() >= 0) TakeBackSlot(lobbyTakeSlot_->currentData().toInt());
    });
    auto* buttons = new QHBoxLayout;
    lobbyStart_ = new QPushButton(tr("Начать гонку"), d);
    lobbyStart_->setObjectName(L("lobbyStart"));
    auto* leave = new QPushButton(tr("Выйти"), d);
    buttons->addWidget(lobbyStart_);
    buttons->addWidget(leave);
    layout->addLayout(buttons);
    connect(lobbyStart_, &QPushButton::clicked, this, &NetGame::StartRace);
    connect(leave, &QPushButton::clicked, this, &NetGame::Leave);
    // Esc or the close box during the lobby phase means leaving the room; in other phases the
    // dialog just hides.
    connect(d, &QDialog::rejected, this, [this] {
      if (client_ && client_->Phase() == L("lobby")) Leave();
    });
    lobby_ = d;
  }
  const std::optional<net::Invitation> inv = CurrentInvitation();
  // Joiners see no invitation, so both invitation rows are hidden for them.
  lobbyText_->setText(inv ? net::InvitationText(*inv) : QString());
  lobbyLink_->setText(inv ? net::InvitationLink(*inv) : QString());
  lobbyText_->setVisible(inv.has_value());
  lobbyLink_->setVisible(inv.has_value());
  lobbyStart_->setVisible(client_->Creator());
  UpdateLobby();
  // The dialog is not shown again once the race is running.
  if (client_->Phase() != L("race")) lobby_->show();
}

void NetGame::UpdateLobby() {
  if (!lobby_ || !client_) return;
  QStringList lines;
  for (const QJsonValue v : client_->Slots()) {
    const QJsonObject s = v.toObject();
    const QString who = s.value(L("who")).toString();
    QString state;
    // The first matching case wins: computer level, then an untaken seat, then a computer standing
    // in for an absent player, then absent, else present.
    if (who == L("computer"))
      state = WhoPlaysBox::LevelText(s.value(L("level")).toInt());
    else if (!s.value(L("taken")).toBool())
      state = tr("ждём игрока по сети");
    else if (s.value(L("computer")).toBool())
      state = tr("отошёл, играет компьютер");
    else if (!s.value(L("connected")).toBool())
      state = tr("отошёл");
    else
      state = tr("на месте");
    const int slot = s.value(L("slot")).toInt();
    const bool mine = std::find(client_->Yours().begin(), client_->Yours().end(), slot) !=
                      client_->Yours().end();
    // One line per slot, e.g. slot 3 played here reads as "3. name — state (you)".
    lines << tr("%1. %2 — %3%4")
                 .arg(slot)
                 .arg(s.value(L("name")).toString(), state, mine ? tr(" (вы)") : QString());
  }
  if (client_->TurnLimitMs() > 0)
    lines << tr("Время на ход: %1 с").arg(client_->TurnLimitMs() / 1000);
  lobbySlots_->setText(lines.join(QLatin1Char('\n')));

  // The creator's choices of slots to give and to take back, as the room stands.
  lobbySeats_->setVisible(client_->Creator() && client_->Phase() == L("lobby"));
  const auto fill = [](QComboBox* box, const std::vector<std::pair<int, QString>>& items) {
    // The chosen item is found again by its slot number after the rebuild; if that slot is gone,
    // the first item is chosen.
    const QVariant chosen = box->currentData();
    box->clear();
    for (const auto& [slot, text] : items) box->addItem(text, slot);
    const int again = box->findData(chosen);
    if (again >= 0) box->setCurrentIndex(again);
  };
  std::vector<std::pair<int, QString>> free, players, given;
  for (const QJsonValue v : client_->Slots()) {
    const QJsonObject s = v.toObject();
    const int slot = s.value(L("slot")).toInt();
    const QString text = tr("%1. %2").arg(slot).arg(s.value(L("name")).toString());
    const bool network = s.value(L("who")).toString() == L("network");
    const bool taken = s.value(L("taken")).toBool();
    // Free means a network slot no one has taken; a player to give to must be connected and hold a
    // seat of its own, not one given to it.
    if (network && !taken) free.emplace_back(slot, text);
    if (taken && s.value(L("connected")).toBool() && !s.value(L("given")).toBool())
      players.emplace_back(slot, text);
    if (s.value(L("given")).toBool()) given.emplace_back(slot, text);
  }
  fill(lobbyGiveSlot_, free);
  fill(lobbyGiveTo_, players);
  fill(lobbyTakeSlot_, given);
}

void NetGame::ShowJoinedNames() {
  // Outside the creator's lobby the name boxes show the player's own names again.
  if (!client_ || !client_->Creator() || client_->Phase() != L("lobby")) return RestoreNames();
  for (const QJsonValue v : client_->Slots()) {
    const QJsonObject s = v.toObject();
    // Room slots count from 1, while the who-plays boxes and the txt_ name boxes count from 0.
    const int k = s.value(L("slot")).toInt() - 1;
    if (k < 0 || k >= kMaxGamers) continue;
    const WhoPlaysBox* who = options_.WhoPlays(k);
    auto* box = options_.findChild<QLineEdit*>(L("txt_%1").arg(k));
    if (who == nullptr || !who->IsNetwork() || box == nullptr) continue;
    auto& saved = savedNames_[static_cast<std::size_t>(k)];
    // The player's own text is saved only the first time, so later updates never save a shown
    // status in its place.
    if (!saved) saved = box->text();
    QString text;
    if (!s.value(L("taken")).toBool())
      text = tr("(свободно)");
    else if (!s.value(L("connected")).toBool())
      text = tr("%1 (отошёл)").arg(s.value(L("name")).toString());
    else
      text = s.value(L("name")).toString();
    // The box is read-only while it mirrors the room.
    box->setReadOnly(true);
    // The text is set only when it differs, so unchanged updates leave the box's cursor and
    // signals alone.
    if (box->text() != text) box->setText(text);
  }
}

// Each saved box gets its text back and becomes editable again; the saved copy is cleared, so a
// second call changes nothing.
void NetGame::RestoreNames() {
  for (int k = 0; k < kMaxGamers; ++k) {
    auto& saved = savedNames_[static_cast<std::size_t>(k)];
    if (!saved) continue;
    if (auto* box = options_.findChild<QLineEdit*>(L("txt_%1").arg(k))) {
      box->setText(*saved);
      box->setReadOnly(false);
    }
    saved.reset();
  }
}

// ---------------------------------------------------------------- the end

void NetGame::AskLeave() {
  if (!client_) return;
  // The host's question warns that leaving ends the race for every player.
  const QString question = Hosting() ? tr("Закончить сетевую гонку для всех игроков?")
                                     : tr("Покинуть сетевую гонку?");
  if (boxes_.Message(question.toStdString(), Icon::Question, Buttons::YesNo, std::string()) ==
      Answer::Yes) {
    Leave();
    return;
  }
  // The close box has already hidden the window: it comes back.
  if (window_.Window() != nullptr && !window_.Window()->isVisible()) window_.ShowWindow();
}

void NetGame::OnEnded(int code, const QString& reason) {
  // Once Finish has begun, the end of the connection that it causes is ignored here.
  if (finishing_) return;
  // Only a normal close code with no reason counts as a normal end.
  const bool normal = code == QWebSocketProtocol::CloseCodeNormal && reason.isEmpty();
  const bool over = client_ && client_->Phase() == L("over");
  Finish();
  // A message is shown only for an abnormal end before the race was over; it is non-modal and
  // deletes itself when closed.
  if (!normal && !over) {
    const QString why = reason.isEmpty() ? tr("соединение прервано") : reason;
    auto* box = new QMessageBox(QMessageBox::Information, QGuiApplication::applicationDisplayName(),
                                tr("Сетевая гонка закончилась: %1").arg(why), QMessageBox::Ok,
                                &options_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(L("netEnded"));
    box->setModal(false);
    box->show();
  }
}

void NetGame::Finish() {
  // Guards against re-entry, since closing the window and the client can lead back here.
  if (finishing_) return;
  finishing_ = true;
  RestoreNames();
  if (lobby_) lobby_->hide();
  window_.CloseWindow();
  // Not from inside the client's own signal: it goes once the event loop comes back.
  const bool over = client_ && client_->Phase() == L("over");
  // The pointer is released from client_ at once, so client_ is null from here on, while the
  // object itself is deleted later.
  if (client_) client_.release()->deleteLater();
  if (hub_) {
    // A race that has ended keeps its room a little longer, for the last messages to reach
    // every machine; a host who leaves ends it at once.
    net::Server* server = serverOfHub_.release();
    net::Hub* hub = hub_.release();
    // Parented to this object so that they are still deleted if it goes before the timer fires.
    server->setParent(this);
    hub->setParent(this);
    const auto drop = [server, hub] {
      server->deleteLater();
      hub->deleteLater();
    };
    // The hub is the timer's context: if the hub is deleted first, the delayed drop does not run.
    if (over)
      QTimer::singleShot(2000, hub, drop);
    else
      drop();
  }
  // The options window comes back whatever way the race ended.
  options_.ShowOptions(true);
}

// ---------------------------------------------------------------- the menu's dialogs

void NetGame::HostFromMenu() {
  QDialog d(&options_);
  d.setObjectName(L("netHostDialog"));
  d.setWindowTitle(tr("Создать сетевую гонку"));
  auto* form = new QFormLayout(&d);
  auto* portBox = new QSpinBox(&d);
  portBox->setObjectName(L("netPort"));
  portBox->setRange(1, 65535);
  // A default port; any port from 1 to 65535 can be chosen.
  portBox->setValue(7797);
  QComboBox* limit = TurnLimitBox(&d);
  form->addRow(tr("Порт, на котором игра ждёт друзей:"), portBox);
  form->addRow(tr("Время на ход:"), limit);
  if (!Ask(d, *form)) return;
  // The chosen turn limit is saved even if hosting then fails.
  SetTurnLimit(limit->currentData().toInt());
  const int port = portBox->value();
  QString error;
  // Listening on every interface; the invitation then carries the address found by
  // ReachableAddress.
  if (!Host(QHostAddress(QHostAddress::Any), static_cast<quint16>(port), error))
    boxes_.Message(error.toStdString(), Icon::Exclamation, Buttons::Ok, std::string());
}

void NetGame::ServerFromMenu() {
  QDialog d(&options_);
  d.setObjectName(L("netServerDialog"));
  d.setWindowTitle(tr("Создать гонку на сервере"));
  auto* form = new QFormLayout(&d);
  auto* server = new QLineEdit(&d);
  server->setObjectName(L("netServerAddress"));
  QComboBox* limit = TurnLimitBox(&d);
  form->addRow(tr("Сервер (ХОСТ:ПОРТ):"), server);
  form->addRow(tr("Время на ход:"), limit);
  if (!Ask(d, *form)) return;
  SetTurnLimit(limit->currentData().toInt());
  const QString where = server->text();
  QString error;
  if (!CreateOnServer(where, error))
    boxes_.Message(error.toStdString(), Icon::Exclamation, Buttons::Ok, std::string());
}

void NetGame::OpenJoinDialog(const QString& invitation) {
  QDialog d(&options_);
  d.setObjectName(L("netJoinDialog"));
  d.setWindowTitle(tr("Присоединиться к сетевой гонке"));
  auto* form = new QFormLayout(&d);
  auto* text = new QLineEdit(invitation, &d);
  // The name starts as the first player's name, and typing is limited to the protocol's name
  // length.
  auto* name = new QLineEdit(options_.NameBox(0), &d);
  name->setMaxLength(static_cast<int>(net::kMaxNameLength));
  form->addRow(tr("Приглашение:"), text);
  form->addRow(tr("Ваше имя:"), name);
  if (!Ask(d, *form)) return;
  QString error;
  // Join's error is shown after the dialog has closed; a new try means opening the dialog again.
  if (!Join(text->text(), name->text(), error))
    boxes_.Message(error.toStdString(), Icon::Exclamation, Buttons::Ok, std::string());
}

}  // namespace shm
