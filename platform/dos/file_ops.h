#pragma once
// Whole-file DOS services and the case-insensitive name rule.
#include <string>
#include <string_view>

namespace pc {

// The host path for a DOS name: the name as typed when it exists, else the entry of its directory
// that matches it without regard to case, else the name as typed (for creating).
std::string ResolveName(std::string_view name);

bool DeleteFile(std::string_view name);
bool RenameFile(std::string_view from, std::string_view to);

}  // namespace pc
