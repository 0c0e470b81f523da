/*
 * Holds the CRT controller and attribute controller registers behind the ports and works out from
 * the machine's clock which state of them is on the screen. No timer fires here: CatchUp compares
 * the current frame number with the last one taken and copies Current() into displayed_ when it
 * has moved on. Port writes and SetMode3 therefore call CatchUp before they change a register, or
 * a frame already taken would show the new value. Status reads use the same frame timer, may wait
 * on the machine, and can move the frames' phase once.
 */
#include "platform/devices/vga.h"

#include "platform/machine/machine.h"

namespace pc {

namespace {

// CRT controller and attribute controller as the BIOS mode set 3 programs them (720 x 400, 9-dot
// characters of 16 scan lines, cursor on lines 13-14, no split, protect bit set).
constexpr std::array<std::uint8_t, Vga::kCrtcCount> kMode3Crtc = {
    0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
    0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};
constexpr std::array<std::uint8_t, Vga::kAttributeCount> kMode3Attribute = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A,
    0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x0C, 0x00, 0x0F, 0x08, 0x00};

enum Crtc : int {
  kOverflow = 0x07, kPresetRowScan = 0x08, kMaxScanLine = 0x09, kCursorStart = 0x0A,
  kCursorEnd = 0x0B, kStartHigh = 0x0C, kStartLow = 0x0D, kCursorHigh = 0x0E, kCursorLow = 0x0F,
  kVerticalRetraceEnd = 0x11, kOffset = 0x13, kLineCompare = 0x18
};
enum Attribute : int { kModeControl = 0x10, kPelPanning = 0x13 };

constexpr std::uint8_t kProtect = 0x80;          // register 11h bit 7
constexpr std::uint8_t kLineCompareBit8 = 0x10;  // register 07h bit 4, never protected
constexpr std::uint8_t kPaletteEnable = 0x20;

}  // namespace

Vga::Vga(Machine& machine) : machine_(machine) {
  crtc_ = kMode3Crtc;
  attribute_ = kMode3Attribute;
  // CatchUp returns early while the frame number is still 0, so the first frame's registers have
  // to be taken here.
  displayed_ = Current();
}

// Adding kRetrace makes the index step at the start of a retrace instead of its end. With a frame
// ending at 1000 and a retrace of 64, t = 936 already gives that frame and its end is still ahead,
// so the bit is set; at t = 1000 it is clear.
bool Vga::InRetrace(Ns t) const {
  std::int64_t k = frames_.IndexAt(t + kRetrace);
  return k >= 1 && frames_.End(k) > t;
}

Ns Vga::NextRetraceChange(Ns t) const {
  std::int64_t k = frames_.IndexAt(t + kRetrace);
  if (k >= 1 && frames_.End(k) > t) return frames_.End(k);
  return frames_.End(frames_.IndexAt(t) + 1) - kRetrace;
}

void Vga::FollowRefresh(Ns refresh, FramePeriod period) {
  phaseSet_ = true;
  Ns soonest = machine_.NowNs() + kRetrace;
  // The index is read before the timer is re-anchored, so frame numbers run on and displayedFrame_
  // stays comparable. The new end lies strictly after now + kRetrace, which puts the whole retrace
  // of that frame ahead.
  std::int64_t next = frames_.IndexAt(soonest) + 1;
  FrameTimer refreshes;
  refreshes.Anchor(0, refresh, period);
  frames_.Anchor(next, refresh > soonest ? refresh : refreshes.EndAfter(soonest), period);
}

void Vga::RetraceDueNow(Ns now) {
  // The upcoming frame keeps its number and only its end moves, to one retrace length from now;
  // the next CatchUp then takes the registers for it.
  frames_.Anchor(frames_.IndexAt(now + kRetrace) + 1, now + kRetrace, frames_.period());
}

void Vga::SetMode3() {
  CatchUp();
  crtc_ = kMode3Crtc;
  attribute_ = kMode3Attribute;
  crtcIndex_ = 0;
  attributeAddress_ = kPaletteEnable;
  attributeData_ = false;
}

std::uint8_t Vga::In8(std::uint16_t port) {
  switch (port) {
    case kCrtcIndexPort: return crtcIndex_;
    case kCrtcDataPort: return crtcIndex_ < kCrtcCount ? crtc_[crtcIndex_] : 0xFF;
    case kAttributePort: return attributeAddress_;
    case kAttributeReadPort: {
      int index = attributeAddress_ & 0x1F;
      return index < kAttributeCount ? attribute_[static_cast<std::size_t>(index)] : 0xFF;
    }
    // Unlike the other reads, this one changes state: it resets the attribute flip-flop and may
    // let time pass.
    case kInputStatus1Port: return ReadInputStatus();
    default: return 0xFF;
  }
}

void Vga::Out8(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case kCrtcIndexPort: crtcIndex_ = value & 0x1F; break;
    case kCrtcDataPort: WriteCrtc(value); break;
    case kAttributePort: WriteAttribute(value); break;
    default: break;  // 0x3C1 is read-only; 0x3DA writes (feature control) change nothing here
  }
}

