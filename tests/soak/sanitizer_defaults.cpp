// SPDX-License-Identifier: MIT
// AddressSanitizer keeps freed memory in a quarantine, poisoned, before it hands it out again; by
// default 256 MB of it. Until that fills, resident memory climbs with every byte the program has
// ever freed, and a long run could not tell a leak from it. A small quarantine fills within the
// warm-up and still catches a use after free of anything freed in the last tens of pictures.
// ASAN_OPTIONS, when it names the setting, still wins.
extern "C" const char* __asan_default_options();  // NOLINT(bugprone-reserved-identifier)

// The name is the one AddressSanitizer looks for.
extern "C" const char* __asan_default_options() {  // NOLINT(bugprone-reserved-identifier)
  return "quarantine_size_mb=1";
}
