/*
 * Holds a clip's 16-bit samples, makes them on demand, and decodes WAV and Ogg Vorbis files into
 * one shared sample format. A clip built with a maker goes from pending, perhaps through queued,
 * to making and then ready; the thread that wins the step to making runs the maker. Accessors that
 * need the result block in Wait until then. File data passes through ReadAudioFile,
 * DecodeAudioFile and Convert in that order.
 */
#include "platform/audio/audio_clip.h"

#include <SDL.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/audio/audio_clip_library.h"
#include "platform/audio/internal/clip_workers.h"
#include "platform/core/log.h"

namespace dw {

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples) : name_(std::move(name)) {
  if (samples.size() % kAudioChannels != 0) samples.pop_back();
  samples_.owned = std::move(samples);
  // data points into owned, so it has to be set after the move, and owned must not be resized
  // afterwards.
  samples_.data = samples_.owned.data();
  samples_.count = samples_.owned.size();
}

// Only stores the maker; it runs once a TryMake claims the clip, whether called directly or from
// Wait.
AudioClip::AudioClip(std::string name, ClipMaker make)
    : name_(std::move(name)), state_(kPending), make_(std::move(make)) {}

// Only the call that finds the clip pending moves it to queued. On failure the exchange leaves the
// state it found in expected, so an urgent call can queue a waiting clip again, while one being
// made or ready is left alone. The clip must be owned by a shared_ptr for shared_from_this to
// work.
void AudioClip::Request(bool urgent) const {
  int expected = kPending;
  if (state_.compare_exchange_strong(expected, kQueued, std::memory_order_acq_rel))
    ClipWorkers::Push(shared_from_this(), urgent);
  else if (urgent && expected == kQueued)
    ClipWorkers::Push(shared_from_this(), true);  // the later of the two entries finds it made
}

bool AudioClip::TryMake() const {
  int state = state_.load(std::memory_order_acquire);
  // The weak exchange may fail spuriously and reloads state when it fails, so the loop retries for
  // as long as the clip can be claimed.
  while (state == kPending || state == kQueued)
    if (state_.compare_exchange_weak(state, kMaking, std::memory_order_acq_rel)) break;
  // A successful exchange leaves the old value in state, so pending or queued here means this
  // thread won; anything else means another thread is making the clip or has made it.
  if (state != kPending && state != kQueued) return false;
  Result<ClipSamples> made = make_();
  if (made) {
    samples_ = std::move(*made);
    if (!samples_.owned.empty()) samples_.data = samples_.owned.data();
    samples_.count -= samples_.count % kAudioChannels;
  } else {
    error_ = made.error();  // logged on the main thread by whoever plays it
  }
  make_ = nullptr;
  // The release store publishes samples_ and error_ to threads that load the state with acquire,
  // so it must follow every write to them.
  state_.store(kReady, std::memory_order_release);
  state_.notify_all();
  return true;
}

// A clip nobody has claimed is made right here instead of waiting for its turn in the queue; the
// thread sleeps only while another one is running the maker.
void AudioClip::Wait() const {
  if (ready() || TryMake()) return;
  for (int state = state_.load(std::memory_order_acquire); state != kReady;
       state = state_.load(std::memory_order_acquire))
    state_.wait(state, std::memory_order_acquire);
}

const std::string& AudioClip::error() const {
  Wait();
  return error_;
}

size_t AudioClip::frameCount() const {
  Wait();
  return samples_.count / kAudioChannels;
}

std::span<const int16_t> AudioClip::samples() const {
  Wait();
  return {samples_.data, samples_.count};
}

float AudioClip::peak() const {
  int peak = 0;
  // Widened to int because the magnitude of -32768 does not fit in 16 bits. That sample gives a
  // peak of 1.0, and 16384 gives 0.5.
  for (int16_t s : samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return static_cast<float>(peak) / 32768.0f;
}

float AudioClip::rms() const {
  auto all = samples();
  // Avoids dividing by zero below.
  if (all.empty()) return 0.0f;
  double sum = 0.0;
  for (int16_t s : all) sum += static_cast<double>(s) * s;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(all.size())) / 32768.0);
}

const std::string& AudioClipRef::name() const {
  static const std::string none;
  return clip_ ? clip_->name() : none;
}

// An empty name clears the field and succeeds; an unknown one fails and leaves out as it was.
bool AssetField<AudioClipRef>::FromName(std::string_view name, AudioClipRef& out, std::string& error) {
  if (name.empty()) {
    out = {};
    return true;
  }
  AudioClipRef found = AudioClipLibrary::Find(name);
  if (!found) {
    error = "no audio clip named " + std::string(name);
    return false;
  }
  // Queues the samples as soon as a field refers to the clip, so they may be ready before it is
  // first played.
  found->Request();
  out = std::move(found);
  return true;
}

