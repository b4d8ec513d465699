#pragma once

// Network play as a module of its own (libshm_netgame.so beside the sound module): Qt Network,
// Qt WebSockets and the libraries they pull in (Kerberos, the proxy resolver) are loaded only
// when a person first asks for a network race, not at every start. The game reaches the module
// through this interface and one function; the module takes everything else from the program.

#include <QString>

namespace shm {

class Clipboard;
class frmOptions;
class MessageBoxes;
class Preferences;
class RandomSource;
class Sound;

class NetGamePart {
 public:
  virtual ~NetGamePart() = default;
  // NetGame's own: where the race window's zoom and palette are remembered, and the join
  // dialog with an invitation filled in.
  virtual void SetPreferences(Preferences* preferences) = 0;
  virtual void OpenJoinDialog(const QString& invitation) = 0;
};

// The module's one function: makes the network races of `options` (NetGame), which adds its
// entries to the options window's context menu.
using MakeNetGamePart = NetGamePart* (*)(frmOptions& options, MessageBoxes& boxes,
                                         Clipboard& clipboard, Sound& sound,
                                         RandomSource& random);
inline constexpr char kMakeNetGamePart[] = "shm_make_net_game_part";

}  // namespace shm