void Vga::WriteCrtc(std::uint8_t value) {
  // The index port keeps five bits, so 19h to 1Fh can be selected though no register stands behind
  // them.
  if (crtcIndex_ >= kCrtcCount) return;
  CatchUp();
  std::uint8_t& reg = crtc_[crtcIndex_];
  // Register 11h lies outside the protected range, so a program can always clear the bit again.
  // With it set, writing 00h to 07h holding 1Fh leaves 0Fh.
  if ((crtc_[kVerticalRetraceEnd] & kProtect) && crtcIndex_ <= kOverflow) {
    if (crtcIndex_ == kOverflow)
      reg = static_cast<std::uint8_t>((reg & ~kLineCompareBit8) | (value & kLineCompareBit8));
    return;
  }
  reg = value;
}

void Vga::WriteAttribute(std::uint8_t value) {
  // Address writes need this too, since they carry the palette-enable bit that blanks the screen.
  // Address 33h selects register 13h with the palette on; 13h selects the same register with it
  // off.
  CatchUp();
  if (!attributeData_) {
    attributeAddress_ = value & 0x3F;
  } else if (int index = attributeAddress_ & 0x1F; index < kAttributeCount) {
    attribute_[static_cast<std::size_t>(index)] = value;
  }
  // Flips even when the index names no register, so the address and data sequence stays in step.
  attributeData_ = !attributeData_;
}

std::uint8_t Vga::ReadInputStatus() {
  attributeData_ = false;
  Ns now = machine_.NowNs();
  bool bit = InRetrace(now);
  // Two clear reads in a row mean the program is polling. The bit now differs from the last one,
  // so this read returns set without waiting.
  if (haveLastRead_ && !bit && !lastRetraceBit_ && !phaseSet_) {
    phaseSet_ = true;  // the first wait for a retrace finds it beginning
    RetraceDueNow(now);
    bit = true;
  }
  if (haveLastRead_ && bit == lastRetraceBit_) {
    // A wait for the retrace to begin sleeps to its last instant: what a program does after
    // seeing it begin shows from the same frame on either way (the display was taken at its
    // start), and "until set, then until clear" then costs one wake a frame, not two.
    Ns change = NextRetraceChange(now);
    machine_.WaitUntil(bit ? change : change + kRetrace - Ns{1});
    // The bit is flipped rather than sampled again, so a wait that wakes late still reports the
    // change the program was polling for.
    bit = !bit;
  }
  haveLastRead_ = true;
  lastRetraceBit_ = bit;
  return bit ? kRetraceBits : 0;
}

DisplayRegisters Vga::Current() const {
  DisplayRegisters r;
  r.startAddress = static_cast<std::uint16_t>(crtc_[kStartHigh] << 8 | crtc_[kStartLow]);
  r.offset = crtc_[kOffset];
  // Ten bits from three registers: bit 4 of 07h becomes bit 8 and bit 6 of 09h becomes bit 9. Mode
  // 3 gives FFh + 100h + 200h = 3FFh, past the last of the 400 lines, hence no split.
  r.lineCompare = static_cast<std::uint16_t>(crtc_[kLineCompare] | (crtc_[kOverflow] & 0x10) << 4 |
                                             (crtc_[kMaxScanLine] & 0x40) << 3);
  r.presetRowScan = crtc_[kPresetRowScan] & 0x1F;
  r.maxScanLine = crtc_[kMaxScanLine] & 0x1F;
  r.pelPanning = attribute_[kPelPanning] & 0x0F;
  std::uint8_t mode = attribute_[kModeControl];
  r.splitIgnoresPanning = (mode & 0x20) != 0;
  r.lineGraphics = (mode & 0x04) != 0;
  r.blinkEnabled = (mode & 0x08) != 0;
  r.paletteEnabled = paletteEnabled();
  r.cursorLocation = static_cast<std::uint16_t>(crtc_[kCursorHigh] << 8 | crtc_[kCursorLow]);
  r.cursorStart = crtc_[kCursorStart] & 0x1F;
  r.cursorDisabled = (crtc_[kCursorStart] & 0x20) != 0;
  r.cursorEnd = crtc_[kCursorEnd] & 0x1F;
  return r;
}

void Vga::CatchUp() {
  std::int64_t frame = frames_.IndexAt(machine_.NowNs() + kRetrace);
  // When several frames have passed, one copy is enough, because a port write in between would
  // have caught up first.
  if (frame == displayedFrame_) return;
  displayedFrame_ = frame;
  displayed_ = Current();
}

const DisplayRegisters& Vga::Displayed() {
  CatchUp();
  return displayed_;
}

std::int64_t Vga::FrameShown() {
  CatchUp();
  return displayedFrame_;
}

Ns Vga::NextFrameAt() const {
  // Strictly later than now: during a retrace it gives the start of the following one.
  return frames_.End(frames_.IndexAt(machine_.NowNs() + kRetrace) + 1) - kRetrace;
}

}  // namespace pc
