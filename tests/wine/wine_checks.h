// The test programs run under Wine print one "ok ..." or "FAIL ..." line a
// check, read by their Python drivers, and end with 0 when every check held.
#pragma once

#include <cstdio>
#include <string>

inline int gFailures = 0;

inline void Check(bool condition, const std::string& what) {
    std::printf("%s %s\n", condition ? "ok  " : "FAIL", what.c_str());
    std::fflush(stdout);
    if (!condition) ++gFailures;
}
