/*
 * Reads scenario scripts and plays them on a running engine. ParseScenario turns lines into
 * commands with times in seconds and sorts them. ScenarioPlayer::Input then runs those that are
 * due, by feeding input or acting on scene objects, and EndFrame searches the trace history for
 * the texts that expect commands wait for. A goal command, such as walkto or waituntil, is handed
 * to the bot and holds back the commands after it; the time it takes is added to shift_. Finish
 * makes failures of whatever is left. Checks and goals point into the command list, so it must not
 * change during play.
 */
#include "platform/app/scenario.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/data/content_file.h"
#include "platform/data/content_library.h"
#include "platform/data/field_io.h"
#include "platform/data/registry.h"
#include "platform/ui/rect_transform.h"

namespace dw {

namespace {

// Frame times add up with rounding error. If the clock reads 0.9999999999999999, a command for 1 s
// still runs in that frame and not one frame late.
constexpr double kTimeSlack = 1e-9;
// The limit for waituntil and waitfor when they have no "within".
constexpr double kDefaultWaitSeconds = 30.0;
constexpr const char* kUseButton = "Canvas/GamePlay/Main/Use";
constexpr const char* kDroneButton = "Canvas/GamePlay/Main/Drone";

// Also strips '\r', so files with Windows line ends parse the same. The result is a view into the
// text passed in and is valid only as long as that text.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// from_chars doesn't accept a leading plus, so it is removed first; a lone "+" then fails as
// empty. "inf" and "nan" do parse and are refused by isfinite. `out` counts only when true is
// returned: "5x" is refused but may leave 5 in it.
bool ParseDouble(std::string_view s, double& out) {
  if (s.empty()) return false;
  if (s.front() == '+') s.remove_prefix(1);
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// Takes no leading plus and no fraction: "+5" and "3.0" are not integers here, and a number too
// large for an int is refused.
bool ParseInt(std::string_view s, int& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Reads the next word, or a "quoted text" with \" and \\ escapes. False at the end of the line
// (or on an unclosed quote, with `error` set).
bool NextToken(std::string_view& rest, std::string& token, std::string& error, bool* quoted = nullptr) {
  rest = Trim(rest);
  token.clear();
  if (quoted) *quoted = false;
  if (rest.empty()) return false;
  if (rest.front() == '"') {
    if (quoted) *quoted = true;
    size_t i = 1;
    for (; i < rest.size(); ++i) {
      char c = rest[i];
      // A backslash adds the next character as it stands, whichever it is, so \n gives the letter
      // n and not a line break.
      if (c == '\\' && i + 1 < rest.size()) {
        token += rest[++i];
      } else if (c == '"') {
        // The rest begins right after the closing quote; no space is needed before the next word.
        rest.remove_prefix(i + 1);
        return true;
      } else {
        token += c;
      }
    }
    error = "a quoted text is not closed";
    return false;
  }
  // A quote inside a word is an ordinary character, as quotes count only at the start of a token.
  // The last word of a line has no space after it, and remove_prefix must not be given npos, hence
  // the test.
  size_t end = rest.find_first_of(" \t");
  token = std::string(rest.substr(0, end));
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
  return true;
}

// Splits at the first dot: "Door.Open" gives Door and Open, while "A.b.c" gives A and "b.c". An
// empty part on either side is refused.
bool SplitMember(const std::string& s, std::string& component, std::string& member) {
  size_t dot = s.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == s.size()) return false;
  component = s.substr(0, dot);
  member = s.substr(dot + 1);
  return true;
}

// Parses the command part of a line (after the time). Returns an empty string or the problem.
std::string ParseCommand(std::string_view rest, ScenarioCommand& c, bool uiAvailable) {
  // The first word picks a branch, which fills the fields its kind uses. The helpers below take
  // their words from `rest` in order, and on failure return false with the reason in `error`, so a
  // branch can chain them with || and return `error`.
  std::string word, error;
  if (!NextToken(rest, word, error)) return error.empty() ? "a command is missing after the time" : error;
  auto need = [&](std::string& out, const char* what) -> bool {
    if (NextToken(rest, out, error)) return true;
    // An unclosed quote has already set `error`, and that more exact message is kept.
    if (error.empty()) error = fmt::format("{} needs {}", word, what);
    return false;
  };
  auto number = [&](float& out, const char* what) -> bool {
    std::string t;
    if (!need(t, what)) return false;
    double d;
    if (!ParseDouble(t, d)) {
      error = fmt::format("\"{}\" is not a number ({})", t, what);
      return false;
    }
    out = static_cast<float>(d);
    return true;
  };
  // Press is for keys only and move for pointers and fingers only; the player adds the release of
  // a press itself.
  auto action = [&](bool allowPress, bool allowMove) -> bool {
    std::string a;
    if (!need(a, allowPress ? "down, up or press" : "down, move or up")) return false;
    if (a == "down") c.action = ScenarioCommand::Action::Down;
    else if (a == "up") c.action = ScenarioCommand::Action::Up;
    else if (a == "press" && allowPress) c.action = ScenarioCommand::Action::Press;
    else if (a == "move" && allowMove) c.action = ScenarioCommand::Action::Move;
    else {
      error = fmt::format("\"{}\" is not one of {}", a, allowPress ? "down, up, press" : "down, move, up");
      return false;
    }
    return true;
  };
  // An optional "within <metres>" (walkto, flyto).
  auto within = [&](float& out) -> bool {
    std::string w;
    // The end of the line is fine and leaves `out` at the value it had; an unclosed quote is not.
    if (!NextToken(rest, w, error)) return error.empty();
    if (w != "within") {
      error = fmt::format("unexpected \"{}\" (within <metres> or nothing)", w);
      return false;
    }
    if (!number(out, "the distance after within")) return false;
    if (out <= 0) {
      error = "within needs a distance above 0";
      return false;
    }
    return true;
  };
  auto noMore = [&]() -> bool {
    std::string extra;
    // Succeeds only at a proper end of the line: an extra word is an error, and so is a quote left
    // open.
    if (NextToken(rest, extra, error)) {
      error = fmt::format("unexpected \"{}\" at the end of the command", extra);
      return false;
    }
    return error.empty();
  };

  if (word == "key") {
    c.kind = ScenarioCommand::Kind::Key;
    std::string name;
    if (!action(true, false) || !need(name, "a key name")) return error;
    if (!KeyFromName(name, c.key)) return fmt::format("\"{}\" is not a key name", name);
    return noMore() ? "" : error;
  }
  if (word == "axis") {
    c.kind = ScenarioCommand::Kind::Axis;
    std::string name;
    if (!need(name, "an axis name")) return error;
    if (!AxisFromName(name, c.axis)) return fmt::format("\"{}\" is not an axis (Horizontal, Vertical)", name);
    if (!number(c.value, "the axis value")) return error;
    if (c.value < -1.0f || c.value > 1.0f) return "an axis value is in -1..1";
    return noMore() ? "" : error;
  }
  if (word == "pointer") {
    c.kind = ScenarioCommand::Kind::Pointer;
    if (!action(false, true) || !number(c.position.x, "x") || !number(c.position.y, "y")) return error;
    std::string id;
    // -1 stands for the mouse and is what a missing id means. "pointer down 100 200 1" is played
    // as a touch of finger 1.
    c.id = -1;
    if (NextToken(rest, id, error)) {
      if (!ParseInt(id, c.id) || c.id < -1)
        return fmt::format("\"{}\" is not a pointer id (-1 or a finger id)", id);
    }
    return noMore() ? "" : error;
  }
  if (word == "touch") {
    c.kind = ScenarioCommand::Kind::Touch;
    std::string id;
    if (!action(false, true) || !need(id, "a finger id")) return error;
    if (!ParseInt(id, c.id) || c.id < 0) return fmt::format("\"{}\" is not a finger id (0, 1, ...)", id);
    if (!number(c.position.x, "x") || !number(c.position.y, "y")) return error;
    return noMore() ? "" : error;
  }
  if (word == "tap") {
    c.kind = ScenarioCommand::Kind::Tap;
    if (!need(c.path, "a UI object path")) return error;
    // Refused while parsing, so the run doesn't start with a script that is bound to fail halfway.
    if (!uiAvailable) return "tap needs the UI toolkit to find the element, and no UI is installed";
    return noMore() ? "" : error;
  }
  if (word == "call") {
    c.kind = ScenarioCommand::Kind::Call;
    std::string member;
    if (!need(c.path, "an object path") || !need(member, "Component.Operation")) return error;
    if (!SplitMember(member, c.component, c.member))
      return fmt::format("\"{}\" is not Component.Operation", member);
    std::string arg;
    bool quoted = false;
    // The way the argument is written decides its type: 5 is an integer, 5.5 and 3000000000 (too
    // large for an int) are floats, true is a boolean, Door is text. Quotes force text, so "5" in
    // quotes stays a string.
    if (NextToken(rest, arg, error, &quoted)) {
      double d;
      int i;
      if (quoted) c.argument = arg;
      else if (arg == "true") c.argument = true;
      else if (arg == "false") c.argument = false;
      else if (ParseInt(arg, i)) c.argument = i;
      else if (ParseDouble(arg, d)) c.argument = static_cast<float>(d);
      else c.argument = arg;
    } else if (!error.empty()) {
      return error;
    }
    return noMore() ? "" : error;
  }
  if (word == "set") {
    c.kind = ScenarioCommand::Kind::Set;
    std::string member;
    if (!need(c.path, "an object path") || !need(member, "Component.field")) return error;
    if (!SplitMember(member, c.component, c.member))
      return fmt::format("\"{}\" is not Component.field", member);
    // The rest of the line is kept raw, with its spaces, because a value such as [1, 2, 3] is read
    // as JSON when the command runs.
    c.valueText = std::string(Trim(rest));
    if (c.valueText.empty()) return "set needs a value";
    return "";
  }
  if (word == "expect") {
    c.kind = ScenarioCommand::Kind::Expect;
    std::string_view r = Trim(rest);
    // A trailing "within <seconds>" bounds the wait.
    size_t w = r.rfind(" within ");
    // The last " within " (8 characters) is cut off only when a number follows. "door opened
    // within 5" looks for "door opened" for 5 s, while "came within reach" stays whole. In a
    // quoted text ending in "within 5", the closing quote follows the 5, so that isn't taken for a
    // limit either.
    if (w != std::string_view::npos) {
      double s;
      if (ParseDouble(Trim(r.substr(w + 8)), s)) {
        if (s < 0) return "within needs a time of 0 or more";
        c.hasWithin = true;
        c.within = s;
        r = Trim(r.substr(0, w));
      }
    }
    if (!r.empty() && r.front() == '"') {
      std::string t;
      std::string_view q = r;
      if (!NextToken(q, t, error, nullptr)) return error;
      if (!Trim(q).empty()) return fmt::format("unexpected \"{}\" after the quoted text", Trim(q));
      c.text = t;
    } else {
      c.text = std::string(r);
    }
    if (c.text.empty()) return "expect needs the text of a trace line";
    return "";
  }
  if (word == "walkto" || word == "lookat") {
    c.kind = word == "walkto" ? ScenarioCommand::Kind::WalkTo : ScenarioCommand::Kind::LookAt;
    if (!need(c.path, "a target object path")) return error;
    // lookat skips this step, so a "within" after it is refused by noMore.
    if (c.kind == ScenarioCommand::Kind::WalkTo && !within(c.radius)) return error;
    return noMore() ? "" : error;
  }
  if (word == "flyto") {
    c.kind = ScenarioCommand::Kind::FlyTo;
    std::string first;
    if (!need(first, "a point (x y z) or a target object path")) return error;
    double x;
    // The first word decides the form: if it reads as a number, y and z must follow; otherwise it
    // is the path of a target. A path that looks like a number is therefore taken as x.
    if (ParseDouble(first, x)) {
      c.point.x = static_cast<float>(x);
      if (!number(c.point.y, "y") || !number(c.point.z, "z")) return error;
    } else {
      c.path = first;
    }
    if (!within(c.radius)) return error;
    return noMore() ? "" : error;
  }
  if (word == "waituntil") {
    c.kind = ScenarioCommand::Kind::WaitUntil;
    c.within = kDefaultWaitSeconds;
    std::string_view r = Trim(rest);
    // The trimmed text has no space before a leading "within", so the search below would miss it
    // and wait for the words themselves.
    if (r.substr(0, 7) == "within ") return "waituntil needs the text of a trace line";
    size_t w = r.rfind(" within ");
    if (w != std::string_view::npos) {
      double s;
      // Stricter than expect: what follows the last " within " must be a time, so "waituntil door
      // within reach" is refused.
      if (!ParseDouble(Trim(r.substr(w + 8)), s) || s < 0) return "within needs a time of 0 or more";
      c.within = s;
      r = Trim(r.substr(0, w));
    }
    if (!r.empty() && r.front() == '"') {
      std::string_view q = r;
      if (!NextToken(q, c.text, error, nullptr)) return error;
      if (!Trim(q).empty()) return fmt::format("unexpected \"{}\" after the quoted text", Trim(q));
    } else {
      c.text = std::string(r);
    }
    if (c.text.empty()) return "waituntil needs the text of a trace line";
    return "";
  }
  if (word == "waitfor") {
    c.kind = ScenarioCommand::Kind::WaitFor;
    c.within = kDefaultWaitSeconds;
    std::string how;
    if (!need(c.path, "an object path") || !need(how, "near or far")) return error;
    if (how != "near" && how != "far") return fmt::format("\"{}\" is not near or far", how);
    c.nearTarget = how == "near";
    if (!need(c.target, "a target object path") || !number(c.radius, "the distance")) return error;
    if (c.radius < 0) return "the distance is 0 or more";
    std::string w;
    if (NextToken(rest, w, error)) {
      double s;
      std::string t;
      if (w != "within" || !NextToken(rest, t, error) || !ParseDouble(t, s) || s < 0)
        return "waitfor ends with \"within <seconds>\" or nothing";
      c.within = s;
    }
    return noMore() ? "" : error;
  }
  if (word == "use" || word == "drone" || word == "player") {
    c.kind = word == "use"     ? ScenarioCommand::Kind::Use
             : word == "drone" ? ScenarioCommand::Kind::Drone
                               : ScenarioCommand::Kind::Player;
    // use is allowed without a UI because TapHud can press a key for it instead.
    if (c.kind != ScenarioCommand::Kind::Use && !uiAvailable)
      return fmt::format("{} taps the HUD's drone button and needs the UI toolkit", word);
    return noMore() ? "" : error;
  }
  if (word == "quit") {
    c.kind = ScenarioCommand::Kind::Quit;
    return noMore() ? "" : error;
  }
  return fmt::format(
      "unknown command \"{}\" (key, axis, pointer, touch, tap, call, set, expect, walkto, flyto, lookat, "
      "use, "
      "waituntil, waitfor, drone, player, quit)",
      word);
}

}  // namespace

namespace {
// The command of a line, without its "at <seconds>" or "after <seconds>".
std::string_view CommandText(std::string_view line) {
  // Drops two words, the "at" or "after" and its time: "at 5 walkto Door" becomes "walkto Door". A
  // line that runs out of words gives an empty text.
  for (int word = 0; word < 2; ++word) {
    line = Trim(line);
    size_t space = line.find_first_of(" \t");
    line = space == std::string_view::npos ? std::string_view() : line.substr(space);
  }
  return Trim(line);
}
}  // namespace

// These are the kinds that Run hands to the bot; a new goal command has to be added in both
// places.
bool IsGoalCommand(ScenarioCommand::Kind kind) {
  using K = ScenarioCommand::Kind;
  return kind == K::WalkTo || kind == K::FlyTo || kind == K::LookAt || kind == K::WaitUntil ||
         kind == K::WaitFor;
}

// A bad line doesn't stop the parse, so one attempt lists all problems, each with file and line
// number. If there is any, no scenario is returned.
Result<Scenario> ParseScenario(std::string_view file, std::string_view text, bool uiAvailable) {
  Scenario s;
  s.file = std::string(file);
  std::vector<std::string> problems;
  // The time of the last good command in file order, from which "after" counts: "at 2", "after 1",
  // "after 0.5" run at 2, 3 and 3.5 s. Bad lines leave it as it was.
  double previous = 0;
  int lineNo = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(start, end - start));
    start = end + 1;
    ++lineNo;
    if (line.empty() || line.front() == '#') {
      if (end == text.size()) break;
      continue;
    }
    ScenarioCommand c;
    c.line = lineNo;
    c.source = std::string(line);
    std::string_view rest = line;
    std::string word, error;
    NextToken(rest, word, error);
    std::string when;
    double t = 0;
    std::string problem;
    if (word != "at" && word != "after") {
      problem = "a command starts with \"at <seconds>\" or \"after <seconds>\"";
    } else if (!NextToken(rest, when, error) || !ParseDouble(when, t) || t < 0) {
      problem = fmt::format("\"{}\" needs a time in seconds (0 or more)", word);
    } else {
      c.time = word == "at" ? t : previous + t;
      problem = ParseCommand(rest, c, uiAvailable);
    }
    if (!problem.empty()) {
      problems.push_back(fmt::format("{}:{}: {}", file, lineNo, problem));
    } else {
      previous = c.time;
      s.commands.push_back(std::move(c));
    }
    if (end == text.size()) break;
  }
  if (!problems.empty()) {
    std::string all;
    for (const std::string& p : problems) all += (all.empty() ? "" : "\n") + p;
    return Error{all};
  }
  // Input plays the list by index, so it has to be in time order even when the "at" times of the
  // file are not. The sort is stable because commands with equal times, such as a key down and its
  // up, must keep their file order.
  std::stable_sort(s.commands.begin(), s.commands.end(),
                   [](const ScenarioCommand& a, const ScenarioCommand& b) { return a.time < b.time; });
  return s;
}

