#include "platform/audio/audio_clip_library.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "platform/audio/synth.h"
#include "platform/data/content_file.h"
#include "platform/data/json.h"

namespace dw {

namespace {

std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& Clips() {
  static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
  return clips;
}

void ReadWave(const JsonFile& f, const JsonNode& layer, SynthWave& out) {
  static const std::pair<const char*, SynthWave> kWaves[] = {{"sine", SynthWave::Sine},
                                                             {"square", SynthWave::Square},
                                                             {"saw", SynthWave::Saw},
                                                             {"triangle", SynthWave::Triangle},
                                                             {"noise", SynthWave::Noise}};
  const JsonNode* v = layer.Find("wave");
  if (!v) return;
  if (v->type == JsonType::String)
    for (const auto& [name, wave] : kWaves)
      if (v->text == name) {
        out = wave;
        return;
      }
  f.Error(*v, "must be one of sine, square, saw, triangle, noise");
}

void ReadNotes(const JsonFile& f, const JsonNode& layer, std::vector<std::optional<float>>& out) {
  const JsonNode* v = layer.Find("notes");
  if (!v) return;
  const char* why = "must be a list of semitones (null for a rest)";
  if (v->type != JsonType::Array) return f.Error(*v, why);
  for (const JsonNode& n : v->items) {
    float semitones = 0.0f;
    if (n.type == JsonType::Null) out.emplace_back();
    else if (!n.isNumber()) return f.Error(n, why);
    else if (f.AsNumber(n, semitones)) out.emplace_back(semitones);
  }
}

void ReadLayer(const JsonFile& f, const JsonNode& j, SynthLayer& l) {
  if (!f.IsObject(j)) return;
  f.CheckKeys(j, {"wave", "frequency", "sweepTo", "duty", "gain", "pan", "start", "length", "notes", "noteLength",
                  "envelope", "vibratoRate", "vibratoDepth", "tremoloRate", "tremoloDepth", "lowpass", "lowpassTo",
                  "highpass", "resonance", "seed"});
  ReadWave(f, j, l.wave);
  f.ReadNumber(j, "frequency", l.frequency);
  f.ReadNumber(j, "sweepTo", l.sweepTo);
  f.ReadNumber(j, "duty", l.duty);
  f.ReadNumber(j, "gain", l.gain);
  f.ReadNumber(j, "pan", l.pan);
  f.ReadNumber(j, "start", l.start);
  f.ReadNumber(j, "length", l.length);
  ReadNotes(f, j, l.notes);
  f.ReadNumber(j, "noteLength", l.noteLength);
  if (const JsonNode* env = j.Find("envelope"); env && f.IsObject(*env)) {
    f.CheckKeys(*env, {"attack", "decay", "sustain", "release"});
    f.ReadNumber(*env, "attack", l.envelope.attack);
    f.ReadNumber(*env, "decay", l.envelope.decay);
    f.ReadNumber(*env, "sustain", l.envelope.sustain);
    f.ReadNumber(*env, "release", l.envelope.release);
  }
  f.ReadNumber(j, "vibratoRate", l.vibratoRate);
  f.ReadNumber(j, "vibratoDepth", l.vibratoDepth);
  f.ReadNumber(j, "tremoloRate", l.tremoloRate);
  f.ReadNumber(j, "tremoloDepth", l.tremoloDepth);
  f.ReadNumber(j, "lowpass", l.lowpass);
  f.ReadNumber(j, "lowpassTo", l.lowpassTo);
  f.ReadNumber(j, "highpass", l.highpass);
  f.ReadNumber(j, "resonance", l.resonance);
  f.ReadInteger(j, "seed", l.seed);
}

// One checked entry of a manifest, ready to be decoded or rendered.
struct Entry {
  std::string name;
  std::string file;              // empty for a synthesized clip
  const JsonNode* at = nullptr;  // the "file" member, where decoding problems are reported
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

Result<int> AudioClipLibrary::LoadManifest(const std::string& path, const std::string& contentFolder) {
  auto text = ReadContentFile(path);
  if (!text) return Error{FormatJsonProblem(path, 1, 1, "$", "cannot read the audio manifest: " + text.error())};
  std::vector<std::string> errors;
  JsonFile f(path, *text, errors);
  const JsonNode& root = f.root();
  const JsonNode* list = nullptr;
  if (f.ok() && f.IsObject(root)) {
    f.CheckKeys(root, {"clips"});
    list = f.Member(root, "clips", JsonNeed::Required);
    if (list && !f.IsArray(*list)) list = nullptr;
  }

  std::vector<Entry> entries;
  std::set<std::string, std::less<>> seen;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  const std::filesystem::path limit = contentFolder.empty() ? folder : std::filesystem::path(contentFolder);
  static const std::vector<JsonNode> kNoItems;
  for (const JsonNode& item : list ? list->items : kNoItems) {
    Entry entry;
    if (!f.IsObject(item) || !f.ReadString(item, "name", entry.name, JsonNeed::Required)) continue;
    if (!seen.insert(entry.name).second)
      f.Error(*item.Find("name"), fmt::format("the name \"{}\" is used twice", entry.name));
    f.CheckKeys(item, {"name", "text", "file", "duration", "gain", "layers"});
    if (const JsonNode* file = item.Find("file")) {
      entry.at = file;
      if (file->type != JsonType::String || file->text.empty()) {
        f.Error(*file, "must be a file name");
      } else if (std::filesystem::path(file->text).is_absolute() || !IsInsideFolder(limit, folder / file->text)) {
        f.Error(*file, OutsideContentMessage(file->text));
      } else {
        entry.file = (folder / file->text).string();
        for (const char* synthKey : {"duration", "gain", "layers"})
          if (const JsonNode* extra = item.Find(synthKey)) f.Error(*extra, "a file clip takes no synthesizer settings");
      }
    } else {
      size_t before = errors.size();
      f.ReadNumber(item, "duration", entry.synth.duration);
      f.ReadNumber(item, "gain", entry.synth.gain);
      const JsonNode* layers = item.Find("layers");
      if (layers && layers->type == JsonType::Array) {
        for (const JsonNode& layer : layers->items) ReadLayer(f, layer, entry.synth.layers.emplace_back());
      } else {
        const char* why = "a synthesized clip needs a list of layers (or give a \"file\")";
        if (layers) f.Error(*layers, why);
        else f.ErrorAt(item, "layers", why);
      }
      if (errors.size() == before) {
        std::string why = ValidateSynthClip(entry.synth);
        if (!why.empty()) f.Error(item, why);
      }
    }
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
          failures[i] = FormatJsonProblem(path, e.at->keyLine, e.at->keyColumn, e.at->Path(),
                                          fmt::format("clip \"{}\": {}", e.name, loaded.error()));
        }
      }
    };
    size_t workers = std::min<size_t>(entries.size(), std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    std::vector<std::thread> threads;
    for (size_t t = 1; t < workers; ++t) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();
    for (auto& failure : failures)
      if (!failure.empty()) errors.push_back(std::move(failure));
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
