#pragma once
// How a report ends once it is made: the one choice a program makes about failures, apart from
// the record that carries them (reports/failure_record.h), so that the writer's public header
// names the choice without the record.

#include <cstdint>

enum class FailureMode : std::uint8_t {
  EndProcess,  // printed on the console, and the process ends with status 1
  Throw,       // thrown to the caller as a ReportedFailure (reports/fatal_report.h)
};