Result<Scenario> LoadScenario(const std::string& file, bool uiAvailable) {
  auto text = ReadContentFile(file, kMaxScriptFileBytes);
  if (!text) return Error{fmt::format("{}: cannot read the script: {}", file, text.error())};
  return ParseScenario(file, *text, uiAvailable);
}

ScenarioPlayer::ScenarioPlayer(Engine& engine, Scenario scenario, InputSystem& input,
                               UiElementLocator locator, ContentLibrary* content)
    : engine_(engine),
      scenario_(std::move(scenario)),
      input_(input),
      locator_(std::move(locator)),
      content_(content),
      bot_(engine, input) {
  // Storage for a whole run up front, so that playing the script does not allocate per frame.
  size_t expects = 0;
  // No more checks can be open at once than there are expect commands.
  for (const ScenarioCommand& c : scenario_.commands)
    if (c.kind == ScenarioCommand::Kind::Expect) ++expects;
  checks_.reserve(expects);
  // Input swaps these two lists, so both get the room.
  nextFrame_.reserve(8);
  nextFrameScratch_.reserve(8);
  message_.reserve(128);
  locateError_.reserve(128);
}

// Pending releases count as well, so a run doesn't stop while a pressed key or button still waits
// to go up.
bool ScenarioPlayer::finished() const {
  return next_ >= scenario_.commands.size() && checks_.empty() && nextFrame_.empty() && !goal_;
}

