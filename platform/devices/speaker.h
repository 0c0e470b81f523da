#pragma once
// The PC speaker: a tone of f Hz until silenced. Values of f below 19 change nothing (the timer
// cannot divide down that far). The sound reaches the host through a sink; without one it is silent.
namespace pc {

class ToneSink {
public:
  virtual ~ToneSink() = default;
  virtual void Tone(int hz) = 0;  // 0: silence
};

class Speaker {
public:
  void Sound(int hz) {
    if (hz < 19) return;
    frequency_ = hz;
    if (sink_) sink_->Tone(hz);
  }
  void NoSound() {
    frequency_ = 0;
    if (sink_) sink_->Tone(0);
  }
  int frequency() const { return frequency_; }  // 0 while silent
  void SetSink(ToneSink* sink) { sink_ = sink; }

private:
  int frequency_ = 0;
  ToneSink* sink_ = nullptr;
};

}  // namespace pc
