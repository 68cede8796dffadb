// SPDX-License-Identifier: MIT
#pragma once

namespace volutrix {

// Opens /dev/null on each of standard input, output and error that the program was started
// without. Called first thing in main: otherwise the next file the program opens (its display
// connection, say) takes the closed descriptor's number, and the first warning written to
// standard error lands in it. Descriptors that are open are left as they are.
void OpenClosedStandardStreams();

}  // namespace volutrix
