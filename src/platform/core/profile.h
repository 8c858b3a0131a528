#pragma once
// Scope timers for the main thread: DW_PROFILE_SCOPE("Physics") times the rest of the enclosing
// block under that name. While profiling is off a scope costs one check of a flag; while it is
// on, times go into a fixed table of named scopes (no allocation once every name has a slot),
// and the engine closes each frame's figures at its end.

#include <array>
#include <chrono>
#include <string>
#include <string_view>

namespace dw {

class Profiler {
 public:
  static constexpr int kMaxScopes = 256;
  static constexpr size_t kMaxNameLength = 47;

  /// The figures of one named scope.
  struct Scope {
    std::array<char, kMaxNameLength + 1> name{};
    double frameMs = 0.0;      ///< time in the frame that is running
    double lastFrameMs = 0.0;  ///< time in the last closed frame
    double totalMs = 0.0;      ///< time over every closed frame since Reset
    long long calls = 0;       ///< scopes entered since Reset
  };

  /// True while scopes are timed.
  static bool enabled() { return enabled_; }
  /// Starts or stops timing; the figures so far are kept.
  static void SetEnabled(bool on) { enabled_ = on; }
  /// The slot of `name` (cut to kMaxNameLength), made on first use; -1 when the table is full.
  static int Slot(std::string_view name);
  /// Adds `ms` to the running frame of a slot (ignored for -1).
  static void Add(int slot, double ms);
  /// Closes the running frame: its times become the last frame's and count towards the means.
  static void EndFrame();
  /// Clears every figure and the frame count; names keep their slots.
  static void Reset();

  /// Frames closed since Reset.
  static long long frames();
  /// Slots in use; slots run from 0 to scopeCount() - 1.
  static int scopeCount();
  /// The figures of a slot in use.
  static const Scope& scope(int slot);
  /// Mean milliseconds per closed frame of the scope called `name`; 0 when it has no figures.
  static double MeanMs(std::string_view name);
  /// Means below this many ms per frame are left out of the report.
  static constexpr double kReportedMs = 0.002;
  /// One line per scope timed for at least kReportedMs a frame, slowest first: name and mean
  /// ms per frame.
  static std::string Report();

 private:
  static inline bool enabled_ = false;
};

/// A scope name that finds its slot once, the first time it is timed.
class ProfileName {
 public:
  explicit ProfileName(std::string name) : name_(std::move(name)) {}
  /// The slot of the name (made now if it has none yet); -1 when the table is full.
  int slot() {
    if (slot_ == kUnresolved) slot_ = Profiler::Slot(name_);
    return slot_;
  }
  /// The name as given.
  const std::string& name() const { return name_; }

 private:
  static constexpr int kUnresolved = -2;
  std::string name_;
  int slot_ = kUnresolved;
};

/// Times its own lifetime under a name while profiling is on; does nothing when it is off.
class ProfileScope {
 public:
  explicit ProfileScope(ProfileName& name) {
    if (!Profiler::enabled()) return;
    slot_ = name.slot();
    start_ = std::chrono::steady_clock::now();
  }
  ~ProfileScope() {
    if (slot_ < 0) return;
    Profiler::Add(
        slot_, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count());
  }
  ProfileScope(const ProfileScope&) = delete;
  ProfileScope& operator=(const ProfileScope&) = delete;

 private:
  int slot_ = -1;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace dw

#define DW_PROFILE_JOIN2(a, b) a##b
#define DW_PROFILE_JOIN(a, b) DW_PROFILE_JOIN2(a, b)
/// Times the rest of the enclosing block under `name` (a string literal) while profiling is on.
#define DW_PROFILE_SCOPE(name)                                             \
  static ::dw::ProfileName DW_PROFILE_JOIN(dwProfileName, __LINE__){name}; \
  ::dw::ProfileScope DW_PROFILE_JOIN(dwProfileScope, __LINE__) { DW_PROFILE_JOIN(dwProfileName, __LINE__) }
