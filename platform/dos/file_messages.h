#pragma once
// The words in which the suite's programs tell a user about a file: the converters end with one of
// them, Velmora says them about the files a script writes. Each follows the file's name.
#include <string_view>

namespace pc {

class Machine;

namespace file_message {
inline constexpr std::string_view kNotFound = " nicht gefunden.";
inline constexpr std::string_view kCannotRead = " kann nicht gelesen werden.";
inline constexpr std::string_view kCannotCreate = " kann nicht angelegt werden.";
inline constexpr std::string_view kWriteFailed = " konnte nicht vollstaendig geschrieben werden.";
inline constexpr std::string_view kSameFile = "Eingabe und Ausgabe sind dieselbe Datei.";
}  // namespace file_message

// Writes the name and the message as one console line and ends the program with exit code 1.
[[noreturn]] void EndWithFileMessage(Machine& machine, std::string_view name, std::string_view message);

}  // namespace pc
