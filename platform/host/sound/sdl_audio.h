#pragma once
// The folder sound/ holds the speaker's sound on this host (this file).
//
// The speaker's sound on the host: a square wave through SDL2 audio. Audio is opened only at the
// first tone; where no audio device exists the speaker stays silent, without a message.
#include <cstdint>
#include <memory>

#include "platform/devices/speaker.h"

namespace pc::host {

std::unique_ptr<ToneSink> MakeSdlAudio();

// Fills samples with a square wave of hz (silence for 0) at the sample rate, going on from
// phase (0..1), which is updated.
void FillSquareWave(std::int16_t* samples, int count, int hz, int rate, double& phase);

}  // namespace pc::host