// The latest end by the times written in the script: an expect at 5 with "within 10" gives 15. The
// time goal commands will hold is not known beforehand and not included.
double ScenarioPlayer::endTime() const {
  double end = 0;
  for (const ScenarioCommand& c : scenario_.commands)
    end = std::max(end, c.time + (c.kind == ScenarioCommand::Kind::Expect ? c.within : 0.0));
  return end;
}

void ScenarioPlayer::Input() {
  // Releases queued in the previous frame run before new commands. The swap leaves nextFrame_
  // empty for this frame's presses, so their releases wait for the next frame.
  std::swap(nextFrame_, nextFrameScratch_);
  for (auto& f : nextFrameScratch_) f();
  nextFrameScratch_.clear();
  // Stepped before the loop, so when the goal ends, commands that are due by then still run in
  // this frame.
  if (goal_) StepGoal();
  // Runs all commands that are due, even several in one frame, but stops as soon as one of them
  // starts a goal. With shift_ at 3, a command for 5 s runs at 8 s.
  while (!goal_ && next_ < scenario_.commands.size() &&
         scenario_.commands[next_].time + shift_ <= Time::unscaledTime + kTimeSlack) {
    const ScenarioCommand& c = scenario_.commands[next_++];
    DW_TRACE("script", "{}", c.source);
    Run(c);
  }
}

