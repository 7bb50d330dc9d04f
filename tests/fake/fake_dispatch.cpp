// Messages go straight to the game's window procedure.
#include "cgameframe.h"
#include "platform/pinput.h"

namespace plat {

void DispatchWindowMessage(const WindowMessage& message) { WndProc(message); }

}  // namespace plat
