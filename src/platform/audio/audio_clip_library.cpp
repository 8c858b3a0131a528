/*
 * Keeps one process-wide table of clips by name and fills it from JSON manifests. LoadManifest
 * checks the whole document first, gathering problems in one error list, and only then gives each
 * entry a maker from SynthMaker or FileMaker, so no samples exist yet when it returns. When a clip
 * is made later, its maker goes through Cached, which tries the cache folder under a content hash
 * before doing the work. Makers can run on worker threads and read the folder without a lock, so
 * it has to be set before clips are requested.
 */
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

#include "platform/audio/internal/clip_cache.h"
#include "platform/audio/synth.h"
#include "platform/data/content_file.h"
#include "platform/data/json.h"

namespace dw {

namespace {

// Built on first use, so code that runs during static initialization can already add clips. The
// transparent std::less<> lets Find search with a string_view without building a string.
std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& Clips() {
  static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
  return clips;
}

std::filesystem::path& CacheFolder() {
  static std::filesystem::path folder;
  return folder;
}

// Bumped whenever the synthesizer or the decoders would make different samples from the same
// description or file, so that older cached clips are not used.
constexpr uint64_t kSynthCacheSeed = 0x5e1f'0001;
constexpr uint64_t kDecodeCacheSeed = 0xdec0'0001;

// Every field of a description, in a fixed order, as the key of its cached samples.
uint64_t SynthKey(const SynthClip& c) {
  // The counts of layers and notes are part of the key, so a value of one list cannot pass for a
  // value of the next. One layer with two notes gives 3 + 24 + 4 = 31 floats. A new field that
  // changes the sound must be added here, or an edited description would still get its old cached
  // samples.
  std::vector<float> f{c.duration, c.gain, static_cast<float>(c.layers.size())};
  for (const SynthLayer& l : c.layers) {
    // A float holds whole numbers exactly only up to 2^24, so the seed goes in as two 16-bit
    // halves. Seed 16777217 becomes 1 and 256, where a single float would round it to 16777216 and
    // share that seed's key.
    f.insert(f.end(), {static_cast<float>(l.wave),
                       l.frequency,
                       l.sweepTo,
                       l.duty,
                       l.gain,
                       l.pan,
                       l.start,
                       l.length,
                       l.noteLength,
                       l.envelope.attack,
                       l.envelope.decay,
                       l.envelope.sustain,
                       l.envelope.release,
                       l.vibratoRate,
                       l.vibratoDepth,
                       l.tremoloRate,
                       l.tremoloDepth,
                       l.lowpass,
                       l.lowpassTo,
                       l.highpass,
                       l.resonance,
                       static_cast<float>(l.seed & 0xffff),
                       static_cast<float>(l.seed >> 16),
                       static_cast<float>(l.notes.size())});
    // Two floats per note keep a rest (0, 0) apart from a note of zero semitones (1, 0).
    for (const auto& n : l.notes) f.insert(f.end(), {n ? 1.0f : 0.0f, n.value_or(0.0f)});
  }
  return HashClipBytes(f.data(), f.size() * sizeof(float), kSynthCacheSeed);
}

// Returns the samples stored under `key`, or runs `make` and stores what it gives. A failed `make`
// is passed on and nothing is stored, so a later start tries again.
Result<ClipSamples> Cached(uint64_t key, const std::function<Result<std::vector<int16_t>>()>& make) {
  const std::filesystem::path folder = CacheFolder();
  if (!folder.empty())
    if (auto cached = ReadCachedClip(folder, key)) return std::move(*cached);
  auto samples = make();
  if (!samples) return Error{samples.error()};
  // A failed write is not an error: the samples just made are then held on the heap instead of
  // mapped.
  if (!folder.empty())
    if (auto stored = WriteCachedClip(folder, key, *samples)) return std::move(*stored);
  ClipSamples s;
  s.owned = std::move(*samples);
  s.count = s.owned.size();
  return s;
}

// The maker owns copies of its name and description because it runs after the manifest's entries
// are gone. The name is not in the key, so two clips with equal descriptions share one cache
// entry.
ClipMaker SynthMaker(std::string name, SynthClip desc) {
  return [name = std::move(name), desc = std::move(desc)]() -> Result<ClipSamples> {
    return Cached(SynthKey(desc), [&]() -> Result<std::vector<int16_t>> {
      auto rendered = RenderSynthClip(name, desc);
      auto all = rendered->samples();
      // Copied out because the span points into the rendered clip, which is released when this
      // lambda returns.
      return std::vector<int16_t>(all.begin(), all.end());
    });
  };
}

// Makes a clip from a sound file. `where` is the manifest position, already formatted, so that a
// decoding problem found much later still points at the entry that named the file.
ClipMaker FileMaker(std::string name, std::string file, std::string where) {
  return [name = std::move(name), file = std::move(file), where = std::move(where)]() -> Result<ClipSamples> {
    auto bytes = ReadAudioFile(file);
    if (!bytes) return Error{fmt::format("{}: clip \"{}\": {}", where, name, bytes.error())};
    // The key comes from the file's bytes, so the file is read even when its samples are cached; a
    // hit saves only the decoding. An edited file gets a new key by itself.
    auto made = Cached(HashClipBytes(bytes->data(), bytes->size(), kDecodeCacheSeed),
                       [&] { return DecodeAudioFile(file, *bytes); });
    if (!made) return Error{fmt::format("{}: clip \"{}\": {}", where, name, made.error())};
    return made;
  };
}

// Leaves `out` as it was when the key is absent; a value of another type and an unknown name get
// the same error.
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

// Appends one element per note, empty for a rest: [0, null, 7] gives 0, a rest and 7. The first
// element of a wrong type ends the reading; notes already appended do no harm, since the reported
// error keeps the manifest from loading.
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
  // A new layer setting needs its key in this list as well as a read below, or manifests that use
  // it are refused.
  f.CheckKeys(
      j, {"wave",         "frequency", "sweepTo",    "duty",     "gain",        "pan",          "start",
          "length",       "notes",     "noteLength", "envelope", "vibratoRate", "vibratoDepth", "tremoloRate",
          "tremoloDepth", "lowpass",   "lowpassTo",  "highpass", "resonance",   "seed"});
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
  // Points into the parsed JsonFile, so an Entry must not outlive it.
  const JsonNode* at = nullptr;  // the "file" member, where decoding problems are reported
  SynthClip synth;
};

}  // namespace