void ScenarioPlayer::StepGoal() {
  message_.clear();
  ScenarioBot::Status s = bot_.Step(message_);
  if (s == ScenarioBot::Status::Running) return;
  // Taken before goal_ is cleared, as the command is still needed for the message. A failed goal
  // ends the hold too, so the script plays on after the failure.
  const ScenarioCommand& c = *goal_;
  goal_ = nullptr;
  // Later commands are timed from the end of the hold.
  shift_ += Time::unscaledTime - goalStart_;
  if (s == ScenarioBot::Status::Done) DW_TRACE("script", "{}: {}", CommandText(c.source), message_);
  else Fail(c, message_);
}

// Clicks the middle of a HUD button: the mouse goes there and presses now, and the release follows
// in the next frame. When there is no locator or it doesn't find the button, use presses the E key
// instead, while drone and player fail.
void ScenarioPlayer::TapHud(const ScenarioCommand& c, const char* path, bool keyWithoutHud) {
  Vec2 centre{0.0f};
  locateError_.clear();
  if (locator_ && locator_(engine_, path, centre, locateError_)) {
    input_.FeedMouseMove(centre);
    input_.FeedMouseButton(0, true);
    nextFrame_.push_back([this] { input_.FeedMouseButton(0, false); });
  } else if (keyWithoutHud) {
    input_.FeedKey(Key::E, true);
    nextFrame_.push_back([this] { input_.FeedKey(Key::E, false); });
  } else {
    Fail(c, locateError_.empty() ? fmt::format("no HUD button at \"{}\"", path) : locateError_);
  }
}

