/*
 * Builds a LocalServiceSettings from JSON text and lets the --ads option change it afterwards.
 * Loading reads the file and passes its text on to parsing, which starts from the struct's
 * defaults and leaves a field alone when its key is absent. Problems collect in one list while
 * reading goes on, so a single run can report several. If the list has entries at the end, the
 * half-filled settings are dropped and the joined messages are returned instead. The kFills table
 * serves the JSON values, the --ads words and AdFillName alike.
 */
#include "platform/services/service_settings.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "platform/data/content_file.h"
#include "platform/data/json.h"

namespace dw {
namespace {

// Reads services.json; the checks here are the ones particular to the services' settings, the
// rest (types, unknown fields) are the file's own.
class Reader {
 public:
  explicit Reader(const JsonFile& file) : f(file) {}

  /// Refuses fields other than `known` (a misspelt field would be silently ignored otherwise).
  bool Object(const JsonNode& j, std::initializer_list<std::string_view> known) const {
    if (!f.IsObject(j)) return false;
    // An unknown key does not stop the read: the result is still true, so mistakes in the known
    // fields are reported in the same run.
    f.CheckKeys(j, known);
    return true;
  }
  /// The member `key` of `j` when it is written as an object of the `known` fields.
  const JsonNode* Section(const JsonNode& j, std::string_view key,
                          std::initializer_list<std::string_view> known) const {
    const JsonNode* v = j.Find(key);
    return v && Object(*v, known) ? v : nullptr;
  }

  // Leaves `out` as it was when the key is absent or its value is refused, which is how the
  // defaults survive.
  void Seconds(const JsonNode& j, std::string_view key, double& out) const {
    const JsonNode* v = j.Find(key);
    if (!v) return;
    if (!v->isNumber() || v->number < 0.0) return f.Error(*v, "must be a number of seconds, 0 or more");
    out = v->number;
  }
  void Ecpm(const JsonNode& j, std::string_view key, EcpmRange& out) const {
    const JsonNode* v = j.Find(key);
    if (!v) return;
    const std::vector<JsonNode>& e = v->items;
    // The size test has to come before e[0] and e[1] are touched, since a shorter array would be
    // indexed past its end. Equal ends pass, so [5, 5] is a range of one value, while [25, 8]
    // fails at e[1] < e[0].
    if (v->type != JsonType::Array || e.size() != 2 || !e[0].isNumber() || !e[1].isNumber() ||
        e[0].number < 0.0 || e[1].number < e[0].number)
      return f.Error(*v, "must be [low, high] in dollars per thousand impressions, 0 <= low <= high");
    out = {e[0].number, e[1].number};
  }
  // Matches the text exactly, case included. Names passed over gather in `list`, so when no entry
  // has matched it holds the whole table for the message, as in "must be one of fill, nofill,
  // fail, showfail". A node that is not a string ends in the same message.
  template <class E, size_t N>
  void Enum(const JsonNode& j, std::string_view key, E& out,
            const std::pair<const char*, E> (&names)[N]) const {
    const JsonNode* v = j.Find(key);
    if (!v) return;
    std::string list;
    for (const auto& [name, value] : names) {
      if (v->type == JsonType::String && v->text == name) {
        out = value;
        return;
      }
      list += list.empty() ? name : fmt::format(", {}", name);
    }
    f.Error(*v, "must be one of " + list);
  }

