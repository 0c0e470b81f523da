#pragma once
// A receiver of the ANSI parser's actions that writes each down as a short text, for tests and
// the parser's fuzz target. Characters next to each other are one "text:" entry however the
// parser handed them on (Print or PrintRun), so a log does not depend on how the stream was cut.
//   text:<bytes>  U+XXXX  ctl:<code>  esc:[intermediate]<final>  g0:<final> g1:<final>  shift:<set>
//   csi:<prefix><p1;p2...><intermediates><final>   with a trailing ! when malformed
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/ansi_parser.h"

namespace pc::testing {

class AnsiActionLog final : public AnsiActions {
public:
  std::vector<std::string> entries;

  void Print(std::uint8_t byte) override { Text().push_back(static_cast<char>(byte)); }
  void PrintRun(std::string_view bytes) override { Text().append(bytes); }
  void PrintUnicode(char32_t ch) override {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(ch));
    entries.emplace_back(buffer);
  }
  void Control(std::uint8_t code) override { entries.push_back("ctl:" + std::to_string(code)); }
  void Escape(std::uint8_t intermediate, std::uint8_t final) override {
    std::string e = "esc:";
    if (intermediate != 0) e += static_cast<char>(intermediate);
    entries.push_back(e + static_cast<char>(final));
  }
  void ControlSequence(const CsiSequence& csi) override {
    std::string e = "csi:";
    if (csi.prefix != 0) e += static_cast<char>(csi.prefix);
    for (int i = 0; i < csi.paramCount; ++i) e += (i > 0 ? ";" : "") + std::to_string(csi.Raw(i));
    for (int i = 0; i < csi.intermediateCount && i < CsiSequence::kMaxIntermediates; ++i)
      e += static_cast<char>(csi.intermediates[static_cast<std::size_t>(i)]);
    e += static_cast<char>(csi.final);
    if (csi.malformed) e += '!';
    entries.push_back(e);
  }
  void DesignateCharset(int set, std::uint8_t final) override {
    entries.push_back("g" + std::to_string(set) + ":" + static_cast<char>(final));
  }
  void InvokeCharset(int set) override { entries.push_back("shift:" + std::to_string(set)); }

private:
  std::string& Text() {
    if (entries.empty() || entries.back().rfind("text:", 0) != 0) entries.emplace_back("text:");
    return entries.back();
  }
};

}  // namespace pc::testing
