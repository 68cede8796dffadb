// SPDX-License-Identifier: MIT
#include "volutrix/render/cairo_file_stream.h"

#include <cerrno>
#include <cstring>

namespace volutrix::render {

// Carries Cairo's output into a stdio file and afterwards puts a failure into words: the write
// function leaves an errno in the stream, and PageFailure reads it together with the surface's
// status.
cairo_status_t WriteToCairoFileStream(void* closure, const unsigned char* data,
                                      unsigned int length) {
  auto* stream = static_cast<CairoFileStream*>(closure);
  if (std::fwrite(data, 1, length, stream->file) == length)
    return CAIRO_STATUS_SUCCESS;
  if (stream->error == 0)
    stream->error = errno;
  return CAIRO_STATUS_WRITE_ERROR;
}

std::string PageFailure(const CairoFileStream& stream, cairo_status_t status) {
  // Looked at before the status, so that a failed write is told by its system reason even when
  // both are set.
  if (stream.error != 0)
    return std::strerror(stream.error);
  if (status != CAIRO_STATUS_SUCCESS)
    return std::string("cannot draw the picture: ") + cairo_status_to_string(status);
  return {};
}

}  // namespace volutrix::render
