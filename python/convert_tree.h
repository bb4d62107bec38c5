#pragma once
// dxfconvert.convert_tree: a folder of drawings converted on this machine's cores or on the
// workers of a dask.distributed cluster.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

void add_convert_tree(pybind11::module_& module);
