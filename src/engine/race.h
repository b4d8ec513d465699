#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board.h"
#include "computer.h"
#include "history.h"
#include "move.h"
#include "race_state.h"
#include "texts.h"
#include "window_ops.h"

namespace shm {

// The placement cursor is placed by its top left corner, this far up and to the left of the node
// it stands on.
inline constexpr std::int32_t kCursorToNode = 150;

// What the race window holds of its own. Every time the window is created it takes these
// values again. The timer flags are the timers' state: the rules start and stop the window's
// timers only together with them, and a tick that comes while its flag is down is ignored.
struct RaceWindowModel {
  bool open = false;
  bool Mig = false;            // blink phase
  bool pauseRunning = false;   // timer Pause
  bool blinkRunning = false;   // timer TargTimer
  bool thinkRunning = false;   // the think timer of the computer's players
  bool targVisible = false;
  bool cursorVisible = false;
  std::int32_t cursorLeft = -kCursorToNode;  // placement cursor, top left corner
  std::int32_t cursorTop = -kCursorToNode;
  FieldRect field;

  // The node the placement cursor stands on.
  std::int64_t CursorNodeX() const { return std::int64_t{cursorLeft} + kCursorToNode; }
  std::int64_t CursorNodeY() const { return std::int64_t{cursorTop} + kCursorToNode; }
};

// The options window's controls as a new race reads them.
struct NewRaceSettings {
  int gamerCount = 2;                        // the chosen count button, 2 to 8
  std::array<std::string, kMaxGamers> names; // name boxes txt_0 to txt_7
  bool xOn = true;        // chkX
  bool selTargOn = true;  // chkSelTarg
  bool soundOn = true;    // chkSound
  bool magnitOn = true;   // chkMagnit
  bool advOn = false;     // chkAdv
  bool manual = false;    // chkManual
  bool maxMap = false;    // chkMaxMap
  std::array<int, kMaxGamers> computer{};  // per slot: 0 a person, 1 to 3 the computer's level
  std::int16_t columns = 22;  // txtW read as a whole number
  std::int16_t rows = 19;     // txtH read as a whole number
};

struct BeginRaceResult {
  bool started = false;
  std::int16_t columns = 0;  // the accepted size, written back into the size boxes
  std::int16_t rows = 0;
};

// The rules of the race and the race window's sequences, acting on one race state and
// reaching the window only through RaceWindowOps.
class Race {
 public:
  Race(RaceState& state, RaceWindowOps& ops);

  RaceState& State() { return s_; }
  const RaceState& State() const { return s_; }
  const RaceWindowModel& Window() const { return w_; }
  // The board as it is now: what the picture shows and the overlays above it.
  const Board& CurrentBoard() const;
  // The board and the field as a move sees them now.
  MoveRules Rules() const;

  // The computer's players: where their keys come from (none: nobody thinks).
  void SetAdvisor(KeyAdvisor* advisor) { advisor_ = advisor; }
  // The player whose key the race waits for now: Curg, or during a race whose current player is
  // out (a loaded race) the live player after it.
  int Mover() const;
  // True when that player is played by the computer.
  bool ComputersTurn() const;
  void ThinkTick();            // the think timer: the computer presses one key

  // Race state.
  void ResetRace();
  std::int16_t Life() const;

  // A move and the keys.
  void SelTarget(int Num, int NVX, int NVY);
  void KeyPress(int code);

  // Manual placement.
  void ManualPos(int N, int NVX, int NVY);
  void SetPos();
  // A click on the node (x, y) while players are placed by hand: the cursor goes there as the
  // keys would take it (step rules and edge message included); `confirm` (a double click)
  // then places the player there as Enter does. Ignored between nodes and while the computer
  // places its player.
  void PlaceAt(std::int64_t x, std::int64_t y, bool confirm);

  // Remarks.
  int GetRandomSchet();
  // ShowMes: a remark about the player, from the texts kept for the player.
  void ShowMesOf(int player);
  void ShowPhrase(int N);

  // Board drawing.
  void Setka();
  void GamerStart(int Num, bool drawDot = true);  // the dot, unless it is drawn already
  void ShowTarg(int Num);
  void HideTarg();
  // «Сервис» → "Отмечать опасные узлы": the marks of a frame that shows come or go at once.
  void SetDangerOn(bool on);

  // Race window.
  void OpenWindowIfClosed();   // creates the race window (its creation handler included)
  void FLoad();
  int UpdateG();  // the number of live players, as Life() gives it
  void BlinkTick();            // TargTimer
  void PauseTick();            // Pause
  void ClearTraces();          // "Очистить следы"
  void CopyToClipboard();      // "Скопировать поле в буффер"
  void MenuClose();            // "З&акрыть", with its question
  void EndRace();              // closes the race window, however that happens

  // The new-race button's handler and BeginRace, from the options window's controls.
  BeginRaceResult NewRace(const NewRaceSettings& settings);

