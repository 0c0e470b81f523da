#pragma once
// The PC speaker: a tone of f Hz until silenced. Values of f below 19 change nothing (the timer
// cannot divide down that far). The sound reaches the host through a sink; without one it is silent.
namespace pc {

class ToneSink {
public:
  virtual ~ToneSink() = default;
  virtual void Tone(int hz) = 0;  // 0: silence
  // A short tone of its own that ends by itself, under whatever tone is set; must not block.
  virtual void Beep(int hz, int ms) { (void)hz; (void)ms; }
};

class Speaker {
public:
  // The console bell: a short beep that the caller does not wait for.
  static constexpr int kBellHz = 800;
  static constexpr int kBellMs = 120;

  void Sound(int hz) {
    if (hz < 19) return;
    frequency_ = hz;
    if (sink_) sink_->Tone(hz);
  }
  void NoSound() {
    frequency_ = 0;
    if (sink_) sink_->Tone(0);
  }
  // Sounds the bell without waiting and without touching the tone a program has set.
  void Bell() {
    ++bells_;
    if (sink_) sink_->Beep(kBellHz, kBellMs);
  }
  int frequency() const { return frequency_; }  // 0 while silent
  int bells() const { return bells_; }          // bells sounded so far
  void SetSink(ToneSink* sink) { sink_ = sink; }

private:
  int frequency_ = 0;
  int bells_ = 0;
  ToneSink* sink_ = nullptr;
};

}  // namespace pc
