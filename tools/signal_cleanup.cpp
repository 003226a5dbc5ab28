// The signal handler that removes temporary files. It only calls unlinkat and
// re-raises the signal, both safe inside a handler.
#include "tools/signal_cleanup.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace builder {
namespace {

// Keeps a small fixed table of files and folders to delete, and empties it when a break signal
// arrives. Normal code fills a slot and later clears it; the handler walks the same table and
// heeds a slot only while Active is set. FolderFd is borrowed, so the caller must keep it open
// until the slot is forgotten.
struct Removal {
    volatile sig_atomic_t Active;
    int FolderFd;
    bool IsFolder;
    char Name[64];
};

constexpr int SlotCount = 4;
Removal Slots[SlotCount];

const int BreakSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// Files before folders: a preview's reader goes before the folder holding it.
void RemoveAll() {
    for (int pass = 0; pass < 2; ++pass) {
        for (Removal& slot : Slots) {
            if (slot.Active && slot.IsFolder == (pass == 1)) {
                unlinkat(slot.FolderFd, slot.Name, slot.IsFolder ? AT_REMOVEDIR : 0);
                slot.Active = 0;
            }
        }
    }
}

void OnBreak(int signal) {
    RemoveAll();
    struct sigaction action {};
    // The signal is blocked while its own handler runs, so the default action and the unblocking
    // must both be in place for raise to end the builder.
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signal);
}

sigset_t BreakSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : BreakSignals) {
        sigaddset(&set, s);
    }
    return set;
}

}  // namespace

void InstallSignalCleanup() {
    for (int s : BreakSignals) {
        struct sigaction old {};
        sigaction(s, nullptr, &old);
        if (old.sa_handler == SIG_IGN) {
            continue;  // ignored by whoever started the builder: stays ignored
        }
        struct sigaction action {};
        action.sa_handler = OnBreak;
        // The other break signals wait while one is handled, so a second one cannot cut RemoveAll
        // short.
        action.sa_mask = BreakSet();
        sigaction(s, &action, nullptr);
    }
}

int RemoveOnSignal(int folderFd, const char* name, bool isFolder) {
    // 63 characters fit beside the closing zero; a longer name is refused rather than cut to a
    // different one.
    if (std::strlen(name) >= sizeof Slots[0].Name) {
        return -1;
    }
    for (int i = 0; i < SlotCount; ++i) {
        if (!Slots[i].Active) {
            Slots[i].FolderFd = folderFd;
            Slots[i].IsFolder = isFolder;
            std::strcpy(Slots[i].Name, name);
            Slots[i].Active = 1;
            return i;
        }
    }
    return -1;
}

void Forget(int slot) {
    // Takes the -1 of a failed registration too, so callers need not test for it.
    if (slot >= 0 && slot < SlotCount) {
        Slots[slot].Active = 0;
    }
}

void BlockBreakSignals() {
    const sigset_t set = BreakSet();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

void UnblockBreakSignals() {
    const sigset_t set = BreakSet();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace builder