namespace {

// Files larger than this are refused rather than read whole into memory.
constexpr size_t kMaxFileBytes = 256u << 20;

Error FileError(const std::string& path, const std::string& why) { return Error{path + ": " + why}; }

// SDL's audio conversion sets itself up lazily on first use and is not safe to call from
// several threads at once; clips are decoded on worker threads.
std::mutex& ConversionMutex() {
  static std::mutex m;
  return m;
}

// Converts any SDL sample layout into the shared format.
Result<std::vector<int16_t>> Convert(const std::string& path, SDL_AudioFormat format, int channels, int rate,
                                     const uint8_t* data, size_t bytes) {
  std::vector<int16_t> out;
  // Too little data gives an empty result, not an error; DecodeAudioFile then reports that the
  // file holds no sound.
  if (bytes < sizeof(int16_t) || !data) return out;
  // Samples already in the shared format are copied without SDL, and so without the lock.
  if (format == AUDIO_S16SYS && channels == kAudioChannels && rate == kAudioSampleRate) {
    out.resize(bytes / sizeof(int16_t));
    std::memcpy(out.data(), data, out.size() * sizeof(int16_t));
    return out;
  }
  std::lock_guard lock(ConversionMutex());
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS, kAudioChannels,
                        kAudioSampleRate) < 0)
    return FileError(path, std::string("cannot convert its samples: ") + SDL_GetError());
  // The conversion works in place in a buffer big enough for every step.
  std::vector<uint8_t> work(bytes * static_cast<size_t>(cvt.len_mult) + 64);
  std::memcpy(work.data(), data, bytes);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(bytes);
  if (SDL_ConvertAudio(&cvt) < 0)
    return FileError(path, std::string("cannot convert its samples: ") + SDL_GetError());
  // len_cvt is the converted length in bytes, which can be less than the work buffer: 4000 bytes
  // make 2000 samples.
  out.resize(static_cast<size_t>(cvt.len_cvt) / sizeof(int16_t));
  std::memcpy(out.data(), work.data(), out.size() * sizeof(int16_t));
  return out;
}

Result<std::vector<int16_t>> DecodeWav(const std::string& path, const std::vector<uint8_t>& file) {
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  {
    std::lock_guard lock(ConversionMutex());  // SDL_GetError is per thread, the reader's state is not
    SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length))
      return FileError(path, std::string("not a readable WAV file: ") + SDL_GetError());
  }
  // Runs after the block above has released the conversion mutex; Convert may lock it itself, and
  // a std::mutex locked twice by one thread would deadlock.
  auto result = Convert(path, spec.format, spec.channels, spec.freq, buffer, length);
  SDL_FreeWAV(buffer);
  return result;
}

Result<std::vector<int16_t>> DecodeOgg(const std::string& path, const std::vector<uint8_t>& file) {
  int channels = 0, rate = 0;
  short* decoded = nullptr;
  int frames =
      stb_vorbis_decode_memory(file.data(), static_cast<int>(file.size()), &channels, &rate, &decoded);
  if (frames < 0 || !decoded) return FileError(path, "not a readable Ogg Vorbis file");
  auto result = Convert(path, AUDIO_S16SYS, channels, rate, reinterpret_cast<const uint8_t*>(decoded),
                        static_cast<size_t>(frames) * static_cast<size_t>(channels) * sizeof(short));
  // The decoder allocates this buffer with malloc; Convert has copied what it needs by now.
  std::free(decoded);
  return result;
}

}  // namespace

Result<std::vector<uint8_t>> ReadAudioFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return FileError(path, "cannot open the file");
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size < 0 || static_cast<size_t>(size) > kMaxFileBytes)
    return FileError(path, "the file is too large for a sound");
  in.seekg(0);
  std::vector<uint8_t> file(static_cast<size_t>(size));
  // An empty file skips the read and is later turned down by DecodeAudioFile for lacking a known
  // signature.
  if (size > 0 && !in.read(reinterpret_cast<char*>(file.data()), size))
    return FileError(path, "cannot read the file");
  return file;
}

// The format is chosen by the first four bytes, not by the file's extension.
Result<std::vector<int16_t>> DecodeAudioFile(const std::string& path, const std::vector<uint8_t>& file) {
  auto startsWith = [&](const char* magic) {
    size_t n = std::strlen(magic);
    return file.size() >= n && std::memcmp(file.data(), magic, n) == 0;
  };
  Result<std::vector<int16_t>> samples = Error{};
  if (startsWith("RIFF")) samples = DecodeWav(path, file);
  else if (startsWith("OggS")) samples = DecodeOgg(path, file);
  else return FileError(path, "not a WAV or Ogg Vorbis file");
  if (!samples) return Error{samples.error()};
  if (samples->size() < kAudioChannels) return FileError(path, "the file holds no sound");
  return samples;
}

// Reads and decodes on the calling thread, so the clip has its samples from the start and needs no
// maker.
Result<std::shared_ptr<const AudioClip>> LoadAudioClipFile(std::string name, const std::string& path) {
  auto file = ReadAudioFile(path);
  if (!file) return Error{file.error()};
  auto samples = DecodeAudioFile(path, *file);
  if (!samples) return Error{samples.error()};
  return std::shared_ptr<const AudioClip>(std::make_shared<AudioClip>(std::move(name), std::move(*samples)));
}

}  // namespace dw
