// Resource numbers that the resource script and the window code share.
#pragma once

#define KELDORAIN_ICON 1
