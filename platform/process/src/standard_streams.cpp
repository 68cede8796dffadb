// SPDX-License-Identifier: MIT
#include "volutrix/platform/process/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

namespace volutrix {

void OpenClosedStandardStreams() {
  // open takes the lowest free number: while that is one of the three standard streams, the stream
  // was closed and now reads and writes nothing; the first number past them is given back.
  int opened = -1;
  do {
    opened = open("/dev/null", O_RDWR);
  } while (opened >= 0 && opened <= STDERR_FILENO);
  if (opened >= 0)
    close(opened);
}

}  // namespace volutrix
