#include "platform/services/service_settings.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "platform/services/internal/json_text.h"

namespace dw {
namespace {

using nlohmann::json;

// Reads the fields of one JSON object into settings, collecting the first problem.
class Reader {
 public:
  Reader(std::string origin) : origin_(std::move(origin)) {}

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  void Fail(const std::string& path, const std::string& message) {
    if (!error_.empty()) return;
    error_ = path.empty() ? fmt::format("{}: {}", origin_, message)
                          : fmt::format("{}: {}: {}", origin_, path, message);
  }

  /// Refuses fields other than `known` (a misspelt field would be silently ignored otherwise).
  bool Object(const json& j, const std::string& path, std::initializer_list<const char*> known) {
    if (!j.is_object()) {
      Fail(path, "must be an object");
      return false;
    }
    for (const auto& [key, value] : j.items()) {
      bool found = false;
      for (const char* k : known) found = found || key == k;
      if (!found) Fail(Join(path, key), "unknown field");
    }
    return ok();
  }

  void Seconds(const json& j, const std::string& path, const char* key, double& out) {
    if (!j.contains(key)) return;
    const json& v = j[key];
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0.0)
      return Fail(Join(path, key), "must be a number of seconds, 0 or more");
    out = v.get<double>();
  }
  void Bool(const json& j, const std::string& path, const char* key, bool& out) {
    if (!j.contains(key)) return;
    if (!j[key].is_boolean()) return Fail(Join(path, key), "must be true or false");
    out = j[key].get<bool>();
  }
  void String(const json& j, const std::string& path, const char* key, std::string& out) {
    if (!j.contains(key)) return;
    if (!j[key].is_string()) return Fail(Join(path, key), "must be a string");
    out = j[key].get<std::string>();
  }
  void Ecpm(const json& j, const std::string& path, EcpmRange& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number() ||
        j[0].get<double>() < 0.0 || j[1].get<double>() < j[0].get<double>())
      return Fail(path, "must be [low, high] in dollars per thousand impressions, 0 <= low <= high");
    out = {j[0].get<double>(), j[1].get<double>()};
  }
  template <class E, size_t N>
  void Enum(const json& j, const std::string& path, const char* key, E& out,
            const std::pair<const char*, E> (&names)[N]) {
    if (!j.contains(key)) return;
    const json& v = j[key];
    std::string list;
    for (const auto& [name, value] : names) {
      if (v.is_string() && v.get<std::string>() == name) {
        out = value;
        return;
      }
      list += list.empty() ? name : fmt::format(", {}", name);
    }
    Fail(Join(path, key), "must be one of " + list);
  }

  static std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
  }

 private:
  std::string origin_;
  std::string error_;
};

constexpr std::pair<const char*, AdFill> kFills[] = {
    {"fill", AdFill::Fill}, {"nofill", AdFill::NoFill}, {"fail", AdFill::Fail}, {"showfail", AdFill::ShowFail}};
constexpr std::pair<const char*, FetchOutcome> kOutcomes[] = {
    {"success", FetchOutcome::Success},   {"throttled", FetchOutcome::Throttled},
    {"failure", FetchOutcome::Failure},   {"pending", FetchOutcome::Pending},
    {"cancelled", FetchOutcome::Cancelled}, {"faulted", FetchOutcome::Faulted}};
constexpr std::pair<const char*, DependencyStatus> kStatuses[] = {
    {"Available", DependencyStatus::Available},
    {"Disabled", DependencyStatus::Disabled},
    {"Invalid", DependencyStatus::Invalid},
    {"Missing", DependencyStatus::Missing},
    {"PermissionDenied", DependencyStatus::PermissionDenied},
    {"UpdateRequired", DependencyStatus::UpdateRequired},
    {"Updating", DependencyStatus::Updating},
    {"Other", DependencyStatus::Other}};

