// The console control handler: Ctrl-C, Ctrl-Break, the window's close, a log-off or a shutdown
// end the process in order, through the machine that installed it.
#pragma once

namespace kz {

class windows_platform;

// Installs the handler for the machine's console events.
void control_handler_install(windows_platform& machine);
// Removes it again, if the machine installed it.
void control_handler_remove(windows_platform& machine);

}  // namespace kz
