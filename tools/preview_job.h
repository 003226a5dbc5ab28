// The program a preview runs, as one job with the builder in the user's
// terminal: the builder waits for it, passes the signals that end a program
// on to it, and stops and goes on with it, so that to the shell the two
// behave as one program.
#pragma once

#include <string>
#include <vector>

namespace builder {

// Runs the program at `path` with `arguments` (argv[0] first) and waits for
// it to end. Returns its exit status (128 + the signal when a signal ended
// it), or -1 with the errno value in `failure` when it could not be started.
//
// While it runs, SIGINT, SIGTERM and SIGHUP sent to the builder go to the
// program instead (one the builder was started with ignored stays ignored),
// and SIGQUIT is ignored. When the program stops, the builder stops with the
// same signal, and when the builder is continued it continues the program.
int RunAsJob(const std::string& path, const std::vector<std::string>& arguments, int& failure);

}  // namespace builder
