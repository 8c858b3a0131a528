#include "platform/audio/audio_clip_library.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "platform/audio/synth.h"

namespace dw {

namespace {

using nlohmann::json;

std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& Clips() {
  static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
  return clips;
}

// Reads the members of one JSON object into typed values, collecting every problem.
class ObjectReader {
 public:
  ObjectReader(const json& object, std::string where, std::vector<std::string>& errors)
      : object_(object), where_(std::move(where)), errors_(errors) {}

  void Float(const char* key, float& out) {
    if (const json* v = Take(key)) {
      if (v->is_number()) out = v->get<float>();
      else Fail(key, "must be a number");
    }
  }
  void Seed(const char* key, uint32_t& out) {
    if (const json* v = Take(key)) {
      if (v->is_number_unsigned() && v->get<uint64_t>() <= 0xffffffffull) out = v->get<uint32_t>();
      else Fail(key, "must be a whole number 0..4294967295");
    }
  }
  void Wave(const char* key, SynthWave& out) {
    static const std::pair<const char*, SynthWave> kWaves[] = {{"sine", SynthWave::Sine},
                                                               {"square", SynthWave::Square},
                                                               {"saw", SynthWave::Saw},
                                                               {"triangle", SynthWave::Triangle},
                                                               {"noise", SynthWave::Noise}};
    if (const json* v = Take(key)) {
      if (v->is_string())
        for (const auto& [name, wave] : kWaves)
          if (*v == name) {
            out = wave;
            return;
          }
      Fail(key, "must be one of sine, square, saw, triangle, noise");
    }
  }
  void Notes(const char* key, std::vector<std::optional<float>>& out) {
    if (const json* v = Take(key)) {
      if (!v->is_array()) return Fail(key, "must be a list of semitones (null for a rest)");
      for (const json& n : *v) {
        if (n.is_null()) out.emplace_back();
        else if (n.is_number()) out.emplace_back(n.get<float>());
        else return Fail(key, "must be a list of semitones (null for a rest)");
      }
    }
  }
  /// The member `key` when present (and marks it as known).
  const json* Take(const char* key) {
    known_.insert(key);
    auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
  }
  void Fail(std::string_view key, std::string_view what) {
    errors_.push_back(fmt::format("{}{}: {}", where_, key, what));
  }
  /// Reports members that no reader asked for (a misspelt key would otherwise be ignored).
  void RejectUnknown() {
    for (auto it = object_.begin(); it != object_.end(); ++it)
      if (!known_.count(it.key())) Fail(it.key(), "unknown key");
  }
  const std::string& where() const { return where_; }

