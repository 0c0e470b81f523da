#pragma once
// A text file someone may watch while the program runs (the session log): what was written to it
// reaches the file within a frame, and once a frame at most while a stream of it runs.
#include "platform/dos/text_file.h"
#include "platform/machine/event_source.h"
#include "platform/machine/frame_deadline.h"

namespace pc {
class Machine;
}

namespace velmora {

class LiveFile final : public pc::EventSource {
public:
  // Watches the file from now until destroyed; the machine must outlive it.
  LiveFile(pc::Machine& machine, pc::TextFile& file);
  ~LiveFile() override;
  LiveFile(const LiveFile&) = delete;
  LiveFile& operator=(const LiveFile&) = delete;

  void Gather(pc::Machine& machine) override;
  void BeforeWait(pc::Machine& machine, pc::Ms until) override;

private:
  void Flush();

  pc::Machine& machine_;
  pc::TextFile& file_;
  pc::FrameDeadline deadline_;
};

}  // namespace velmora
