// SPDX-License-Identifier: MIT
#pragma once

#include <cairo.h>

#include <cstdio>
#include <string>

namespace volutrix::render {

// A file as the stream a Cairo SVG or PDF surface writes to. It keeps why a write failed, which
// Cairo does not tell, and that one did, which Cairo does not always tell either: a PDF's image
// cut short by a full disk finishes without an error status.
struct CairoFileStream {
  std::FILE* file = nullptr;
  int error = 0;  // errno of the first write that failed, 0 while none has
};

// The write function to give Cairo with a CairoFileStream as its closure.
cairo_status_t WriteToCairoFileStream(void* closure, const unsigned char* data,
                                      unsigned int length);

// Why a page written through `stream` is not whole, given the surface's status once finished;
// empty when it is.
std::string PageFailure(const CairoFileStream& stream, cairo_status_t status);

}  // namespace volutrix::render
