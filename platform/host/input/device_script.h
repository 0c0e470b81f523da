#pragma once
// PC_JOYSTICK and PC_MOUSE as files: what a joystick or a mouse does, played on the program's
// clock the way a key script types. Items in angle brackets, case-insensitive; everything between
// them (blanks, line ends, words) only lays the file out:
//   <wait N>                 nothing happens for N ms of the program's clock
//   joystick:  <A X Y>, <B X Y>      the stick at X, Y in percent of its travel (-100 left or
//                                    up, 0 centre, 100 right or down); connected from then on
//              <press A1>, <release A1>   its buttons A1, A2, B1, B2
//              <unplug A>, <unplug B>     the stick is gone
//   mouse:     <move DX DY>      motion in mickeys (one a point across, two a point down)
//              <press left|right|middle>, <release ...>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/event_source.h"

namespace pc::host {

enum class DeviceKind : std::uint8_t { Joystick, Mouse };

struct DeviceEvent {
  enum class What : std::uint8_t { Stick, Press, Release, Unplug, Move };
  Ms due = 0;  // after the start of the script
  What what = What::Stick;
  int which = 0;  // stick 0/1, or button (a stick's 0/1, the mouse's 0..2)
  int a = 0, b = 0;
};

// The events of a script's text; false with the faulty item in error.
bool ParseDeviceScript(DeviceKind kind, std::string_view text, std::vector<DeviceEvent>& events, std::string& error);

// A script's bytes piece by piece: an item cut by a piece's end waits for the next piece.
class DeviceTextReader {
public:
  explicit DeviceTextReader(DeviceKind kind) : kind_(kind) {}
  // Appends the events of the next piece (with atEnd, of the rest); false with the faulty item.
  bool Feed(std::string_view piece, bool atEnd, std::vector<DeviceEvent>& events, std::string& error);

private:
  DeviceKind kind_;
  std::string held_;
  Ms due_ = 0;
};

class ScriptStream;

// Plays a script as it is read: a file is checked whole for faulty items before it starts; a
// stream (a FIFO, a pipe) is checked as it comes, and one with a faulty item plays up to it and
// says so on standard error.
class DeviceScript final : public EventSource {
public:
  DeviceScript(DeviceKind kind, std::vector<DeviceEvent> events, Ms start);
  ~DeviceScript() override;
  // Null with a message in error when the file cannot be read or holds a faulty item.
  static std::unique_ptr<DeviceScript> FromFile(DeviceKind kind, const std::string& path, Ms start,
                                                std::string& error);

  void Gather(Machine& machine) override;
  int WaitFd() const override;
  std::optional<Ms> NextDue(Ms now) const override;

private:
  // Reads pieces while few events are kept; false with the faulty item.
  bool ReadOn(std::string& item);
  void Apply(Machine& machine, const DeviceEvent& e);

  DeviceKind kind_;
  std::deque<DeviceEvent> events_;
  Ms start_;
  std::unique_ptr<ScriptStream> stream_;
  DeviceTextReader reader_;
  std::string piece_;
  std::string path_;
};

}  // namespace pc::host
