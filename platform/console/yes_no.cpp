#include "platform/console/yes_no.h"

#include "platform/console/keyboard.h"
#include "platform/types/ascii_case.h"

namespace pc {

char ReadYesNo(Keyboard& keyboard, const std::function<bool()>& keysGone) {
  for (;;) {
    if (keysGone()) return 0;
    std::uint8_t code = keyboard.ReadKey();
    if (code == 0) {
      keyboard.ReadKey();  // the scan code of the extended key, waiting with it
      continue;
    }
    char answer = UpCaseAscii(static_cast<char>(code));
    if (answer == 'J' || answer == 'N') return answer;
  }
}

}  // namespace pc
