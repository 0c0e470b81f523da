#pragma once
// Quernel: converts a received-mail folder into the per-name log form, with a line of dashes in
// front of every letter, counting the letters on the console.
//
//   quernel FOLDER            converted text to DOS standard output
//   quernel FOLDER OUTFILE    converted text to OUTFILE (replaced whole at the end, without asking)
//   quernel - [OUTFILE]       the folder from standard input (also `quernel` alone when standard
//                             input is a pipe or a file)
//
// Without a display (a pipe, cron) the count is a line at most once a second and a last one.
// Exit codes: 0 when done and for the usage text; 1 when the folder is missing or cannot be read,
// the output cannot be created or not all of it could be written (the old OUTFILE then stays).
#include <array>
#include <functional>
#include <string>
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
inline constexpr std::string_view kStandardInputName = "-";
inline constexpr std::string_view kWarning = "Warnung: ";
inline constexpr std::string_view kNoEnvelopeLine = " beginnt nicht mit einer \"From \"-Zeile.";

// What the program takes from the host.
struct QuernelHost {
  // Standard input is a pipe or a file: without parameters the folder comes from there.
  bool standardInputHoldsText = false;
  // A warning for standard error, beside the messages on the console.
  std::function<void(std::string_view text)> warn;
};

// Runs the program on machine.args; returns normally for exit code 0, ends through
// machine.Exit(1) on a failure.
void RunQuernel(pc::Machine& machine, const QuernelHost& host = {});

}  // namespace quernel
