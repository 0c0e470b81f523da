#pragma once
// A copy of the console's teletype output as lines of text, for when no display shows the screen:
// what the program writes and its line ends reach the sink as UTF-8 lines, each ending in a
// newline, with the glyphs the screen would show (no control bytes, no escape sequences, no
// colours). Cells placed straight into video memory are not teletype output and are not copied.
#include <functional>
#include <string>
#include <string_view>

#include "platform/console/ansi_parser.h"

namespace pc {

class TeletypeCopy {
public:
  using Sink = std::function<void(std::string_view line)>;

  // No sink: nothing is copied (a display shows the screen).
  void SetSink(Sink sink) { sink_ = std::move(sink); }
  bool active() const { return static_cast<bool>(sink_); }

  // One character as the console takes it: LF ends a line, CR and the bell show nothing,
  // backspace takes back the last character of the line.
  void Put(char c);
  // Bytes of DOS standard output on the console, read as the ANSI console reads them: its
  // characters and controls are copied, escape and control sequences left out.
  void PutStream(std::string_view bytes);
  // A line begun and not ended goes out (at program end).
  void Finish();

private:
  void EndLine();

  // The parser's characters and controls, put into the copy; everything else is left out.
  class StreamActions final : public AnsiActions {
  public:
    explicit StreamActions(TeletypeCopy& copy) : copy_(copy) {}
    void Print(std::uint8_t byte) override { copy_.Put(static_cast<char>(byte)); }
    void PrintUnicode(char32_t ch) override;
    void Control(std::uint8_t code) override { copy_.Put(static_cast<char>(code)); }
    void Escape(std::uint8_t, std::uint8_t) override {}
    void ControlSequence(const CsiSequence&) override {}
    void DesignateCharset(int, std::uint8_t) override {}
    void InvokeCharset(int) override {}

  private:
    TeletypeCopy& copy_;
  };

  Sink sink_;
  std::string line_;  // UTF-8
  AnsiParser parser_;
  StreamActions actions_{*this};
};

}  // namespace pc
