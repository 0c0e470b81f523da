#pragma once
// Quernel: converts a received-mail folder into the per-name log form, with a line of dashes in
// front of every letter, counting the letters on the console.
//
//   quernel FOLDER            converted text to DOS standard output
//   quernel FOLDER OUTFILE    converted text to OUTFILE (created or overwritten without asking)
//
// Exit codes: 0 when done, also for the usage text and a missing folder (as the program always
// did); 1 when the folder cannot be read, the output cannot be created or not all of it could be
// written.
#include <array>
#include <string_view>

namespace pc {
class Machine;
}

namespace quernel {

inline constexpr std::array<std::string_view, 5> kUsage = {
    "Wandelt den received Folder des elm-Systems, das auf der Anlage verwendet wird,",
    "in die von Velmora benutzte form der *.LOG Dateien um, indem nach jedem Brief",
    "eine Zeile ---- eingefuegt wird.",
    "Aufruf:",
    "Quernel Eingabedateiname Ausgabedateiname",
};

inline constexpr std::string_view kNotFound = " nicht gefunden.";
inline constexpr std::string_view kCannotRead = " kann nicht gelesen werden.";
inline constexpr std::string_view kCannotCreate = " kann nicht angelegt werden.";
inline constexpr std::string_view kWriteFailed = " konnte nicht vollstaendig geschrieben werden.";
inline constexpr std::string_view kSameFile = "Eingabe und Ausgabe sind dieselbe Datei.";
inline constexpr std::string_view kCounterText = "Ich konvertiere Brief Nummer: ";

// Runs the program on machine.args; returns normally for exit code 0, ends through
// machine.Exit(1) on a failure.
void RunQuernel(pc::Machine& machine);

}  // namespace quernel
