// A host front that does what FEEDKEYS.COM does in DOSBox, so that the host
// build runs a key script exactly as the DOS build is given it: keys go into
// a model of the BIOS keyboard buffer when the program finds it empty, marks
// wait for the idle call, and the end of the program writes the snapshots.
#pragma once

#include <string>
#include <vector>

#include "tests/dos/key_script.h"

// Takes the script and the file the snapshots go to when the program exits
// (the front's exit writes it and ends the process with status 0).
void FeederFrontSetUp(const std::vector<ScriptItem>& items, const std::string& snapshotPath);
