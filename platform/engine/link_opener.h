#pragma once
// Hands a link to the desktop's opener (xdg-open) as one argument of its command line: no
// shell ever reads the address. The opener runs on its own; a thread of ours waits for it to
// end, so no finished opener is left behind as a zombie however many links a run opens.
#include <optional>
#include <string>

#include <sys/types.h>

namespace pounce {

// The opener's process id, or nothing when it could not be started.
std::optional<pid_t> openWithSystem(const std::string& url, const char* opener = "xdg-open");

// True for http:// and https:// links, whatever the case of the scheme ("HTTP://" is http).
bool isWebLink(const std::string& url);

}  // namespace pounce
