#pragma once
// Code page 437, the suite's character set, and its meeting with the host's UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// The Unicode character that shows a CP437 code on screen (the control range as the PC's glyphs).
char32_t Cp437ToUnicode(std::uint8_t code);
// The CP437 code of a Unicode character; -1 when CP437 lacks it.
int UnicodeToCp437(char32_t ch);

// True when the bytes are valid UTF-8 and hold at least one non-ASCII character.
bool IsUtf8WithNonAscii(std::string_view bytes);
// Converts valid UTF-8 to CP437, '?' for characters CP437 lacks.
std::string Utf8ToCp437(std::string_view utf8);
// The same, in the text's own storage (the CP437 form is never longer).
void Utf8ToCp437InPlace(std::string& text);
// The same on bytes held elsewhere; returns the converted length.
std::size_t Utf8ToCp437InPlace(char* text, std::size_t length);
// CP437 bytes as UTF-8 text (for the host terminal and PC_SCREEN).
std::string Cp437ToUtf8(std::string_view cp437);
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace pc