void ReadAds(Reader& r, const json& j, AdNetworkSettings& s) {
  if (!r.Object(j, "ads", {"fill", "initLatency", "loadLatency", "rewardedLength", "interstitialLength",
                           "seed", "networks", "placements", "ecpm"}))
    return;
  r.Enum(j, "ads", "fill", s.fill, kFills);
  r.Seconds(j, "ads", "initLatency", s.initLatency);
  r.Seconds(j, "ads", "loadLatency", s.loadLatency);
  r.Seconds(j, "ads", "rewardedLength", s.rewardedLength);
  r.Seconds(j, "ads", "interstitialLength", s.interstitialLength);
  if (j.contains("seed")) {
    if (!j["seed"].is_number_unsigned()) r.Fail("ads.seed", "must be a whole number, 0 or more");
    else s.seed = j["seed"].get<uint64_t>();
  }
  if (j.contains("networks")) {
    const json& list = j["networks"];
    if (!list.is_array() || list.empty()) return r.Fail("ads.networks", "must be a list of at least one network");
    s.networks.clear();
    for (size_t i = 0; i < list.size(); ++i) {
      std::string path = fmt::format("ads.networks[{}]", i);
      if (!r.Object(list[i], path, {"name", "instances"})) return;
      AdNetworkSource source;
      r.String(list[i], path, "name", source.name);
      if (source.name.empty()) return r.Fail(path + ".name", "must be a name");
      if (list[i].contains("instances")) {
        const json& inst = list[i]["instances"];
        if (!inst.is_array()) return r.Fail(path + ".instances", "must be a list of names");
        for (const json& n : inst) {
          if (!n.is_string() || n.get<std::string>().empty()) return r.Fail(path + ".instances", "must be a list of names");
          source.instances.push_back(n.get<std::string>());
        }
      }
      s.networks.push_back(std::move(source));
    }
  }
  if (j.contains("placements")) {
    const json& list = j["placements"];
    if (!list.is_array() || list.empty()) return r.Fail("ads.placements", "must be a list of at least one placement");
    s.placements.clear();
    for (size_t i = 0; i < list.size(); ++i) {
      std::string path = fmt::format("ads.placements[{}]", i);
      if (!r.Object(list[i], path, {"name", "rewardName", "rewardAmount"})) return;
      AdPlacement p;
      r.String(list[i], path, "name", p.name);
      r.String(list[i], path, "rewardName", p.rewardName);
      if (p.name.empty()) return r.Fail(path + ".name", "must be a name");
      if (list[i].contains("rewardAmount")) {
        if (!list[i]["rewardAmount"].is_number_integer()) return r.Fail(path + ".rewardAmount", "must be a whole number");
        p.rewardAmount = list[i]["rewardAmount"].get<int>();
      }
      s.placements.push_back(std::move(p));
    }
  }
  if (j.contains("ecpm")) {
    const json& e = j["ecpm"];
    if (!r.Object(e, "ads.ecpm", {"rewarded_video", "interstitial", "banner"})) return;
    if (e.contains("rewarded_video")) r.Ecpm(e["rewarded_video"], "ads.ecpm.rewarded_video", s.rewardedEcpm);
    if (e.contains("interstitial")) r.Ecpm(e["interstitial"], "ads.ecpm.interstitial", s.interstitialEcpm);
    if (e.contains("banner")) r.Ecpm(e["banner"], "ads.ecpm.banner", s.bannerEcpm);
  }
}

}  // namespace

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
  auto parsed = ParseJsonText(text, origin);
  if (!parsed) return Error{parsed.error()};
  const json& root = *parsed;
  Reader r{std::string(origin)};
  LocalServiceSettings s;
  if (!r.Object(root, "", {"ads", "appOpenAds", "analytics", "remoteConfig", "attribution", "social"}))
    return Error{r.error().empty() ? fmt::format("{}: must be an object", origin) : r.error()};
  if (root.contains("ads")) ReadAds(r, root["ads"], s.ads);
  if (root.contains("appOpenAds") &&
      r.Object(root["appOpenAds"], "appOpenAds", {"fill", "loadLatency", "length", "ecpm"})) {
    const json& j = root["appOpenAds"];
    r.Enum(j, "appOpenAds", "fill", s.appOpenAds.fill, kFills);
    r.Seconds(j, "appOpenAds", "loadLatency", s.appOpenAds.loadLatency);
    r.Seconds(j, "appOpenAds", "length", s.appOpenAds.length);
    if (j.contains("ecpm")) r.Ecpm(j["ecpm"], "appOpenAds.ecpm", s.appOpenAds.ecpm);
  }
  if (root.contains("analytics") &&
      r.Object(root["analytics"], "analytics", {"dependencyStatus", "dependencyCheckLatency"})) {
    r.Enum(root["analytics"], "analytics", "dependencyStatus", s.analytics.dependencyStatus, kStatuses);
    r.Seconds(root["analytics"], "analytics", "dependencyCheckLatency", s.analytics.dependencyCheckLatency);
  }
  if (root.contains("remoteConfig") &&
      r.Object(root["remoteConfig"], "remoteConfig", {"outcome", "fetchLatency", "throttleSeconds"})) {
    r.Enum(root["remoteConfig"], "remoteConfig", "outcome", s.remoteConfig.outcome, kOutcomes);
    r.Seconds(root["remoteConfig"], "remoteConfig", "fetchLatency", s.remoteConfig.fetchLatency);
    r.Seconds(root["remoteConfig"], "remoteConfig", "throttleSeconds", s.remoteConfig.throttleSeconds);
  }
  if (root.contains("attribution") &&
      r.Object(root["attribution"], "attribution", {"latency", "deferredDeeplink"})) {
    const json& j = root["attribution"];
    r.Seconds(j, "attribution", "latency", s.attribution.latency);
    if (j.contains("deferredDeeplink") && !j["deferredDeeplink"].is_null()) {
      if (!j["deferredDeeplink"].is_string()) r.Fail("attribution.deferredDeeplink", "must be a link or null");
      else s.attribution.deferredDeeplink = j["deferredDeeplink"].get<std::string>();
    }
  }
  if (root.contains("social") && r.Object(root["social"], "social", {"initLatency", "initSucceeds"})) {
    r.Seconds(root["social"], "social", "initLatency", s.social.initLatency);
    r.Bool(root["social"], "social", "initSucceeds", s.social.initSucceeds);
  }
  if (!r.ok()) return Error{r.error()};
  return s;
}

