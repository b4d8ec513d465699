#pragma once

#include <QDialog>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <array>
#include <optional>

#include "net/protocol.h"
#include "netgame/net_client.h"
#include "platform/services.h"
#include "windows/race_window_host.h"

class QAction;

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace shm {

class frmOptions;
class Preferences;
namespace net {
class Hub;
class Server;
}  // namespace net

// Network races from the options window: host the race it describes (the room runs in this
// game, on the same hub and server as shmyakalki-server), create it as a room on a server, or
// join a room with an invitation. Every machine, the host's included, shows the race in its
// own race window as a client of the room; no dialog holds the race up.
class NetGame final : public QObject {
  Q_OBJECT
 public:
  NetGame(frmOptions& options, MessageBoxes& boxes, Clipboard& clipboard, Sound& sound,
          RandomSource& random, QObject* parent = nullptr);
  ~NetGame() override;

  // Remembers the race window's zoom and palette there; null: nothing is remembered.
  void SetPreferences(Preferences* preferences);
  // The network entries of the options window's context menu.
  QAction* HostAction() const { return host_; }
  QAction* ServerAction() const { return server_; }
  QAction* JoinAction() const { return join_; }

  // Hosts the options window's race in a room of this game, listening on `address` and `port`
  // (0: a free one). False, with `error`, when it cannot listen or nothing is to be hosted.
  bool Host(const QHostAddress& address, quint16 port, QString& error);
  // Creates the options window's race as a room on the server at `where` ("HOST:PORT",
  // "wss:HOST:PORT" for TLS).
  bool CreateOnServer(const QString& where, QString& error);
  // Joins the room of an invitation (text or link) under `name`.
  bool Join(const QString& invitation, const QString& name, QString& error);
  // The creator starts the race.
  void StartRace();
  // The turn time limits a network race may have, in seconds (0: none).
  static constexpr int kTurnLimits[] = {0, 15, 30, 60, 120};
  // The limit of the races this machine creates; kept in the preferences.
  int TurnLimit() const { return turnLimit_; }
  void SetTurnLimit(int seconds);
  // The turn limit's choices for a dialog, the current one chosen.
  QComboBox* TurnLimitBox(QWidget* parent) const;
  // The creator gives the machine that plays slot `to` the free network slot `slot` too, or
  // takes a given one back (the lobby's buttons).
  void GiveSlot(int slot, int to);
  void TakeBackSlot(int slot);
  // Leaves the network race (the host's leaving ends it for everyone).
  void Leave();

  // The invitation of the room this machine created, once the room has answered.
  std::optional<net::Invitation> CurrentInvitation() const;
  NetRaceClient* Client() const { return client_.get(); }
  RaceWindowHost& Window() { return window_; }
  // The small window between the invitation and the race: who has joined, the invitation,
  // the start. Null when no network race is being set up.
  QDialog* Lobby() const { return lobby_; }
  bool Hosting() const { return hub_ != nullptr; }

  // The join dialog with `invitation` filled in (a shmyakalki:// link from the command line).
  void OpenJoinDialog(const QString& invitation = {});

 signals:
  // The room has answered: the invitation is ready (creator) or the seat is taken (joined).
  void roomReady();

 private:
  void HostFromMenu();
  void ServerFromMenu();
  bool CreateRoom(const net::Invitation& where, QString& error);
  void Connect(const net::Invitation& where, const QByteArray& hello);
  void ShowLobby();
  void UpdateLobby();
  // While the host waits, the options window's name boxes of network slots show who has
  // joined them; afterwards they get their own names back.
  void ShowJoinedNames();
  void RestoreNames();
  void OnEnded(int code, const QString& reason);
  void AskLeave();
  void Finish();
  QByteArray CreateMessage(QString& error) const;

  frmOptions& options_;
  MessageBoxes& boxes_;
  RaceWindowHost window_;
  std::unique_ptr<net::Hub> hub_;
  std::unique_ptr<net::Server> serverOfHub_;
  std::unique_ptr<NetRaceClient> client_;
  net::Invitation where_;
  QPointer<QDialog> lobby_;
  QLineEdit* lobbyText_ = nullptr;
  QLineEdit* lobbyLink_ = nullptr;
  QLabel* lobbySlots_ = nullptr;
  QPushButton* lobbyStart_ = nullptr;
  QWidget* lobbySeats_ = nullptr;
  QComboBox* lobbyGiveSlot_ = nullptr;
  QComboBox* lobbyGiveTo_ = nullptr;
  QComboBox* lobbyTakeSlot_ = nullptr;
  Preferences* preferences_ = nullptr;
  int turnLimit_ = 0;
  // The name boxes' own texts while they show who has joined.
  std::array<std::optional<QString>, kMaxGamers> savedNames_;
  QAction* host_ = nullptr;
  QAction* server_ = nullptr;
  QAction* join_ = nullptr;
  bool finishing_ = false;
};

}  // namespace shm
