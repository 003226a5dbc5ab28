// Files the builder has made for a moment (a temporary output, a preview's
// reader and its folder) and that must not outlive it: a break signal (Ctrl-C,
// SIGTERM, SIGHUP, SIGQUIT) or a broken pipe removes them before the builder
// ends as the signal would end it.
#pragma once

namespace builder {

// Handles the signals from now on. Safe to call more than once.
void InstallSignalCleanup();

// Removes `name` in the folder open as `folderFd` (a folder when `isFolder`)
// on a signal, until Forget is called with the returned slot. -1 when all
// slots are taken (the caller then goes on without the guard).
int RemoveOnSignal(int folderFd, const char* name, bool isFolder);
void Forget(int slot);

// Blocks the break signals while the caller creates a file and registers it,
// so that no signal falls between the two.
void BlockBreakSignals();
void UnblockBreakSignals();

}  // namespace builder
