/*
 * Makes report values and renders them as text for the two standard streams. The plain flag, set
 * by the maker used, picks the layout: a plain report is one line on standard output, a full one
 * adds its position and a system error line.
 */
#include "dxfconvert/report.h"

#include <utility>

#include "reports/system_error.h"

namespace dxfconvert {

std::string Report::stdout_text() const {
  std::string text;
  text.reserve(message.size() + 64);
  text += plain ? ' ' : '\n';
  text += message;
  text += "  ";
  text += std::to_string(code);
  text += '\n';
  if (!plain) {
    if (position < 0) {
      // The magnitude of a negative 64-bit number, computed without overflow.
      text += "Writing position ";
      // For -5 the cast gives 2^64 - 5, and 0 minus that wraps round to 5; negating the signed
      // value would overflow at its minimum.
      text += std::to_string(0 - static_cast<std::uint64_t>(position));
      text += '\n';
    } else if (position > 0) {
      text += "Reading position ";
      text += std::to_string(position);
      text += '\n';
    }
  }
  return text;
}

std::string Report::stderr_text() const {
  if (plain) return {};
  return "Dos error : " + system_error_text(system_error) + "\n";
}

Report plain_report(std::string message, std::int16_t code) {
  return Report{true, std::move(message), code, 0, 0, system_error_text(0)};
}

Report full_report(std::string message, std::int16_t code, std::int64_t position, int system_error) {
  return Report{false, std::move(message), code, position, system_error, system_error_text(system_error)};
}

Report storage_report() { return plain_report("", NO_STORAGE); }

}  // namespace dxfconvert
