#include "velmora/session/address_lookup.h"

#include <set>
#include <string>

#include "platform/machine/machine.h"
#include "velmora/session/name_files.h"
#include "velmora/session/session_state.h"
#include "velmora/session/text_helpers.h"

namespace velmora {

namespace {

bool HasAt(std::string_view text) { return text.find('@') != std::string_view::npos; }

// Rewinds the names file (close and open again) and reads it for the first entry of that
// nickname; false when there is none or the file cannot be read.
bool FindNickname(SessionState& state, const pc::Str255& key, pc::Str255& value) {
  state.namesFile.Close();
  if (!state.namesFile.OpenRead(state.baseName.str() + ".NAM", SessionState::kNameFileBuffer,
                                pc::TextEncoding::UserText))
    return false;
  pc::Str255 nickname;
  while (!state.namesFile.Eof()) {
    const pc::Str255 line = state.namesFile.ReadLine();
    if (ParseNameEntry(line, nickname, value) && nickname == key) return true;
  }
  return false;
}

void AskForNamesFile(SessionState& state) {
  pc::Machine& machine = state.machine();
  while (!state.namesFile.IsOpen()) {
    machine.console.Write("Gebe Namesdateiname ein (ohne Erweiterung):");
    const pc::Str255 name = machine.console.ReadLine();
    if (FileExists(name.str() + ".NAM")) OpenNameFiles(state, name);
  }
}

// The key was not found, or it leads back into the chain already walked: ask for an address.
void AskForAddress(SessionState& state, const pc::Str255& key, std::string_view why,
                   pc::Str255& address) {
  pc::Machine& machine = state.machine();
  NewLineIfNeeded(machine);
  machine.console.SetTextColor(12);
  if (!key.empty()) machine.console.WriteLine("Nickname " + key.str() + std::string(why));
  machine.console.Write("Bitte InterNet-Adresse oder Nickname angeben:");
  address = machine.console.ReadLine();
}

}  // namespace

bool ParseNameEntry(std::string_view line, pc::Str255& nickname, pc::Str255& value) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  nickname = line.substr(0, colon);
  TrimBlanks(nickname);
  UpCaseInPlace(nickname);
  value = line.substr(colon + 1);
  TrimBlanks(value);
  const std::size_t blank = value.view().find(' ');
  if (blank != std::string_view::npos) value.Resize(blank);
  return true;
}

void LookupAddress(SessionState& state, pc::Str255& address) {
  AskForNamesFile(state);
  // Nicknames met on the way since the user last typed: a chain that returns to one of them
  // would never end.
  std::set<std::string> seen;
  while (!HasAt(address)) {
    pc::Str255 key = address;
    TrimBlanks(key);
    UpCaseInPlace(key);
    pc::Str255 value;
    if (!seen.insert(key.str()).second) {
      AskForAddress(state, key, " fuehrt im Kreis", address);
      seen.clear();
    } else if (key.empty() || !FindNickname(state, key, value)) {
      AskForAddress(state, key, " nicht gefunden", address);
      seen.clear();
    } else {
      address = value;
    }
  }
}

}  // namespace velmora
