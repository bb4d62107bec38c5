#pragma once
// The console texts of the two programs. Every message begins with a line break; only the start
// message also ends with one.

#include <string_view>

struct ProgramTexts {
  std::string_view banner;        // shown above the usage text
  std::string_view usage_line;    // the command as a user types it
  std::string_view start_first;   // start message up to the input name
  std::string_view start_second;  // between the two names
};

inline constexpr std::string_view USAGE_HEADING = "\nUsage:";
inline constexpr std::string_view REFUSAL = "\nTo Dangerous to attempt change into same filename!";
inline constexpr std::string_view START_END = ".\n";
inline constexpr std::string_view WAIT = "\nPlease wait...";
inline constexpr std::string_view COMPLETION = "\nConvertion complete.";

extern const ProgramTexts KESTREL_TEXTS;
extern const ProgramTexts OSPREYS_TEXTS;