// Records the failure and lets the script go on. The text also goes to the trace under "script", a
// category EndFrame passes over, so a failure that quotes an expected text can't satisfy another
// check.
void ScenarioPlayer::Fail(int line, const std::string& message) {
  std::string text = fmt::format("{}:{}: {}", scenario_.file, line, message);
  DW_TRACE("script", "FAILED {}", text);
  failures_.push_back(std::move(text));
}

void ScenarioPlayer::Fail(const ScenarioCommand& c, const std::string& message) {
  Fail(c.line, fmt::format("{}: {}", c.source, message));
}

void ScenarioPlayer::Run(const ScenarioCommand& c) {
  using K = ScenarioCommand::Kind;
  using A = ScenarioCommand::Action;
  switch (c.kind) {
    case K::Key:
      if (c.action == A::Press) {
        // A press spans two frames, so the key is down for a whole frame before it goes up. The
        // key is copied into the release, which then doesn't depend on the command.
        input_.FeedKey(c.key, true);
        Key key = c.key;
        nextFrame_.push_back([this, key] { input_.FeedKey(key, false); });
      } else {
        input_.FeedKey(c.key, c.action == A::Down);
      }
      break;
    case K::Axis: input_.FeedAxis(c.axis, c.value); break;
    case K::Pointer:
      // Id -1 is the mouse, where a move changes no button. Any other id falls through and is fed
      // as a touch with the same action and position.
      if (c.id < 0) {
        input_.FeedMouseMove(c.position);
        if (c.action != A::Move) input_.FeedMouseButton(0, c.action == A::Down);
        break;
      }
      [[fallthrough]];
    case K::Touch:
      input_.FeedTouch(c.action == A::Down ? TouchPhase::Began
                       : c.action == A::Up ? TouchPhase::Ended
                                           : TouchPhase::Moved,
                       c.id, c.position);
      break;
    case K::Tap: {
      Vec2 centre{0.0f};
      locateError_.clear();
      if (!locator_) {
        Fail(c, "no UI is installed to find the element");
      } else if (!locator_(engine_, c.path, centre, locateError_)) {
        Fail(c, locateError_.empty() ? fmt::format("no UI element at \"{}\"", c.path) : locateError_);
      } else {
        input_.FeedMouseMove(centre);
        input_.FeedMouseButton(0, true);
        nextFrame_.push_back([this] { input_.FeedMouseButton(0, false); });
      }
      break;
    }
    case K::Call: RunCall(c); break;
    case K::Set: RunSet(c); break;
    case K::Expect: {
      // Without "within", any line so far (or later in this frame) passes.
      size_t from = c.hasWithin ? Trace::History().size() : 0;
      // With "within 5" run at 10 s, only lines traced after this point count, and the check fails
      // at 15 s.
      checks_.push_back(Check{&c, Time::unscaledTime + c.within, from});
      break;
    }
    case K::Quit: engine_.Quit(); break;
    case K::Use: TapHud(c, kUseButton, true); break;
    case K::Drone:
    case K::Player: TapHud(c, kDroneButton, false); break;
    case K::WalkTo:
    case K::FlyTo:
    case K::LookAt:
    case K::WaitUntil:
    case K::WaitFor: {
      message_.clear();
      // A goal that can't begin fails at once and holds nothing back, so shift_ stays as it is.
      if (!bot_.Begin(c, message_)) return Fail(c, message_);
      goal_ = &c;
      goalStart_ = Time::unscaledTime;
      // Stepped in the same frame, so a goal that is already met adds no time.
      StepGoal();
      break;
    }
  }
}

