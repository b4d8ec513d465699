// The network play module's entry: NetGame behind NetGamePart.

#include <QtGlobal>

#include "netgame/net_game.h"
#include "netgame/net_game_part.h"

namespace shm {
namespace {

// Part forwards both NetGamePart calls to the NetGame it holds by value, so the network game lives
// exactly as long as the Part.
class Part final : public NetGamePart {
 public:
  Part(frmOptions& options, MessageBoxes& boxes, Clipboard& clipboard, Sound& sound,
       RandomSource& random)
      : game_(options, boxes, clipboard, sound, random) {}

  void SetPreferences(Preferences* preferences) override { game_.SetPreferences(preferences); }
  void OpenJoinDialog(const QString& invitation) override { game_.OpenJoinDialog(invitation); }

 private:
  NetGame game_;
};

}  // namespace
}  // namespace shm

// The one exported function, found by the kMakeNetGamePart name; the new Part is returned on the
// heap, and the caller may delete it through NetGamePart's virtual destructor.
extern "C" Q_DECL_EXPORT shm::NetGamePart* shm_make_net_game_part(
    shm::frmOptions& options, shm::MessageBoxes& boxes, shm::Clipboard& clipboard,
    shm::Sound& sound, shm::RandomSource& random) {
  return new shm::Part(options, boxes, clipboard, sound, random);
}