void AudioClipLibrary::Add(std::shared_ptr<const AudioClip> clip) {
  if (!clip) return;
  // The name is copied because it is moved into the map as the key, while the clip keeps its own.
  std::string name = clip->name();
  Clips()[std::move(name)] = std::move(clip);
}

AudioClipRef AudioClipLibrary::Find(std::string_view name) {
  auto it = Clips().find(name);
  // Uses find rather than operator[], which would insert an empty clip for each unknown name.
  return it == Clips().end() ? AudioClipRef{} : AudioClipRef{it->second};
}

std::vector<std::string> AudioClipLibrary::Names() {
  std::vector<std::string> names;
  for (const auto& [name, clip] : Clips()) names.push_back(name);
  return names;
}

void AudioClipLibrary::SetCacheFolder(const std::string& folder) { CacheFolder() = folder; }

void AudioClipLibrary::MakeAll() {
  std::vector<std::shared_ptr<const AudioClip>> all;
  for (const auto& [name, clip] : Clips()) all.push_back(clip);
  // All clips are requested before the first wait, so the workers can make some while this thread
  // makes or waits for others.
  for (const auto& clip : all) clip->Request();
  for (const auto& clip : all) clip->Wait();
}

size_t AudioClipLibrary::size() { return Clips().size(); }

void AudioClipLibrary::Clear() { Clips().clear(); }

