#include "textfilter/received_filter.h"

#include <algorithm>

#include "platform/types/ascii_case.h"

namespace textfilter {

namespace {

bool IsLetter(char c) { return pc::IsAsciiLetter(c); }

// Recognises the introducers; returns whether the character may be shown now.
bool MatchIntroducers(FilterState& f, char c) {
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

// The final letter of a control sequence arrived; returns whether the pending text is shown.
bool FinishSequence(FilterState& f, const FilterOptions& options) {
  f.inEscapeSequence = false;
  pc::Str255& pending = f.escapePending;
  if (options.cutAtFirstBracket) {
    std::size_t bracket = pending.view().find('[');
    if (bracket != std::string_view::npos) pending.Erase(0, bracket + 1);
  }
  if (pending.size() + 2 > pc::Str255::kMax) {  // would be cut: swallow it whole
    pending.Clear();
    return false;
  }
  pc::Str255 whole("\x1b[");
  whole.Append(pending.view());
  pending = whole.view();
  return true;
}

// Every introducer starts with ESC: any other byte met while nothing is held back is shown as is.
constexpr char kIntroducerStart = '\x1b';
static_assert(kEscapeIntroducers[0][0] == kIntroducerStart && kEscapeIntroducers[1][0] == kIntroducerStart &&
              kEscapeIntroducers[2][0] == kIntroducerStart);

bool NothingHeld(const FilterState& f) {
  return !f.inEscapeSequence && f.escapePending.empty() && f.escapeMatch[0] == 0 && f.escapeMatch[1] == 0 &&
         f.escapeMatch[2] == 0;
}

// A control sequence that lies whole at the start of the text while nothing is held back:
// shown as character by character it would be, without collecting it. Returns its length, or 0
// when it has to go the character way (not complete in this block, too long to be shown whole, or
// holding a '[' that the options cut at).
std::size_t WholeSequence(std::string_view text, const FilterOptions& options, FilterSink& sink) {
  if (text.size() < 3 || text[0] != kIntroducerStart || text[1] != '[') return 0;
  std::size_t final = 2;
  while (final < text.size() && !IsLetter(text[final])) ++final;
  if (final == text.size()) return 0;
  std::string_view params = text.substr(2, final - 2);
  if (params.size() + 3 > pc::Str255::kMax) return 0;
  if (options.cutAtFirstBracket && params.find('[') != std::string_view::npos) return 0;
  sink.Show(text.substr(0, final + 1));
  return final + 1;
}

}  // namespace

void FilterReceivedChar(FilterState& f, char c, const FilterOptions& options, FilterSink& sink) {
  bool insideOnEntry = f.inEscapeSequence;
  f.escapePending.Append(c);
  bool show = false;
  if (!insideOnEntry) show = MatchIntroducers(f, c);
  if (insideOnEntry) show = IsLetter(c) && FinishSequence(f, options);
  if (show) {
    sink.Show(f.escapePending.view());
    f.escapePending.Clear();
  }
}

void FilterReceivedText(FilterState& f, std::string_view text, const FilterOptions& options, FilterSink& sink) {
  while (!text.empty()) {
    std::size_t run = 0;
    if (NothingHeld(f)) {
      run = std::min(text.find(kIntroducerStart), text.size());
      if (run > 0) sink.Show(text.substr(0, run));
      if (std::size_t n = WholeSequence(text.substr(run), options, sink); n > 0) {
        text.remove_prefix(run + n);
        continue;
      }
    } else if (f.inEscapeSequence) {
      // Parameters up to the final letter stay collected (cut at the pending text's limit).
      while (run < text.size() && !IsLetter(text[run])) ++run;
      f.escapePending.Append(text.substr(0, run));
    }
    if (run == text.size()) return;
    FilterReceivedChar(f, text[run], options, sink);
    text.remove_prefix(run + 1);
  }
}

}  // namespace textfilter
