#include "velmora/serial/received_filter.h"

namespace velmora {

namespace {

constexpr int kRegionBottom = 22;
constexpr int kIrcFullBottom = 24;

bool IsLetter(char c) {
  char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  return u >= 'A' && u <= 'Z';
}

// A decimal number filling the whole text; -1 when it is empty or holds anything else.
// Clamped so that hostile digit runs cannot overflow.
int WholeNumber(std::string_view text) {
  if (text.empty()) return -1;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
    if (value > 9999) value = 9999;
  }
  return value;
}

// Recognises the introducers; returns whether the character may be shown now.
bool MatchIntroducers(EscapeFilterFields& f, char c) {
  bool show = true;
  for (std::size_t i = 0; i < kEscapeIntroducers.size(); ++i) {
    std::string_view intro = kEscapeIntroducers[i];
    if (c == intro[f.escapeMatch[i]]) {
      ++f.escapeMatch[i];
      show = false;
    } else {
      f.escapeMatch[i] = 0;
    }
    if (f.escapeMatch[i] >= intro.size()) {
      if (i == 2) f.inEscapeSequence = true;
      f.escapePending.Clear();
      f.escapeMatch.fill(0);
    }
  }
  return show;
}

// The scrolling-region sequence "top;bottom" (final r already removed).
void RegionSequence(EscapeFilterFields& f, FilterUse use, FilterSink& sink) {
  std::string_view params = f.escapePending.view();
  std::size_t semi = params.find(';');
  int top = WholeNumber(params.substr(0, semi));
  int bottom = WholeNumber(params.substr(semi + 1));
  if (use == FilterUse::SivoIrc && bottom == kIrcFullBottom) bottom = kRegionBottom;
  f.escapePending.Clear();
  if (bottom == kRegionBottom) sink.RegionStep(top < 0 ? 0 : top);
}

// The final letter of a control sequence arrived; returns whether the pending text is shown.
bool FinishSequence(EscapeFilterFields& f, char c, FilterUse use, FilterSink& sink) {
  f.inEscapeSequence = false;
  pc::Str255& pending = f.escapePending;
  if (use == FilterUse::SivoIrc) {
    std::size_t bracket = pending.view().find('[');
    if (bracket != std::string_view::npos) pending.Erase(0, bracket + 1);
  }
  if (pending.size() + 2 > pc::Str255::kMax) {  // would be cut: swallow it whole
    pending.Clear();
    return false;
  }
  if (c == 'r' && pending.view().find(';') != std::string_view::npos) {
    pending.Resize(pending.size() - 1);
    RegionSequence(f, use, sink);
    return false;
  }
  pc::Str255 whole("\x1b[");
  whole.Append(pending.view());
  pending = whole.view();
  return true;
}

}  // namespace

void FilterReceivedChar(EscapeFilterFields f, char c, FilterUse use, FilterSink& sink) {
  bool insideOnEntry = f.inEscapeSequence;
  f.escapePending.Append(c);
  bool show = false;
  if (!insideOnEntry) show = MatchIntroducers(f, c);
  if (insideOnEntry) show = IsLetter(c) && FinishSequence(f, c, use, sink);
  if (show) {
    sink.Show(f.escapePending.view());
    f.escapePending.Clear();
  }
}

}  // namespace velmora
