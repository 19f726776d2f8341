#pragma once
// The system shell's verbs, as far as programs here use them: "open" hands a
// file or address to the desktop's opener, which starts the program the
// desktop associates with it (a browser for an address).
//
// The opener is the program named by QVR_SHELL_OPEN when set, else xdg-open
// found on PATH. It gets the target as its one argument, no shell in between,
// so no character of the target is interpreted.

#include <string>

namespace qv {

struct TShellResult {
  bool started = false;
  // Why nothing was opened: no opener, a refused target or verb, the
  // opener's failure. Empty once started.
  std::string reason;
};

// Runs the opener for verb "open" (any case) and waits up to a few seconds
// for its answer; an opener still running then counts as started. Another
// verb, an empty target or one starting with "-" (it would read as an
// option) is refused. Never raises.
TShellResult ShellExecute(const std::string& verb, const std::string& target);

// The opener that ShellExecute would run; empty when there is none.
std::string ShellOpener();

}  // namespace qv
