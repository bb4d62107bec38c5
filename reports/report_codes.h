#pragma once
// Every report code by its bare name, for the raise sites inside the tree: the one table of
// codes is the public dxfconvert/report_codes.h, which callers compare a report's code with.

#include "dxfconvert/report_codes.h"

#define DXF_CODE_USING(name, code, form, message) using dxfconvert::name;
DXF_EVERY_CODE(DXF_CODE_USING)
#undef DXF_CODE_USING
