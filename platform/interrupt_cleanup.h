#pragma once
// Nothing left behind by an interrupted save. While a save writes its hidden
// temporary file, SIGINT, SIGTERM and SIGHUP remove that file, then end the
// program by the same signal, as it would have ended without a handler (the
// shell and any caller see the usual status). The paths are kept in static
// buffers, one per file that may exist at once (the table and every further
// output of a run, which wait complete to be put in place together), so the
// handler needs nothing but unlink(2) and raise(3).
//
// A file size limit (RLIMIT_FSIZE) would otherwise end the program by SIGXFSZ
// halfway through a write; with SIGXFSZ ignored the write fails with EFBIG
// and the save reports "File too large" like any other write error.
//
// The temporary file is registered in two steps around the call that creates
// it, so that no signal can fall between its creation and its registration:
// a signal that comes while the create call runs is held until the caller
// says whether the file came into being. Several threads may be creating
// files at once: the program ends once none of them is inside that call, and
// meanwhile no thread creates a file or renames one into place.

namespace Rozideve::Platform {

// Installs the handlers for the whole process; from main, before any other
// thread starts. A signal that was ignored when the program started (nohup,
// a background job of a shell) stays ignored. SIGXFSZ is ignored.
void InstallInterruptCleanup();

// How many temporary files can be registered at once.
inline constexpr int kTemporaryFileSlots = 8;

// Names the temporary file about to be created (with O_EXCL, so that it is
// ours once created). Returns its slot, or -1 when the name is too long to
// keep or every slot is taken: that file is then not cleaned up.
int ClaimTemporaryFile(const char* path);
// After the create call of a claimed name: `created` says whether the file
// exists now. A signal that came meanwhile takes effect here.
void SettleTemporaryFile(int slot, bool created);
// Before a temporary file is renamed into place: when a signal is held, the
// program is about to end by it, and this thread waits for that rather than
// replace a file after the signal.
void WaitIfEnding();
// After the registered file was renamed into place or removed.
void ForgetTemporaryFile(int slot);

// Around the renames that put a run's complete files in place: a signal that
// comes meanwhile takes effect at ReleaseInterrupts, once every file is in
// place, so that a signal leaves the earlier files all or none.
void HoldInterrupts();
void ReleaseInterrupts();

}  // namespace Rozideve::Platform