  // The race's history: every turn kept, taken back and played again. Undo is off where the
  // turns are not this race's own to take back (a race played over the network).
  const History& Turns() const { return history_; }
  void SetUndoAllowed(bool allowed) { undoAllowed_ = allowed; }
  bool UndoAllowed() const { return undoAllowed_; }
  bool CanUndo() const;
  bool CanRedo() const;
  // Against the computer one undo goes back to before the last move a person made, and one redo
  // plays that move and the computer's moves after it.
  bool Undo();
  bool Redo();
  // A loaded race's turns, already checked against its state: FLoad draws their trails and keeps
  // them, so that they can be taken back.
  void AdoptHistory(std::vector<Turn> turns);

  // Who plays a slot changed during the race (a network player left and the computer took the
  // slot, or came back): the think timer follows.
  void PlayersChanged() { UpdateThink(); }

 private:
  Gamer& G(int i) { return s_.Gamers.at(static_cast<std::size_t>(i)); }
  Ink PlayerInk(int i) const;  // player i's colour, as player i's mark
  void StartBlink();
  void StopBlink();
  void StartPause();
  void StopPause();
  void TurnPassing();
  void Win(int winner, std::string_view commentaryBefore, std::string_view commentaryAfter);
  int NextAlive(int from) const;
  void NormaliseCurg();
  void Closing();
  void HandleKey(int code);
  void UpdateThink();
  // Whether a player the people play (not the computer) is still in the race, or yet to be
  // placed.
  bool PersonInRace() const;
  // Whether the computer plays any slot of the race.
  bool HasComputers() const;
  // Esc's question; Yes ends the race. Ticks that come meanwhile wait for the answer.
  void AskToEnd();

  RaceState& s_;
  RaceWindowOps& ops_;
  RaceWindowModel w_;
  KeyAdvisor* advisor_ = nullptr;
  bool thinking_ = false;  // the computer's key is being handled
  // The race began with people in it, and whether they were asked, once the last of them left,
  // to watch the computers race on.
  bool peopleAtStart_ = false;
  bool askedToWatch_ = false;
  bool asking_ = false;    // Esc's question is open
  bool pauseDue_ = false;  // the turn change fell due meanwhile
  std::vector<NodeMark> marks_;
  int targPlayer_ = 1;  // whose target frame shows
  mutable Board board_;  // the overlays are filled in when it is asked for
  // Player i's dot drawn over the picture where it stands in `s`, after `done` turns.
  void BoardDot(const RaceState& s, int i, std::size_t done);
  // Turn `index` of the history drawn over the picture, played from `before`.
  void BoardTurn(std::size_t index, const RaceState& before);

  // Texts kept between calls: the survivors and the caption change only when somebody leaves
  // or joins the race, so they are rebuilt only then; the others reuse their strings.
  std::string survivors_;
  std::string caption_;
  std::uint32_t survivorsKey_ = 0;  // alive players and count they were built from
  bool survivorsBuilt_ = false;  // cleared by NamesChanged
  const std::string turnChange_{Tr(texts::kTurnChange)};
  // Each player's turn label and remarks (as ShowMes makes them), built when first shown and
  // kept until NamesChanged.
  struct TurnTexts {
    std::string label;
    std::array<std::string, texts::kTurnRemarks.size()> remarks;
    std::uint32_t built = 0;  // bit 0: the label; bit r: remark r (1 to 8)
  };
  std::array<TurnTexts, kMaxGamers + 1> turnTexts_;
  const std::string& TurnLabelOf(int player);
  // The kept texts that hold names are built again when next shown: called where names are
  // set (a new race, FLoad of a loaded one).
  void NamesChanged();
  std::string message_;
  std::string commentary_;

  // The history.
  void MoveBy(int Num, int key);  // SelTarget with the digit 1 to 9 that gives the vector
  void PlayTurn(Turn t);  // records, applies and draws a turn, then passes the turn on
  void DrawTurn(const RaceState& before, Turn& t);  // the move's drawing, its mark taken first
  // Grid (unless just drawn), start dots and the trails of the turns played.
  void RedrawBoard(bool gridDrawn = false);
  void QuietTurn();                                 // timers stopped, frame hidden
  void ResumeTurn();                                // the turn shown as when it began
  // The start of a turn: its label, its remark (1 to 8, or a new draw for 0), the keys open,
  // the target frame, the blink and the think timer.
  void BeginTurn(int remark);
  void ShowRemark(int player, int r);
  std::size_t UndoTarget() const;
  std::size_t RedoTarget() const;
  bool PeopleAndComputers() const;
  History history_;
  bool undoAllowed_ = true;
  bool adopted_ = false;             // AdoptHistory's turns wait for FLoad
  std::size_t marksFrom_ = 0;        // turns before this one have no mark in the picture now
  struct PendingTurn {
    bool valid = false;
    std::uint32_t mark = 0;
    int curg = 0;
    bool mig = false;
    bool blink = false;  // the blink's circle showed when the key came
  } pending_;
  int remark_ = 0;  // the remark shown when the current turn began
};

// The automatic start node of a slot 1 to 8: the corners, then the middles of the edges.
struct StartPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};
StartPoint StartNode(int slot, std::int16_t MW, std::int16_t MH);

// Rounds to the nearest whole number, a half to the even neighbour, held to 16 bits.
std::int16_t RoundHalfEven16(double value);

}  // namespace shm
