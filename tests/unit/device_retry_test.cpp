// When a sound device that will not open is tried again, and which failure
// the player is told of: each case is a story of failures, losses and
// opens, with the times a try is and is not due.
#include <gtest/gtest.h>

#include <vector>

#include "platform/portable/device_retry.h"

namespace {

using plat::DeviceRetry;

enum Op { FAIL, LOST, OPEN, DUE, NOT_DUE };
struct Step {
    Op op;
    int64_t now;
    bool told = false;  // FAIL: the failure is the one the player hears of
};
struct Case {
    const char* name;
    std::vector<Step> steps;
};

const Case kCases[] = {
    {"TheWaitsDoubleUpToTheLongest",
     {{FAIL, 0, true}, {NOT_DUE, 999}, {DUE, 1000}, {FAIL, 1000},
      {NOT_DUE, 2999}, {DUE, 3000}, {FAIL, 3000}, {NOT_DUE, 6999},
      {DUE, 7000}, {FAIL, 7000}, {NOT_DUE, 10999}, {DUE, 11000},
      {FAIL, 11000}, {DUE, 15000}}},
    {"ATryComesLateWhenFramesDo",
     {{FAIL, 0, true}, {DUE, 5000}, {FAIL, 5000}, {NOT_DUE, 6999},
      {DUE, 7000}}},
    {"AnOpenDeviceIsNotTried", {{NOT_DUE, 0}, {NOT_DUE, 100000}}},
    {"OpenedStopsTheTriesAndTellsAgainAfter",
     {{FAIL, 0, true}, {FAIL, 1000}, {OPEN, 3000}, {NOT_DUE, 100000},
      {FAIL, 100000, true}, {DUE, 101000}}},
    {"ALossIsTriedAfterTheFirstWaitAndTheTryThatFailsIsTold",
     {{LOST, 50000}, {NOT_DUE, 50999}, {DUE, 51000}, {FAIL, 51000, true},
      {DUE, 52000}, {FAIL, 52000}, {NOT_DUE, 53999}, {DUE, 54000}}},
    {"ALossAfterLongFailuresStartsTheWaitsAfresh",
     {{FAIL, 0, true}, {FAIL, 1000}, {FAIL, 3000}, {FAIL, 7000},
      {OPEN, 8000}, {LOST, 20000}, {DUE, 21000}, {FAIL, 21000, true},
      {DUE, 22000}}},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class Retry : public ::testing::TestWithParam<Case> {};

TEST_P(Retry, FollowsItsStory) {
    DeviceRetry retry;
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE(step.now);
        switch (step.op) {
            case FAIL:
                EXPECT_EQ(retry.Failed(step.now), step.told);
                break;
            case LOST:
                retry.Lost(step.now);
                break;
            case OPEN:
                retry.Opened();
                break;
            case DUE:
                EXPECT_TRUE(retry.Due(step.now));
                break;
            case NOT_DUE:
                EXPECT_FALSE(retry.Due(step.now));
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DeviceRetry, Retry, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