Result<int> AudioClipLibrary::LoadManifest(const std::string& path, const std::string& contentFolder) {
  auto text = ReadContentFile(path);
  if (!text)
    return Error{FormatJsonProblem(path, 1, 1, "$", "cannot read the audio manifest: " + text.error())};
  std::vector<std::string> errors;
  JsonFile f(path, *text, errors);
  const JsonNode& root = f.root();
  const JsonNode* list = nullptr;
  if (f.ok() && f.IsObject(root)) {
    f.CheckKeys(root, {"clips"});
    list = f.Member(root, "clips", JsonNeed::Required);
    // A list of the wrong type counts as missing, so the loop below runs over no items and the
    // error is returned at the end.
    if (list && !f.IsArray(*list)) list = nullptr;
  }

  std::vector<Entry> entries;
  std::set<std::string, std::less<>> seen;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  const std::filesystem::path limit = contentFolder.empty() ? folder : std::filesystem::path(contentFolder);
  // Both arms of the conditional below are const lvalues of one type, so the loop walks the parsed
  // nodes themselves. A copy would leave Entry::at dangling once the loop ends.
  static const std::vector<JsonNode> kNoItems;
  for (const JsonNode& item : list ? list->items : kNoItems) {
    Entry entry;
    if (!f.IsObject(item) || !f.ReadString(item, "name", entry.name, JsonNeed::Required)) continue;
    // A repeated name is reported but the entry is still checked, so its other problems show up in
    // the same run. Only names within this manifest count; a clip already in the library is
    // replaced.
    if (!seen.insert(entry.name).second)
      f.Error(*item.Find("name"), fmt::format("the name \"{}\" is used twice", entry.name));
    f.CheckKeys(item, {"name", "text", "file", "duration", "gain", "layers"});
    if (const JsonNode* file = item.Find("file")) {
      entry.at = file;
      if (file->type != JsonType::String || file->text.empty()) {
        // Paths are resolved from the manifest's folder but held to `limit`, which can be wider.
        // With content folder "data" and manifest "data/audio/clips.json", "../voice/a.ogg" means
        // data/voice/a.ogg and is still inside.
        f.Error(*file, "must be a file name");
      } else if (std::filesystem::path(file->text).is_absolute() ||
                 !IsInsideFolder(limit, folder / file->text)) {
        f.Error(*file, OutsideContentMessage(file->text));
      } else {
        entry.file = (folder / file->text).string();
        for (const char* synthKey : {"duration", "gain", "layers"})
          if (const JsonNode* extra = item.Find(synthKey))
            f.Error(*extra, "a file clip takes no synthesizer settings");
      }
    } else {
      // Remembers the error count so that ValidateSynthClip runs only on an entry that read
      // cleanly; otherwise it would judge half-read values and add follow-on errors.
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

  // Nothing is rendered or decoded here: a clip is made when a scene names it, on a worker
  // thread, or when something reads its samples. Files are only checked to be there.
  std::vector<std::shared_ptr<const AudioClip>> clips;
  if (errors.empty())
    for (Entry& e : entries) {
      // An entry whose file was refused also has an empty `file`, but it left an error behind and
      // so never gets here.
      if (e.file.empty()) {
        clips.push_back(std::make_shared<AudioClip>(e.name, SynthMaker(e.name, std::move(e.synth))));
        continue;
      }
      // Formatted with an empty problem text, then cut by its last two characters, because
      // FileMaker puts its own ": " after it.
      std::string where = FormatJsonProblem(path, e.at->keyLine, e.at->keyColumn, e.at->Path(), "");
      where.resize(where.size() - 2);  // the problem text comes later
      // The error_code overload reports a failed lookup as "not a regular file" instead of
      // throwing.
      std::error_code ec;
      if (!std::filesystem::is_regular_file(e.file, ec))
        errors.push_back(
            FormatJsonProblem(path, e.at->keyLine, e.at->keyColumn, e.at->Path(),
                              fmt::format("clip \"{}\": {}: cannot open the file", e.name, e.file)));
      else clips.push_back(std::make_shared<AudioClip>(e.name, FileMaker(e.name, e.file, std::move(where))));
    }
  // Missing files were added to the same list, so this one test keeps the load all or nothing.
  if (!errors.empty()) {
    std::string message;
    for (const auto& e : errors) message += (message.empty() ? "" : "\n") + e;
    return Error{message};
  }
  for (auto& clip : clips) Add(std::move(clip));
  // Moving the pointers out leaves the vector's size unchanged, so this is still the number added.
  return static_cast<int>(clips.size());
}

}  // namespace dw
