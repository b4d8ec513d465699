#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace shm {

namespace net {
class Hub;
}

// The runner's network races: one hub in the process, served to clients that the script names,
// each printing every message it receives. The rooms' timers tick when the script says.
//   net serve SEED                 a fresh hub; computers and remarks draw from SEED
//   net create CLIENT WHO [COLUMNS ROWS]   CLIENT creates a room; WHO has one letter a slot:
//                                  m (CLIENT's), n (network), 1-3 (the computer's level)
//   net join CLIENT                CLIENT joins the last room created, taking a network slot
//   net rejoin CLIENT              CLIENT comes back on a new connection with its seat
//   net drop CLIENT                CLIENT's connection is gone
//   net start CLIENT               CLIENT starts its room's race
//   net key CLIENT SLOT CODE       CLIENT presses a key for a slot
//   net send CLIENT TEXT           CLIENT sends TEXT as it stands, as one message
//   net tick pause|blink|think     a timer of the last room created
//   net create CLIENT WHO COLUMNS ROWS LIMIT   as above, with a turn time limit in seconds
//   net give CLIENT SLOT TO        CLIENT (the creator) gives SLOT to the machine playing TO
//   net takeback CLIENT SLOT       CLIENT (the creator) takes a given SLOT back
//   net place CLIENT SLOT X Y [confirm]   CLIENT clicks the node (X, Y) while placing SLOT
//   net tick limit                 the awaited turn's time limit runs out now
class NetScript {
 public:
  explicit NetScript(std::ostream& out);
  ~NetScript();
  // Runs one "net" line (its words after "net"); throws std::invalid_argument for a bad one.
  void Run(const std::vector<std::string_view>& words, std::string_view line);

 private:
  class Client;
  Client& Named(std::string_view name, bool create);

  std::ostream& out_;
  std::unique_ptr<net::Hub> hub_;
  std::map<std::string, std::unique_ptr<Client>, std::less<>> clients_;
  std::string room_, secret_;
};

}  // namespace shm
