/*
 * Turns the command-line arguments into a THostOptions in one left-to-right pass. Options that
 * take a value consume the next argument through a small lambda that also advances the loop index.
 * Once every argument is read, the combinations are checked: driver against script, web against
 * both, and web address or token without web. Then the start parameters are built, either from the
 * --start-params JSON or from the five separate values. Every problem is raised as EHostError;
 * kHostUsage is the matching help text.
 */
#include "host_options.h"

#include "host_session.h"
#include "json_variant.h"
#include "platform/system/environment.h"
#include "platform/text/string_utils.h"

namespace ravlet::host {

const char* const kHostUsage =
    "usage: ravlet-host [options]\n"
    "  --driver              read commands as JSON lines on standard input\n"
    "  --script FILE         read the same commands from a file\n"
    "  --library PATH        the module to load (default: RavletC.so next to the program)\n"
    "  --registry FILE       registry file (default: the one built into the program)\n"
    "  --data-dir DIR        data folder of the stand-ins (RAVLET_DATA_DIR)\n"
    "  --user ID --company ID --database NAME --host-window N --extra TEXT\n"
    "                        the start parameters (default: empty texts and 0)\n"
    "  --start-params JSON   the start parameters as one JSON list instead\n"
    "  --no-open             do not open the window at start\n"
    "  --window-class NAME   (tests) the window class Open creates; \"\" for none\n"
    "  --pretty              replies over several indented lines, for reading\n"
    "  --run-jobs            run the report server's jobs in this process (RAVLET_RUN_JOBS=1)\n"
    "  --clock \"yyyy-mm-dd hh:nn:ss\"  (tests) the clock starts at that moment\n"
    "  --list-jobs           print the jobs the application server holds, one JSON line\n"
    "                        each, and end\n"
    "  --server HOST:PORT    the application server the module talks to, asked for the\n"
    "                        stored jobs (default: the server in process)\n"
    "  --web PORT            show the windows in a web browser at http://127.0.0.1:PORT/\n"
    "                        (0 picks a free port; the address is printed)\n"
    "  --web-address ADDR    listen there instead of loopback; the address then needs a\n"
    "                        token (printed with it)\n"
    "  --web-token TEXT      the token to require instead of a random one\n"
    "  --help\n";

THostOptions ParseHostOptions(const std::vector<std::string>& args) {
  THostOptions options;
  // The default is the module beside the program; a later --library replaces it.
  options.Library = qv::GetHostProgramFolder() + "RavletC.so";
  std::string user, company, database, extra;
  int host_window = 0;
  // Left unset until --start-params appears, so that its presence, not its content, decides over
  // the five separate values.
  std::optional<std::string> start_params;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    // Returns the next argument and advances i past it, so the loop does not read it as an option.
    // For {"--user","7"}, i goes from 0 to 1 here and the loop's ++i ends at 2. An option given
    // last throws instead.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw EHostError("The option " + option + " needs a value");
      return args[++i];
    };
    if (option == "--help" || option == "-h") {
      options.Help = true;
    } else if (option == "--driver") {
      options.Driver = true;
    } else if (option == "--script") {
      options.Script = value();
    } else if (option == "--library") {
      options.Library = value();
    } else if (option == "--registry") {
      options.Registry = value();
    } else if (option == "--data-dir") {
      options.DataDir = value();
    } else if (option == "--user") {
      user = value();
    } else if (option == "--company") {
      company = value();
    } else if (option == "--database") {
      database = value();
    } else if (option == "--host-window") {
      // Text that is not a whole number raises; the value is then the window number placed in the
      // start parameters.
      if (!qv::TryStrToInt(value(), host_window)) throw EHostError("--host-window takes a number");
    } else if (option == "--extra") {
      extra = value();
    } else if (option == "--start-params") {
      start_params = value();
    } else if (option == "--pretty") {
      options.Pretty = true;
    } else if (option == "--run-jobs") {
      options.RunJobs = true;
    } else if (option == "--clock") {
      options.Clock = value();
    } else if (option == "--list-jobs") {
      options.ListJobs = true;
    } else if (option == "--server") {
      options.Server = value();
      // Splits at the last colon, e.g. "db1:8080" gives colon 3 and port "8080". A colon at 0
      // means an empty host and is rejected, as is a port outside 1..65535.
      const size_t colon = options.Server.rfind(':');
      int port = 0;
      if (colon == std::string::npos || colon == 0 ||
          !qv::TryStrToInt(options.Server.substr(colon + 1), port) || port <= 0 || port > 65535)
        throw EHostError("--server takes HOST:PORT");
    } else if (option == "--no-open") {
      options.Open = false;
    } else if (option == "--window-class") {
      options.WindowClass = value();
    } else if (option == "--web") {
      // Unlike --server, port 0 is accepted here; it asks for a free port.
      int port = 0;
      if (!qv::TryStrToInt(value(), port) || port < 0 || port > 65535)
        throw EHostError("--web takes a port number (0 for a free one)");
      options.WebPort = port;
    } else if (option == "--web-address") {
      options.WebAddress = value();
      if (options.WebAddress.empty()) throw EHostError("--web-address takes an address");
    } else if (option == "--web-token") {
      options.WebToken = value();
      if (options.WebToken.size() < 8) throw EHostError("--web-token takes at least 8 characters");
    } else {
      // Anything unmatched raises, including a stray value that follows a flag taking none.
      throw EHostError("Unknown option " + option);
    }
  }
  // These checks run after the loop, so the order of the options on the command line does not
  // matter.
  if (options.Driver && !options.Script.empty())
    throw EHostError("--driver and --script exclude each other");
  // WebPort is an optional, so this tests whether --web was given at all; --web 0 counts as given.
  if (options.WebPort && (options.Driver || !options.Script.empty()))
    throw EHostError("--web takes the input from the page; it excludes --driver and --script");
  if (!options.WebPort && (!options.WebAddress.empty() || !options.WebToken.empty()))
    throw EHostError("--web-address and --web-token go with --web");
  if (start_params) {
    try {
      // A parse error is re-raised as EHostError with the option's name in front; any JSON value
      // is accepted, not only a list.
      options.StartParams = JsonToVariant(ParseJson(*start_params));
    } catch (const EJsonError& e) {
      throw EHostError(std::string("--start-params: ") + e.what());
    }
  } else {
    // Five elements in this order; unset ones stay empty texts and 0.
    options.StartParams = qv::VarArrayOf({user, company, database, host_window, extra});
  }
  return options;
}

}  // namespace ravlet::host
