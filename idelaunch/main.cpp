// idelaunch.exe: started by an outside development environment to run or debug
// an image with the debugger its own name names.  A windowed program: it opens
// a console only where it has something to show.
#include "host_services.h"
#include "launcher.h"

int main() { return static_cast<int>(idelaunch::run_launcher(idelaunch::host::own_command_line())); }