// Looks up the object, its component and the operation by name in turn, and fails with a message
// at the first one missing. Call returns false when the operation can't take the argument.
void ScenarioPlayer::RunCall(const ScenarioCommand& c) {
  SceneObject* o = engine_.Find(c.path);
  if (!o) return Fail(c, fmt::format("there is no object \"{}\"", c.path));
  std::string error;
  Component* target = FindComponentByName(*o, c.component, c.path + "#" + c.component, error);
  if (!target) return Fail(c, error);
  const Method* m = Methods::Find(target->GetType(), c.member);
  if (!m) return Fail(c, fmt::format("{} has no operation \"{}\"", c.component, c.member));
  if (!Methods::Call(*target, *m, c.argument))
    Fail(c,
         fmt::format("{}.{} does not take the argument {}", c.component, c.member, DescribeArg(c.argument)));
}

namespace {
// Lets ReadField resolve references against the running game: object paths through the engine and
// templates through the content library, which may be null.
class LiveFieldContext : public FieldReadContext {
 public:
  LiveFieldContext(Engine& engine, ContentLibrary* content) : engine_(engine), content_(content) {}
  SceneObject* FindObject(std::string_view path, std::string& error) override {
    SceneObject* o = engine_.Find(path);
    if (!o) error = fmt::format("there is no object \"{}\"", path);
    return o;
  }
  TemplateRef LoadTemplate(std::string_view path, std::string& error) override {
    if (!content_) {
      error = "no content library is installed";
      return nullptr;
    }
    auto t = content_->LoadTemplate(path);
    if (!t) {
      error = t.error();
      return nullptr;
    }
    return *t;
  }
  void Error(const JsonNode&, std::string message, bool) override {
    // Keeps the first problem only; RunSet reports one message for each command.
    if (problem.empty()) problem = std::move(message);
  }
  std::string problem;

