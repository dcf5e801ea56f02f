#pragma once
// Standard input, output and error that a program was started without.

namespace Rozideve::Platform {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed (as after
// `>&- 2>&-`), so that no file the program opens later takes one of their
// numbers, where a message written to stdout or stderr would land inside it.
// To be called first thing in main, before anything opens a file. Without a
// /dev/null a directory holds the number instead: writes to it then fail,
// and are reported as failed writes, rather than going into a file.
void OpenMissingStandardDescriptors();

}  // namespace Rozideve::Platform