  // Not owned: the JsonFile has to outlive the Reader.
  const JsonFile& f;
};

// These names are also the words --ads accepts, so renaming one changes the command line as well
// as the JSON.
constexpr std::pair<const char*, AdFill> kFills[] = {{"fill", AdFill::Fill},
                                                     {"nofill", AdFill::NoFill},
                                                     {"fail", AdFill::Fail},
                                                     {"showfail", AdFill::ShowFail}};
constexpr std::pair<const char*, FetchOutcome> kOutcomes[] = {
    {"success", FetchOutcome::Success},     {"throttled", FetchOutcome::Throttled},
    {"failure", FetchOutcome::Failure},     {"pending", FetchOutcome::Pending},
    {"cancelled", FetchOutcome::Cancelled}, {"faulted", FetchOutcome::Faulted}};
// Capitalised, unlike the two tables above, and matched by case: "available" is refused.
constexpr std::pair<const char*, DependencyStatus> kStatuses[] = {
    {"Available", DependencyStatus::Available},
    {"Disabled", DependencyStatus::Disabled},
    {"Invalid", DependencyStatus::Invalid},
    {"Missing", DependencyStatus::Missing},
    {"PermissionDenied", DependencyStatus::PermissionDenied},
    {"UpdateRequired", DependencyStatus::UpdateRequired},
    {"Updating", DependencyStatus::Updating},
    {"Other", DependencyStatus::Other}};

void ReadAds(const Reader& r, const JsonNode& j, AdNetworkSettings& s) {
  const JsonFile& f = r.f;
  if (!r.Object(j, {"fill", "initLatency", "loadLatency", "rewardedLength", "interstitialLength", "seed",
                    "networks", "placements", "ecpm"}))
    return;
  r.Enum(j, "fill", s.fill, kFills);
  r.Seconds(j, "initLatency", s.initLatency);
  r.Seconds(j, "loadLatency", s.loadLatency);
  r.Seconds(j, "rewardedLength", s.rewardedLength);
  r.Seconds(j, "interstitialLength", s.interstitialLength);
  f.ReadInteger(j, "seed", s.seed);
  if (const JsonNode* list = j.Find("networks")) {
    if (list->type != JsonType::Array || list->items.empty())
      return f.Error(*list, "must be a list of at least one network");
    // The file's list replaces the built-in networks instead of adding to them: a list with one
    // entry leaves one network, not three.
    s.networks.clear();
    for (const JsonNode& item : list->items) {
      if (!r.Object(item, {"name", "instances"})) continue;
      AdNetworkSource source;
      f.ReadString(item, "name", source.name, JsonNeed::Required);
      if (const JsonNode* inst = item.Find("instances")) {
        // The names are taken all or none: one entry that is empty or not a string refuses the
        // list and leaves the network without instances. An empty array passes and also gives
        // none.
        bool names = inst->type == JsonType::Array;
        for (const JsonNode& n : inst->items) names = names && n.type == JsonType::String && !n.text.empty();
        if (!names) f.Error(*inst, "must be a list of names");
        else
          for (const JsonNode& n : inst->items) source.instances.push_back(n.text);
      }
      s.networks.push_back(std::move(source));
    }
  }
  if (const JsonNode* list = j.Find("placements")) {
    if (list->type != JsonType::Array || list->items.empty())
      return f.Error(*list, "must be a list of at least one placement");
    // The order of the file is kept because the first placement is the default one.
    s.placements.clear();
    for (const JsonNode& item : list->items) {
      if (!r.Object(item, {"name", "rewardName", "rewardAmount"})) continue;
      AdPlacement p;
      f.ReadString(item, "name", p.name, JsonNeed::Required);
      f.ReadString(item, "rewardName", p.rewardName);
      f.ReadInteger(item, "rewardAmount", p.rewardAmount);
      s.placements.push_back(std::move(p));
    }
  }
  // A kind left out of this section keeps its own default range, so a file can change the banner
  // range alone.
  if (const JsonNode* e = r.Section(j, "ecpm", {"rewarded_video", "interstitial", "banner"})) {
    r.Ecpm(*e, "rewarded_video", s.rewardedEcpm);
    r.Ecpm(*e, "interstitial", s.interstitialEcpm);
    r.Ecpm(*e, "banner", s.bannerEcpm);
  }
}

}  // namespace

// Searches the table from value to name. The pointer refers to a string literal and stays valid
// for the whole run; a value outside the table, such as one cast from an integer, gives "?".
const char* AdFillName(AdFill fill) {
  for (const auto& [name, value] : kFills)
    if (value == fill) return name;
  return "?";
}

const char* FetchOutcomeName(FetchOutcome outcome) {
  for (const auto& [name, value] : kOutcomes)
    if (value == outcome) return name;
  return "?";
}

Result<LocalServiceSettings> ParseServiceSettings(std::string_view text, std::string_view origin) {
  std::vector<std::string> problems;
  JsonFile f(std::string(origin), text, problems);
  Reader r(f);
  // `ads.lateReward` and `offline` have no key in the lists below, so JSON cannot set them.
  LocalServiceSettings s;
  const JsonNode& root = f.root();
  if (f.ok() && r.Object(root, {"ads", "appOpenAds", "analytics", "remoteConfig", "attribution", "social"})) {
    if (const JsonNode* ads = root.Find("ads")) ReadAds(r, *ads, s.ads);
    if (const JsonNode* j = r.Section(root, "appOpenAds", {"fill", "loadLatency", "length", "ecpm"})) {
      r.Enum(*j, "fill", s.appOpenAds.fill, kFills);
      r.Seconds(*j, "loadLatency", s.appOpenAds.loadLatency);
      r.Seconds(*j, "length", s.appOpenAds.length);
      r.Ecpm(*j, "ecpm", s.appOpenAds.ecpm);
    }
    if (const JsonNode* j = r.Section(root, "analytics", {"dependencyStatus", "dependencyCheckLatency"})) {
      r.Enum(*j, "dependencyStatus", s.analytics.dependencyStatus, kStatuses);
      r.Seconds(*j, "dependencyCheckLatency", s.analytics.dependencyCheckLatency);
    }
    if (const JsonNode* j = r.Section(root, "remoteConfig", {"outcome", "fetchLatency", "throttleSeconds"})) {
      r.Enum(*j, "outcome", s.remoteConfig.outcome, kOutcomes);
      r.Seconds(*j, "fetchLatency", s.remoteConfig.fetchLatency);
      r.Seconds(*j, "throttleSeconds", s.remoteConfig.throttleSeconds);
    }
    if (const JsonNode* j = r.Section(root, "attribution", {"latency", "deferredDeeplink"})) {
      r.Seconds(*j, "latency", s.attribution.latency);
      // An explicit null means the same as leaving the key out: the optional stays unset. A string
      // sets it, even an empty one.
      if (const JsonNode* link = j->Find("deferredDeeplink"); link && link->type != JsonType::Null) {
        if (link->type != JsonType::String) f.Error(*link, "must be a link or null");
        else s.attribution.deferredDeeplink = link->text;
      }
    }
    if (const JsonNode* j = r.Section(root, "social", {"initLatency", "initSucceeds"})) {
      r.Seconds(*j, "initLatency", s.social.initLatency);
      f.ReadBool(*j, "initSucceeds", s.social.initSucceeds);
    }
  }
  if (!problems.empty()) {
    std::string message;
    for (const std::string& p : problems) message += (message.empty() ? "" : "\n") + p;
    return Error{message};
  }
  return s;
}

Result<LocalServiceSettings> LoadServiceSettings(const std::filesystem::path& file) {
  auto text = ReadContentFile(file);
  if (!text)
    return Error{FormatJsonProblem(file.string(), 1, 1, "$", "cannot read the file: " + text.error())};
  return ParseServiceSettings(*text, file.string());
}

Result<void> ApplyAdsOption(LocalServiceSettings& settings, std::string_view value) {
  // Words are applied to a copy, so "nofill,bogus" fails at its second word without the first
  // having reached `settings`.
  LocalServiceSettings changed = settings;
  auto bad = [&](std::string_view word, std::string_view why) {
    return Error{
        fmt::format("--ads {}: \"{}\" {}; give fill, nofill, fail, showfail, latency=SECONDS, "
                    "video=SECONDS or latereward[=SECONDS], separated by commas",
                    value, word, why)};
  };
  auto number = [](std::string_view text, double& out) {
    std::string copy(text);
    std::istringstream in(copy);
    // The classic locale makes "0.5" read the same whatever decimal sign the user's locale has.
    in.imbue(std::locale::classic());
    if (!(in >> out)) return false;
    in >> std::ws;
    // Reaching the end proves that nothing followed the number: "2x" stops at the x and is
    // refused, while trailing spaces are skipped and pass.
    return in.eof() && std::isfinite(out) && out >= 0.0;
  };
  size_t start = 0;
  if (value.empty()) return bad(value, "is empty");
  // The bound is <= so that a trailing comma is noticed. For "nofill," (7 characters) the comma at
  // 6 sets `start` to 7, and one more round finds an empty word. Without a further comma, `start`
  // becomes size + 1 and the loop ends.
  while (start <= value.size()) {
    size_t comma = value.find(',', start);
    if (comma == std::string_view::npos) comma = value.size();
    std::string_view word = value.substr(start, comma - start);
    start = comma + 1;
    if (word.empty()) return bad(word, "is an empty word");
    bool known = false;
    for (const auto& [name, fill] : kFills)
      if (word == name) {
        // One word sets both ad services. Later words win over earlier ones, so "fill,nofill" ends
        // as nofill.
        changed.ads.fill = fill;
        changed.appOpenAds.fill = fill;
        known = true;
      }
    if (known) continue;
    // The bare word is handled before the search for "=", which would otherwise refuse it for
    // having none.
    if (word == "latereward") {
      changed.ads.lateReward = kLateRewardDelay;
      continue;
    }
    size_t eq = word.find('=');
    // Without "=", `eq` is npos and `key` is the whole word; the test below then refuses it before
    // `eq + 1` is used.
    std::string_view key = word.substr(0, eq);
    if (eq == std::string_view::npos || (key != "latency" && key != "video" && key != "latereward"))
      return bad(word, "is not a setting");
    double seconds = 0.0;
    if (!number(word.substr(eq + 1), seconds)) return bad(word, "needs a number of seconds, 0 or more");
    if (key == "latency") {
      changed.ads.loadLatency = seconds;
      changed.appOpenAds.loadLatency = seconds;
    } else if (key == "latereward") {
      // An explicit 0 still sets the optional, which differs from leaving it unset.
      changed.ads.lateReward = seconds;
    } else {
      // Only "video" is left here. It changes rewarded videos; interstitials and app-open ads keep
      // their lengths.
      changed.ads.rewardedLength = seconds;
    }
  }
  settings = std::move(changed);
  return {};
}

}  // namespace dw
