// The player's home folder on a POSIX system.
#pragma once

#include <string>

namespace plat {

// Called by whoever places a file of the player's (the records): $HOME, or
// where the password database puts the user's home when HOME is unset or
// empty (a service, a sandbox, `env -i`); empty when neither tells.
std::string HomeFolder();

}  // namespace plat
