#pragma once
// Scenario scripts (docs/scenarios.md): timed input, calls of registered operations, field
// changes and checks on the trace, one command per line:
//   at 1.5 key press Space
//   after 0.5 expect "jump" within 1
// Input commands feed the same InputSystem the devices feed. Times are seconds of unscaled time
// since the run began, so a paused game (time scale 0) does not stall the script.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/scenario_bot.h"
#include "platform/core/engine.h"
#include "platform/core/engine_system.h"
#include "platform/core/method_registry.h"
#include "platform/core/result.h"
#include "platform/input/input.h"

namespace dw {

class ContentLibrary;

/// Finds the screen centre of a UI element by its object path; false with `error` set when there
/// is no such element. The UI toolkit provides it; without one, `tap` cannot run.
using UiElementLocator =
    std::function<bool(Engine& engine, std::string_view path, Vec2& centre, std::string& error)>;

struct ScenarioCommand {
  enum class Kind {
    Key,
    Axis,
    Pointer,
    Touch,
    Tap,
    Call,
    Set,
    Expect,
    Quit,
    // Goal commands: they hold the script until they are done (scenario_bot.h).
    WalkTo,
    FlyTo,
    LookAt,
    WaitUntil,
    WaitFor,
    // Taps on the HUD.
    Use,
    Drone,
    Player
  };
  enum class Action { Down, Up, Press, Move };
  Kind kind = Kind::Quit;
  /// Seconds since the start of the run at which the command runs.
  double time = 0;
  int line = 0;
  std::string source;  // the command as written, for messages and the trace
  Action action = Action::Down;
  Key key = Key::A;
  Axis axis = Axis::Horizontal;
  float value = 0;
  Vec2 position{0.0f};
  int id = -1;
  std::string path;       // tap, call, set: the object
  std::string component;  // call, set
  std::string member;     // call: the operation; set: the field
  MethodArg argument;     // call
  std::string valueText;  // set: the value as JSON (or a bare word, read as a string)
  std::string text;       // expect
  bool hasWithin = false;
  double within = 0;
  std::string target;      // waitfor: the object it is measured to
  Vec3 point{0.0f};        // flyto without a target path
  float radius = 1.5f;     // walkto, flyto: arrival distance; waitfor: the distance
  bool nearTarget = true;  // waitfor: near (true) or far
};

/// The goal commands, which hold the script until they are done.
bool IsGoalCommand(ScenarioCommand::Kind kind);

struct Scenario {
  std::string file;
  std::vector<ScenarioCommand> commands;  // in order of time (stable for equal times)
};

/// Parses a script. Every problem is reported, one per line, as "file:line: message". A `tap`
/// is refused when `uiAvailable` is false, since nothing could find the element.
Result<Scenario> ParseScenario(std::string_view file, std::string_view text, bool uiAvailable);
/// Reads and parses a script file.
Result<Scenario> LoadScenario(const std::string& file, bool uiAvailable);

/// Plays a scenario into the running engine: input commands just before the input step,
/// checks at the end of every frame.
class ScenarioPlayer : public EngineSystem {
 public:
  /// `content` (may be null) loads templates named by `set`.
  ScenarioPlayer(Engine& engine, Scenario scenario, InputSystem& input, UiElementLocator locator,
                 ContentLibrary* content);

  void Input() override;
  void EndFrame() override;

  /// Every command has run and every check has been decided.
  bool finished() const;
  /// Seconds since the start at which the script will be finished at the latest.
  double endTime() const;
  /// The run is over: checks still waiting and commands not reached count as failures.
  void Finish();
  bool failed() const { return !failures_.empty(); }
  /// One line per failed check or command, "file:line: message".
  const std::vector<std::string>& failures() const { return failures_; }
  /// The bot of the goal commands (its planned path, for the debug overlay).
  const ScenarioBot& bot() const { return bot_; }

 private:
  struct Check {
    const ScenarioCommand* command;  // the expect, in scenario_ (never resized after start)
    double deadline;
    size_t scanned;
  };
  void Run(const ScenarioCommand& c);
  void Fail(const ScenarioCommand& c, const std::string& message);
  void Fail(int line, const std::string& message);
  void RunCall(const ScenarioCommand& c);
  void RunSet(const ScenarioCommand& c);
  void TapHud(const ScenarioCommand& c, const char* path, bool keyWithoutHud);
  void StepGoal();

  Engine& engine_;
  Scenario scenario_;
  InputSystem& input_;
  UiElementLocator locator_;
  ContentLibrary* content_;
  size_t next_ = 0;
  std::vector<Check> checks_;
  std::vector<std::function<void()>> nextFrame_, nextFrameScratch_;
  std::vector<std::string> failures_;
  ScenarioBot bot_;
  // Reused from command to command and frame to frame: the bot's message and the locator's error.
  std::string message_, locateError_;
  const ScenarioCommand* goal_ = nullptr;  // the goal command holding the script
  double goalStart_ = 0;
  double shift_ = 0;  // seconds the goal commands so far held the script
};

}  // namespace dw
