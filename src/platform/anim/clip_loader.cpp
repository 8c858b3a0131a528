/*
 * Turns the JSON of an animation clip into an AnimClip, whether it has a file to itself or sits
 * inside a controller. ReadAnimClip reads the tracks and events, then works out the length, looks
 * for clashing tracks and sorts the events. The helpers report problems through the JsonFile and
 * go on where they can, so one pass gathers many messages. A track or event with a problem is left
 * out, and the caller must look at the problem list, as ParseAnimClip does, to know whether the
 * clip is complete.
 */
#include "platform/anim/clip_loader.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/anim/anim_color_properties.h"

namespace dw {

namespace {

// Packs a key's value into a Vec4 whatever the property: a flag goes into x as 0 or 1, a vector
// into x, y and z. out is written only on success.
bool ReadKeyValue(const JsonFile& f, const JsonNode& v, AnimTrackProperty property, Vec4& out) {
  if (property == AnimTrackProperty::Active) {
    bool on = false;
    if (!f.AsBool(v, on)) return false;
    out = Vec4(on ? 1.0f : 0.0f, 0, 0, 0);
    return true;
  }
  bool color = property == AnimTrackProperty::Color;
  size_t n = v.type == JsonType::Array ? v.items.size() : 0;
  bool sizeOk = color ? (n == 3 || n == 4) : n == 3;
  bool numbers = std::all_of(v.items.begin(), v.items.end(), [](const JsonNode& e) { return e.isNumber(); });
  if (!sizeOk || !numbers) {
    f.Error(v, color ? "expected [r, g, b] or [r, g, b, a]" : "expected [x, y, z]");
    return false;
  }
  // The fourth component starts at 1, so the colour [1, 0, 0] becomes (1, 0, 0, 1), opaque. A
  // position carries the 1 as well.
  float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (size_t i = 0; i < n; ++i)
    if (!f.AsNumber(v.items[i], c[i])) return false;
  out = Vec4(c[0], c[1], c[2], c[3]);
  return true;
}

bool ReadProperty(const JsonFile& f, const JsonNode& at, const std::string& text, AnimTrack& track) {
  static const std::pair<std::string_view, AnimTrackProperty> kBuiltIn[] = {
      {"position", AnimTrackProperty::Position},
      {"rotation", AnimTrackProperty::Rotation},
      {"scale", AnimTrackProperty::Scale},
      {"active", AnimTrackProperty::Active},
  };
  // Built-in names are tried first, so a registered colour with one of these names could not be
  // reached.
  for (const auto& [name, property] : kBuiltIn) {
    if (text == name) {
      track.property = property;
      return true;
    }
  }
  if (const AnimColorProperty* c = AnimColorProperties::Find(text)) {
    track.property = AnimTrackProperty::Color;
    track.color = c;
    return true;
  }
  f.Error(at, fmt::format("unknown property \"{}\" (position, rotation, scale, active, or a "
                          "registered colour such as \"Component.color\")",
                          text));
  return false;
}

// Reads one track; true when it was added to the clip.
bool ReadTrack(const JsonFile& f, const JsonNode& v, AnimClip& clip) {
  if (!f.IsObject(v)) return false;
  f.CheckKeys(v, {"path", "property", "interpolation", "keys"});
  AnimTrack track;
  // ok records a failure without stopping, so later fields are still checked; the track is added
  // only if it holds to the end.
  bool ok = true;
  if (const JsonNode* path = f.Member(v, "path")) {
    if (!f.AsString(*path, track.path)) {
      ok = false;
    } else if (!track.path.empty() && (track.path.front() == '/' || track.path.back() == '/')) {
      f.Error(*path, "a path names children like \"Arm/Hand\", without leading or trailing '/'");
      ok = false;
    }
  }
  std::string property;
  if (!f.ReadString(v, "property", property, JsonNeed::Required) ||
      !ReadProperty(f, *v.Find("property"), property, track))
    ok = false;
  std::string interpolation;
  if (f.ReadString(v, "interpolation", interpolation)) {
    if (interpolation == "linear") {
      track.interpolation = AnimInterpolation::Linear;
    } else if (interpolation == "stepped") {
      track.interpolation = AnimInterpolation::Stepped;
    } else {
      f.Error(*v.Find("interpolation"),
              fmt::format("expected \"linear\" or \"stepped\", found \"{}\"", interpolation));
      ok = false;
    }
  }
  // A flag has no values between off and on, so this overrides even an explicit "linear".
  if (track.property == AnimTrackProperty::Active) track.interpolation = AnimInterpolation::Stepped;
  const JsonNode* keys = v.Find("keys");
  // An empty list is refused because ReadAnimClip calls keys.back() on the tracks it gets.
  if (!keys || keys->type != JsonType::Array || keys->items.empty()) {
    const char* why = "expected an array of at least one key";
    if (keys) f.Error(*keys, why);
    else f.ErrorAt(v, "keys", why);
    return false;
  }
  for (const JsonNode& k : keys->items) {
    if (!f.IsObject(k)) {
      ok = false;
      continue;
    }
    f.CheckKeys(k, {"time", "value"});
    AnimKey key;
    if (!f.ReadNumber(k, "time", key.time, JsonNeed::Required)) {
      ok = false;
      continue;
    }
    // Equal times pass: 0, 0.5, 0.5, 1 is accepted, while 0, 0.5, 0.4 is refused at the third key.
    if (key.time < 0.0f) {
      f.Error(*k.Find("time"), "must be 0 or more");
      ok = false;
    } else if (!track.keys.empty() && key.time < track.keys.back().time) {
      f.Error(*k.Find("time"), "keys must be in time order");
      ok = false;
    }
    const JsonNode* value = f.Member(k, "value", JsonNeed::Required);
    if (!value) {
      ok = false;
      continue;
    }
    // After a failure values are no longer read, since track.property may still be the default and
    // give a misleading message. The key is stored regardless, so the next key's time has
    // something to be compared with.
    if (ok && !ReadKeyValue(f, *value, track.property, key.value)) ok = false;
    track.keys.push_back(key);
  }
  if (ok) clip.tracks.push_back(std::move(track));
  return ok;
}

// Appends the event only when nothing in it failed; ReadAnimClip sees this from the growth of
// clip.events.
void ReadEvent(const JsonFile& f, const JsonNode& v, AnimClip& clip) {
  if (!f.IsObject(v)) return;
  f.CheckKeys(v, {"time", "operation", "argument"});
  AnimEvent e;
  bool ok = true;
  if (!f.ReadNumber(v, "time", e.time, JsonNeed::Required)) {
    ok = false;
  } else if (e.time < 0.0f) {
    f.Error(*v.Find("time"), "must be 0 or more");
    ok = false;
  }
  if (!f.ReadString(v, "operation", e.operation, JsonNeed::Required)) ok = false;
  if (const JsonNode* arg = v.Find("argument")) {
    switch (arg->type) {
      // Null is accepted and leaves the argument as AnimEvent sets it up, the same as leaving the
      // member out.
      case JsonType::Null: break;
      case JsonType::Bool: e.argument = arg->boolean; break;
      case JsonType::Int: {
        int whole = 0;
        if (f.AsInteger(*arg, whole)) e.argument = whole;
        else ok = false;
        break;
      }
      case JsonType::Float: {
        float number = 0.0f;
        if (f.AsNumber(*arg, number)) e.argument = number;
        else ok = false;
        break;
      }
      case JsonType::String: e.argument = arg->text; break;
      default:
        f.Error(*arg, fmt::format("expected a bool, number or string, found {}", JsonTypeName(arg->type)));
        ok = false;
    }
  }
  if (ok) clip.events.push_back(std::move(e));
}

}  // namespace

std::shared_ptr<AnimClip> ReadAnimClip(const JsonFile& f, const JsonNode& v, std::string name) {
  auto clip = std::make_shared<AnimClip>();
  clip->name = std::move(name);
  if (!f.IsObject(v)) return clip;
  f.CheckKeys(v, {"length", "tracks", "events"});
  const JsonNode* tracks = v.Find("tracks");
  // Which item of "tracks" each track read came from, for messages about pairs of tracks.
  std::vector<size_t> trackItems;
  if (tracks && f.IsArray(*tracks)) {
    for (size_t i = 0; i < tracks->items.size(); ++i)
      if (ReadTrack(f, tracks->items[i], *clip)) trackItems.push_back(i);
  }
  // latest is the largest time of a key or event. With a last key at 1.5 and an event at 2, the
  // length is 2 unless the file gives one, and a given 1.8 is refused.
  float latest = 0.0f;
  if (const JsonNode* events = v.Find("events"); events && f.IsArray(*events)) {
    for (const JsonNode& e : events->items) {
      size_t before = clip->events.size();
      ReadEvent(f, e, *clip);
      if (clip->events.size() > before) latest = std::max(latest, clip->events.back().time);
    }
  }
  // back() is the latest key because ReadTrack refused tracks with no keys or with keys out of
  // order.
  for (const AnimTrack& t : clip->tracks) latest = std::max(latest, t.keys.back().time);
  clip->length = latest;
  if (f.ReadNumber(v, "length", clip->length)) {
    if (clip->length < 0.0f) {
      f.Error(*v.Find("length"), "must be 0 or more");
    } else if (clip->length < latest) {
      f.Error(*v.Find("length"),
              fmt::format("{} s is shorter than the last key or event ({} s)", clip->length, latest));
    }
  }
  // Two tracks on one property would fight; say so instead of letting the last one win.
  for (size_t i = 0; i < clip->tracks.size(); ++i) {
    // Comparing with earlier tracks reports a clash once per pair. color takes part because two
    // different colours share the property Color.
    for (size_t j = 0; j < i; ++j) {
      const AnimTrack& a = clip->tracks[i];
      const AnimTrack& b = clip->tracks[j];
      if (a.path == b.path && a.property == b.property && a.color == b.color)
        f.Error(tracks->items[trackItems[i]],
                fmt::format("track {} already drives this property of {}", trackItems[j],
                            a.path.empty() ? std::string("the animator's object") : "\"" + a.path + "\""));
    }
  }
  // Events may be written in any order; the stable sort keeps file order for those at the same
  // time.
  std::stable_sort(clip->events.begin(), clip->events.end(),
                   [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
  return clip;
}

Result<std::shared_ptr<AnimClip>> ParseAnimClip(std::string_view text, std::string_view fileName,
                                                std::string name) {
  std::vector<std::string> problems;
  JsonFile file(std::string(fileName), text, problems);
  std::shared_ptr<AnimClip> clip;
  if (file.ok()) clip = ReadAnimClip(file, file.root(), std::move(name));
  // One problem anywhere refuses the clip, even though ReadAnimClip still returned an object.
  if (!problems.empty()) {
    std::string message;
    for (const std::string& p : problems) message += (message.empty() ? "" : "\n") + p;
    return Error{message};
  }
  return clip;
}

}  // namespace dw
