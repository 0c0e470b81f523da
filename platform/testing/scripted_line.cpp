/*
 * Plays the far end of a serial line from two queues. Write records the program's bytes and lets
 * MatchReplies turn each completed trigger into a chunk with an arrival time; Read hands out the
 * chunks whose time has come. Nothing runs by itself: arrivals and the hang-up are judged against
 * the clock at each call.
 */
#include "platform/testing/scripted_line.h"

#include <algorithm>

#include "platform/machine/clock.h"
#include "platform/machine/machine.h"

namespace pc {

ScriptedLine& ScriptedLine::DeliverAt(Ms at, std::string_view bytes) {
  Enqueue(at, bytes);
  return *this;
}

ScriptedLine& ScriptedLine::ReplyTo(std::initializer_list<std::string_view> pieces,
                                    std::string_view reply, Ms delayMs) {
  replies_.push_back({std::vector<std::string>(pieces.begin(), pieces.end()), std::string(reply), delayMs});
  // Bytes written earlier may already complete the trigger.
  MatchReplies();
  return *this;
}

ScriptedLine& ScriptedLine::CloseAt(Ms at) {
  closeAt_ = at;
  return *this;
}

void ScriptedLine::Enqueue(Ms at, std::string_view bytes) {
  // An empty chunk would make NextDue announce an arrival that brings nothing.
  if (bytes.empty()) return;
  // Keep the queue in time order; bytes given for the same moment keep the order they were given.
  auto pos = std::upper_bound(chunks_.begin(), chunks_.end(), at,
                              [](Ms t, const Chunk& c) { return t < c.at; });
  chunks_.insert(pos, Chunk{at, std::string(bytes)});
}

bool ScriptedLine::Closed() const {
  return closed_ || (closeAt_ && clock_.Now() >= *closeAt_);
}

std::size_t ScriptedLine::Pending() const {
  std::size_t n = 0;
  // Counts chunks still to arrive as well as those due.
  for (const Chunk& c : chunks_) n += c.bytes.size() - c.taken;
  return n;
}

std::size_t ScriptedLine::Read(std::uint8_t* buffer, std::size_t n) {
  if (Closed()) {
    chunks_.clear();
    return 0;
  }
  Ms now = clock_.Now();
  std::size_t got = 0;
  while (got < n && !chunks_.empty() && chunks_.front().at <= now) {
    Chunk& c = chunks_.front();
    // A chunk larger than the room left stays in front, with taken marking where the next read
    // goes on.
    std::size_t k = std::min(n - got, c.bytes.size() - c.taken);
    std::copy_n(c.bytes.data() + c.taken, k, buffer + got);
    got += k;
    c.taken += k;
    if (c.taken == c.bytes.size()) chunks_.pop_front();
  }
  return got;
}

void ScriptedLine::Write(const std::uint8_t* bytes, std::size_t n) {
  if (Closed()) return;
  written_.append(reinterpret_cast<const char*>(bytes), n);
  MatchReplies();
}

void ScriptedLine::MatchReplies() {
  while (!replies_.empty()) {
    const Reply& r = replies_.front();
    // The search uses a copy, so a half-matched trigger leaves matchFrom_ alone and is tried again
    // from the start after the next write.
    std::size_t pos = matchFrom_;
    for (const std::string& piece : r.pieces) {
      pos = written_.find(piece, pos);
      // Later replies wait too, even if their own pieces are there.
      if (pos == std::string::npos) return;
      pos += piece.size();
    }
    matchFrom_ = pos;
    // Must come before pop_front, because r refers to the front element.
    Enqueue(clock_.Now() + r.delayMs, r.bytes);
    replies_.pop_front();
  }
}

void ScriptedLine::SetModemLines(bool dtr, bool rts) {
  // Repeating the present state is not recorded as a change.
  if (dtr == dtr_ && rts == rts_) return;
  dtr_ = dtr;
  rts_ = rts;
  modemLineChanges_.push_back({clock_.Now(), dtr, rts});
}

ModemStatus ScriptedLine::Status() const {
  ModemStatus s = status_;
  if (Closed()) s.dcd = false;
  return s;
}

std::optional<Ms> ScriptedLine::NextDue(Ms now) const {
  (void)now;
  if (Closed() || chunks_.empty()) return std::nullopt;
  return chunks_.front().at;
}

ScriptedLine& AttachScriptedLine(Machine& machine, int index) {
  auto line = std::make_unique<ScriptedLine>(machine.clock());
  // Taken before the move, after which line no longer gives access to the object.
  ScriptedLine& ref = *line;
  machine.SetComLine(index, std::move(line));
  return ref;
}

}  // namespace pc
