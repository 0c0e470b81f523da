/*
 * Checks the square wave sample by sample, the silent fallback when no audio device can be opened,
 * and the lowest frequency the speaker accepts.
 */
#include "platform/host/sound/sdl_audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace pc::host {
namespace {

// At 8000 samples a second, 1000 Hz has a period of 8: four high, four low. The first call stops
// after 6 samples at phase 0.75, so the second must begin with two low ones.
TEST(SquareWave, PeriodFollowsTheFrequencyAcrossBuffers) {
  std::vector<std::int16_t> samples(12);
  double phase = 0;
  FillSquareWave(samples.data(), 6, 1000, 8000, phase);
  FillSquareWave(samples.data() + 6, 6, 1000, 8000, phase);  // goes on where the first ended
  for (std::size_t i = 0; i < samples.size(); ++i)
    EXPECT_EQ(samples[i] > 0, (i % 8) < 4) << "sample " << i;
  FillSquareWave(samples.data(), 12, 0, 8000, phase);
  for (std::int16_t s : samples) EXPECT_EQ(s, 0);
}

TEST(SdlAudio, WithoutADeviceTheSpeakerIsSilentAndSaysNothing) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::unique_ptr<ToneSink> audio = MakeSdlAudio();
  Speaker speaker;
  speaker.SetSink(audio.get());
  // Capturing starts before the first tone, because that is when the device is looked for.
  testing::internal::CaptureStderr();
  speaker.Sound(440);
  speaker.Bell();
  speaker.NoSound();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(speaker.frequency(), 0);
  ::unsetenv("SDL_AUDIODRIVER");
}

TEST(Speaker, FrequenciesBelowNineteenChangeNothing) {
  Speaker speaker;
  speaker.Sound(440);
  speaker.Sound(18);
  EXPECT_EQ(speaker.frequency(), 440);
  speaker.Sound(19);
  EXPECT_EQ(speaker.frequency(), 19);
  speaker.NoSound();
  EXPECT_EQ(speaker.frequency(), 0);
}

}  // namespace
}  // namespace pc::host