Result<LocalServiceSettings> LoadServiceSettings(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Error{fmt::format("{}: cannot be read", file.string())};
  std::stringstream text;
  text << in.rdbuf();
  return ParseServiceSettings(text.str(), file.string());
}

Result<void> ApplyAdsOption(LocalServiceSettings& settings, std::string_view value) {
  LocalServiceSettings changed = settings;
  auto bad = [&](std::string_view word, std::string_view why) {
    return Error{fmt::format("--ads {}: \"{}\" {}; give fill, nofill, fail, showfail, latency=SECONDS "
                             "or video=SECONDS, separated by commas",
                             value, word, why)};
  };
  auto number = [](std::string_view text, double& out) {
    std::string copy(text);
    std::istringstream in(copy);
    in.imbue(std::locale::classic());
    if (!(in >> out)) return false;
    in >> std::ws;
    return in.eof() && std::isfinite(out) && out >= 0.0;
  };
  size_t start = 0;
  if (value.empty()) return bad(value, "is empty");
  while (start <= value.size()) {
    size_t comma = value.find(',', start);
    if (comma == std::string_view::npos) comma = value.size();
    std::string_view word = value.substr(start, comma - start);
    start = comma + 1;
    if (word.empty()) return bad(word, "is an empty word");
    bool known = false;
    for (const auto& [name, fill] : kFills)
      if (word == name) {
        changed.ads.fill = fill;
        changed.appOpenAds.fill = fill;
        known = true;
      }
    if (known) continue;
    size_t eq = word.find('=');
    std::string_view key = word.substr(0, eq);
    if (eq == std::string_view::npos || (key != "latency" && key != "video"))
      return bad(word, "is not a setting");
    double seconds = 0.0;
    if (!number(word.substr(eq + 1), seconds)) return bad(word, "needs a number of seconds, 0 or more");
    if (key == "latency") {
      changed.ads.loadLatency = seconds;
      changed.appOpenAds.loadLatency = seconds;
    } else {
      changed.ads.rewardedLength = seconds;
    }
  }
  settings = std::move(changed);
  return {};
}

}  // namespace dw
