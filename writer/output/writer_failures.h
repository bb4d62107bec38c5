#pragma once
// How the drawing writer's failures end. The writer's state is the process's (one output, one
// set of tables), and so is its failure record: its position, its last failing condition, and
// its mode, which is FailureMode::EndProcess unless a program asks for failures to come back.

#include "reports/failure_record.h"

// The record every writer operation reports on.
FailureRecord& writer_failures();
