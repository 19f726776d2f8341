#pragma once
// Facts about the workstation and the running program.

#include <string>
#include <vector>

namespace qv {

// QVR_USER_NAME, else USER or LOGNAME, else the account of the process.
std::string GetWindowsUserName();
// QVR_COMPUTER_NAME, else the host name.
std::string GetComputerName();
// TMPDIR when it names an existing folder, else "/tmp"; always ending in "/".
std::string GetTempFolder();
// The folder of the running program, ending in "/".
std::string GetHostProgramFolder();
// The running program's command line: the program first, then its
// arguments; empty when it cannot be read.
std::vector<std::string> GetProgramArguments();
// The file of the loaded program or shared library that contains the address;
// empty when none does.
std::string GetModuleFileNameOf(const void* addressInModule);

// The operating system's version as "major.minor.build": the text set with
// SetOSVersionText, else QVR_OS_VERSION, else the first three numbers of the
// kernel release (missing ones read as 0).
std::string GetOSVersionText();
// Makes GetOSVersionText report this text; an empty text goes back to the
// system's own version.
void SetOSVersionText(const std::string& version);

}  // namespace qv