 private:
  Engine& engine_;
  ContentLibrary* content_;
};

// Is shown the fields of a component one by one and writes just the first whose name matches.
// RunSet reads `found` afterwards to tell an unknown name from a field that was reached.
class FieldSetter : public FieldVisitor {
 public:
  FieldSetter(std::string_view name, const JsonNode& value, FieldReadContext& ctx)
      : name_(name), value_(value), ctx_(ctx) {}
  void Field(const char* name, const FieldType& type, void* field) override {
    if (found || name_ != name) return;
    found = true;
    ReadField(type, field, value_, ctx_);
  }
  bool found = false;

 private:
  std::string_view name_;
  const JsonNode& value_;
  FieldReadContext& ctx_;
};
}  // namespace

void ScenarioPlayer::RunSet(const ScenarioCommand& c) {
  SceneObject* o = engine_.Find(c.path);
  if (!o) return Fail(c, fmt::format("there is no object \"{}\"", c.path));
  std::string error;
  Component* target = FindComponentByName(*o, c.component, c.path + "#" + c.component, error);
  if (!target) return Fail(c, error);
  JsonNode value;
  JsonSyntaxError syntax;
  // Values like 5, true and [1, 2] parse as JSON. A word like Open does not and is taken as a
  // string, so it needs no quotes in the script.
  if (!ParseJson(c.valueText, value, syntax)) value = JsonString(c.valueText);  // a bare word
  LiveFieldContext ctx(engine_, content_);
  FieldSetter setter(c.member, value, ctx);
  // A type without a field function leaves `found` false and is reported below as having no such
  // field.
  if (ComponentFieldsFn fields = TypeRegistry::FieldsOf(target->GetType())) fields(*target, setter);
  if (!setter.found) return Fail(c, fmt::format("{} has no field \"{}\"", target->GetType().name, c.member));
  if (!ctx.problem.empty()) Fail(c, ctx.problem);
  // The UI places rects only when told: a layout value written straight into the field is
  // placed as its setter would place it.
  if (target->GetType().IsA(RectTransform::StaticType()))
    static_cast<RectTransform*>(target)->ApplyLayoutTree();
}

