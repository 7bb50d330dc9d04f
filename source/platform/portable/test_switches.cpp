/*
 * Holds the program's one set of switches; references handed out earlier see later changes.
 */
#include "platform/portable/test_switches.h"

namespace plat {
namespace {

TestSwitches gSwitches;

}  // namespace

void SetTestSwitches(const TestSwitches& switches) { gSwitches = switches; }

const TestSwitches& CurrentTestSwitches() { return gSwitches; }

}  // namespace plat
