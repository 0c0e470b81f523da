/*
 * Plays the speaker's tones and beeps as a square wave on an SDL2 device. The caller's side stores
 * frequencies and a beep length in atomics and pauses or resumes the device; SDL's audio thread
 * reads them in the callback and renders the samples. A beep covers the steady tone until its
 * samples are used up, then the tone is heard again. If opening fails once, the sink stays silent
 * for its whole life.
 */
#include "platform/host/sound/sdl_audio.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <string>

#include "platform/host/display/sdl_library.h"

namespace pc::host {

namespace {

constexpr int kRate = 22050;
constexpr std::int16_t kAmplitude = 4000;

// Audio libraries report a missing sound card on standard error; there the speaker just stays
// silent, so their messages go to /dev/null while the device is looked for and opened.
class QuietStandardError {
public:
  QuietStandardError() : saved_(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0)) {
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      ::dup2(null, STDERR_FILENO);
      ::close(null);
    }
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  // A copy would restore and close the same saved descriptor a second time.
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
  int saved_;
};

class SdlAudio final : public ToneSink {
public:
  ~SdlAudio() override {
    // Only the Open state holds a device and a subsystem reference; a failed Open() has already
    // given back what it took.
    if (state_ != State::Open) return;
    sdl_.CloseAudioDevice(device_);
    sdl_.QuitSubSystem(SDL_INIT_AUDIO);
  }

  void Tone(int hz) override {
    toneHz_ = hz;
    if (hz == 0 && state_ != State::Open) return;  // silence needs no device
    if (!EnsureOpen()) return;
    // Silence during a beep keeps the device running, so the beep can finish; the callback then
    // writes zeros.
    sdl_.PauseAudioDevice(device_, hz == 0 && beepSamples_ <= 0 ? 1 : 0);
  }

  void Beep(int hz, int ms) override {
    if (!EnsureOpen()) return;
    beepHz_ = hz;
    // Milliseconds become samples: 100 ms gives 100 * 22050 / 1000 = 2205.
    beepSamples_ = static_cast<long>(ms) * kRate / 1000;
    sdl_.PauseAudioDevice(device_, 0);
  }

private:
  enum class State { Unopened, Open, Unavailable };

  bool EnsureOpen() {
    if (state_ == State::Unopened) state_ = Open() ? State::Open : State::Unavailable;
    return state_ == State::Open;
  }

  bool Open() {
    std::string error;  // no SDL: the speaker stays silent, as without a sound card
    if (!LoadSdlLibrary(sdl_, error)) return false;
    QuietStandardError quiet;
    // SDL would otherwise put its own handlers on SIGINT and SIGTERM; the hint has to be set
    // before the subsystem starts.
    sdl_.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl_.InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    // The audio thread must not take the termination signals from the program's own thread.
    sigset_t block, previous;
    sigemptyset(&block);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGWINCH}) sigaddset(&block, sig);
    // A new thread inherits its creator's mask, so the block must surround the opening of the
    // device.
    pthread_sigmask(SIG_BLOCK, &block, &previous);
    SDL_AudioSpec have{};
    // With no allowed changes, SDL converts to the wanted format itself, so the callback can rely
    // on kRate and 16-bit mono.
    device_ = sdl_.OpenAudioDevice(nullptr, 0, &want, &have, 0);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (device_ == 0) {
      sdl_.QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    return true;
  }

  static void Callback(void* self, Uint8* stream, int length) {
    auto& audio = *static_cast<SdlAudio*>(self);
    auto* samples = reinterpret_cast<std::int16_t*>(stream);
    int count = length / 2;
    long beep = audio.beepSamples_.load();
    // With 157 beep samples left and a buffer of 512, the first 157 carry the beep and the other
    // 355 the tone.
    int beepCount = beep > 0 ? static_cast<int>(std::min<long>(beep, count)) : 0;
    FillSquareWave(samples, beepCount, audio.beepHz_.load(), kRate, audio.phase_);
    FillSquareWave(samples + beepCount, count - beepCount, audio.toneHz_.load(), kRate, audio.phase_);
    if (beepCount > 0) audio.beepSamples_ -= beepCount;
  }

  SdlLibrary sdl_;
  State state_ = State::Unopened;
  SDL_AudioDeviceID device_ = 0;
  std::atomic<int> toneHz_{0};
  std::atomic<int> beepHz_{0};
  std::atomic<long> beepSamples_{0};
  double phase_ = 0;  // audio thread only
};

}  // namespace

void FillSquareWave(std::int16_t* samples, int count, int hz, int rate, double& phase) {
  if (hz <= 0 || rate <= 0) {
    for (int i = 0; i < count; ++i) samples[i] = 0;
    return;
  }
  // The step is the part of a period that one sample covers; the first half of a period is high,
  // the second low.
  double step = static_cast<double>(hz) / rate;
  for (int i = 0; i < count; ++i) {
    samples[i] = phase < 0.5 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
    phase += step;
    if (phase >= 1.0) phase -= 1.0;
  }
}

std::unique_ptr<ToneSink> MakeSdlAudio() { return std::make_unique<SdlAudio>(); }

}  // namespace pc::host
