#pragma once
// SivoIRC: turns an IRC session cut out of VELMORA.LOG into plain text by replaying the piece on
// the ANSI console and copying out every screen line that leaves the client's conversation area
// (the capture's rules are in area_capture.h).
//
//   sivoirc PIECE            replay on the screen only
//   sivoirc PIECE OUTFILE    replay and write OUTFILE (asks before overwriting it; -y, --overwrite:
//                            yes beforehand); OUTFILE is replaced whole at the end
//   sivoirc - OUTFILE        the piece from standard input
//
// The display is the console device itself, never standard output, so the replay works with
// standard output redirected and headless (PC_DISPLAY=none). Keys: Space pauses until the next
// key, Esc ends early (what is on the screen is still written out). Headless and without keys,
// the question is asked on the terminal; with no terminal it counts as no and the run ends.
// Exit codes: 0 when done; 1 when the piece cannot be read, the output cannot be written or the
// question could not be asked.
#include <array>
#include <functional>
#include <string_view>

namespace pc {
class Machine;
}

namespace sivoirc {

inline constexpr std::array<std::string_view, 4> kUsage = {
    "Konvertiert eine aus der Datei VELMORA.LOG ausgeschnittene IRC-Session,",
    "die mit ANSI-Sequenzen verunstaltet ist, in eine saubere Form.",
    "Aufruf:",
    "SivoIRC EingabeDateiname AusgabeDateiname",
};

inline constexpr std::string_view kOverwriteQuestion = " existiert. Ueberschreiben (J/N)";
inline constexpr std::string_view kNotFound = " nicht gefunden.";
inline constexpr std::string_view kCannotRead = " kann nicht gelesen werden.";
inline constexpr std::string_view kCannotCreate = " kann nicht angelegt werden.";
inline constexpr std::string_view kWriteFailed = " konnte nicht vollstaendig geschrieben werden.";
inline constexpr std::string_view kSameFile = "Eingabe und Ausgabe sind dieselbe Datei.";
inline constexpr std::string_view kNoTerminalForAnswer = "Kein Terminal fuer die Antwort: N (-y ueberschreibt)";
inline constexpr std::string_view kStandardInputName = "-";
// The option that answers the question with J beforehand (-y).
inline constexpr std::string_view kOverwriteOption = "--overwrite";

// What the program takes from the host.
struct SivoIrcHost {
  // Asks the question (CP437) as one line on the user's terminal: 'J', 'N', or 0 when there is
  // no terminal to ask on.
  std::function<char(std::string_view question)> askOnTerminal;
};

// Runs the program on machine.args; returns normally for exit code 0, ends through
// machine.Exit(1) on a failure.
void RunSivoIrc(pc::Machine& machine, const SivoIrcHost& host = {});

}  // namespace sivoirc
