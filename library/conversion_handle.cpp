// Making and freeing conversion handles, in every build that converts on them.

#include "library/conversion_handle.h"

#include <new>

extern "C" {

dxf_handle* dxf_new(void) { return new (std::nothrow) dxf_handle; }

void dxf_free(dxf_handle* handle) { delete handle; }

}  // extern "C"