 private:
  const json& object_;
  std::string where_;
  std::vector<std::string>& errors_;
  std::set<std::string, std::less<>> known_;
};

void ReadLayer(const json& j, const std::string& where, std::vector<std::string>& errors, SynthLayer& l) {
  if (!j.is_object()) {
    errors.push_back(where + "must be an object");
    return;
  }
  ObjectReader r(j, where, errors);
  r.Wave("wave", l.wave);
  r.Float("frequency", l.frequency);
  r.Float("sweepTo", l.sweepTo);
  r.Float("duty", l.duty);
  r.Float("gain", l.gain);
  r.Float("pan", l.pan);
  r.Float("start", l.start);
  r.Float("length", l.length);
  r.Notes("notes", l.notes);
  r.Float("noteLength", l.noteLength);
  if (const json* env = r.Take("envelope")) {
    if (!env->is_object()) {
      r.Fail("envelope", "must be an object");
    } else {
      ObjectReader e(*env, where + "envelope.", errors);
      e.Float("attack", l.envelope.attack);
      e.Float("decay", l.envelope.decay);
      e.Float("sustain", l.envelope.sustain);
      e.Float("release", l.envelope.release);
      e.RejectUnknown();
    }
  }
  r.Float("vibratoRate", l.vibratoRate);
  r.Float("vibratoDepth", l.vibratoDepth);
  r.Float("tremoloRate", l.tremoloRate);
  r.Float("tremoloDepth", l.tremoloDepth);
  r.Float("lowpass", l.lowpass);
  r.Float("lowpassTo", l.lowpassTo);
  r.Float("highpass", l.highpass);
  r.Float("resonance", l.resonance);
  r.Seed("seed", l.seed);
  r.RejectUnknown();
}

// One checked entry of a manifest, ready to be decoded or rendered.
struct Entry {
  std::string name;
  std::string file;  // empty for a synthesized clip
  SynthClip synth;
};

}  // namespace

void AudioClipLibrary::Add(std::shared_ptr<const AudioClip> clip) {
  if (!clip) return;
  std::string name = clip->name();
  Clips()[std::move(name)] = std::move(clip);
}

AudioClipRef AudioClipLibrary::Find(std::string_view name) {
  auto it = Clips().find(name);
  return it == Clips().end() ? AudioClipRef{} : AudioClipRef{it->second};
}

std::vector<std::string> AudioClipLibrary::Names() {
  std::vector<std::string> names;
  for (const auto& [name, clip] : Clips()) names.push_back(name);
  return names;
}

size_t AudioClipLibrary::size() { return Clips().size(); }

void AudioClipLibrary::Clear() { Clips().clear(); }

Result<int> AudioClipLibrary::LoadManifest(const std::string& path) {
  std::ifstream in(path);
  if (!in) return Error{path + ": cannot open the audio manifest"};
  std::stringstream text;
  text << in.rdbuf();
  json root;
  try {
    root = json::parse(text.str(), nullptr, true, true);
  } catch (const json::parse_error& e) {
    return Error{path + ": " + e.what()};
  }
  if (!root.is_object() || !root.contains("clips") || !root["clips"].is_array())
    return Error{path + ": expected an object with a \"clips\" list"};

  std::vector<std::string> errors;
  std::vector<Entry> entries;
  std::set<std::string, std::less<>> seen;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  const json& list = root["clips"];
  for (size_t i = 0; i < list.size(); ++i) {
    const json& item = list[i];
    std::string where = fmt::format("{}: clips[{}] ", path, i);
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string() ||
        item["name"].get<std::string>().empty()) {
      errors.push_back(where + "needs a \"name\"");
      continue;
    }
    Entry entry;
    entry.name = item["name"].get<std::string>();
    where += fmt::format("\"{}\": ", entry.name);
    if (!seen.insert(entry.name).second) errors.push_back(where + "the name is used twice");
    ObjectReader r(item, where, errors);
    r.Take("name");
    r.Take("text");
    if (const json* file = r.Take("file")) {
      if (!file->is_string() || file->get<std::string>().empty()) {
        r.Fail("file", "must be a file name");
      } else {
        entry.file = (folder / file->get<std::string>()).string();
        for (const char* synthKey : {"duration", "gain", "layers"})
          if (item.contains(synthKey)) r.Fail(synthKey, "a file clip takes no synthesizer settings");
      }
    } else {
      size_t before = errors.size();
      r.Float("duration", entry.synth.duration);
      r.Float("gain", entry.synth.gain);
      if (const json* layers = r.Take("layers"); layers && layers->is_array()) {
        for (size_t k = 0; k < layers->size(); ++k)
          ReadLayer((*layers)[k], where + fmt::format("layers[{}].", k), errors,
                    entry.synth.layers.emplace_back());
      } else {
        r.Fail("layers", "a synthesized clip needs a list of layers (or give a \"file\")");
      }
      if (errors.size() == before) {
        std::string why = ValidateSynthClip(entry.synth);
        if (!why.empty()) errors.push_back(where + why);
      }
    }
    r.RejectUnknown();
    entries.push_back(std::move(entry));
  }

  std::vector<std::shared_ptr<const AudioClip>> clips(entries.size());
  if (errors.empty()) {
    // Rendering and decoding are independent per clip and take most of the start-up time, so
    // they share the machine's cores; results keep the manifest's order.
    std::vector<std::string> failures(entries.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
      for (size_t i; (i = next.fetch_add(1)) < entries.size();) {
        Entry& e = entries[i];
        if (e.file.empty()) {
          clips[i] = RenderSynthClip(e.name, e.synth);
        } else if (auto loaded = LoadAudioClipFile(e.name, e.file)) {
          clips[i] = std::move(*loaded);
        } else {
          failures[i] = fmt::format("{}: \"{}\": {}", path, e.name, loaded.error());
        }
      }
    };
    size_t workers = std::min<size_t>(entries.size(), std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    std::vector<std::thread> threads;
    for (size_t t = 1; t < workers; ++t) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();
    for (auto& f : failures)
      if (!f.empty()) errors.push_back(std::move(f));
  }
  if (!errors.empty()) {
    std::string message;
    for (const auto& e : errors) message += (message.empty() ? "" : "\n") + e;
    return Error{message};
  }
  for (auto& clip : clips) Add(std::move(clip));
  return static_cast<int>(clips.size());
}

}  // namespace dw