// Each check remembers how far it has read, so a frame searches only the lines added since the
// last one. The loop advances `i` only past checks that stay, because erasing moves the next one
// into the same place.
void ScenarioPlayer::EndFrame() {
  const auto& history = Trace::History();
  for (size_t i = 0; i < checks_.size();) {
    Check& k = checks_[i];
    const ScenarioCommand& c = *k.command;
    if (k.scanned > history.size()) k.scanned = 0;  // the history was cleared
    bool found = false;
    for (; k.scanned < history.size() && !found; ++k.scanned) {
      std::string_view line = history[k.scanned];
      // The script's own lines name the text they look for; they never count.
      size_t f = line.find(" f=");
      size_t cat = f == std::string::npos ? std::string::npos : line.find(' ', f + 1);
      // In "x f=90 script at 2 expect door" the word after the frame field is "script", so the
      // line is skipped although it contains "door".
      if (cat != std::string::npos && line.compare(cat + 1, 7, "script ") == 0) continue;
      if (line.find(c.text) != std::string::npos) found = true;
    }
    if (found) {
      DW_TRACE("script", "passed: {}", c.source);
      checks_.erase(checks_.begin() + static_cast<long>(i));
    } else if (Time::unscaledTime + kTimeSlack >= k.deadline) {
      // The deadline is tested after the search, so a line traced in the last allowed frame still
      // passes.
      Fail(c.line, fmt::format("{}: no trace line with \"{}\"", c.source, c.text));
      checks_.erase(checks_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

// Turns the three kinds of leftovers into failures: open checks, a goal still running and commands
// not reached. All are cleared on the way, so finished() is true afterwards and a second call adds
// nothing.
void ScenarioPlayer::Finish() {
  for (const Check& k : checks_) {
    const ScenarioCommand& c = *k.command;
    Fail(c.line, fmt::format("{}: the run ended before a trace line with \"{}\"", c.source, c.text));
  }
  checks_.clear();
  if (goal_) {
    bot_.Release();
    Fail(*goal_, "the run ended before it was done");
    goal_ = nullptr;
  }
  for (; next_ < scenario_.commands.size(); ++next_) {
    const ScenarioCommand& c = scenario_.commands[next_];
    // A command never reached means the script did not play as written: a failure too.
    Fail(c, c.kind == ScenarioCommand::Kind::Expect ? "the run ended before this check"
                                                    : "the run ended before this command");
  }
  // Waiting releases are dropped and not run, as the player has reached its end.
  nextFrame_.clear();
}

}  // namespace dw
