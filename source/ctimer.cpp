#include "ctimer.h"

#include "owned.h"
#include "platform/pframe.h"
namespace {

// The top-left corner of the hours-tens cell.
constexpr float TIMER_X = 64.0f;
constexpr float TIMER_Y = 10.0f;

// One carry: when `digit` reaches `limit` it becomes 0 and `next` gains one.
struct Carry {
    int32_t CTimer::*digit;
    int32_t limit;
    int32_t CTimer::*next;
};

// Lowest first, so one update can ripple from the frames up to the hours.
constexpr Carry kCarries[] = {
    // The timer keeps wall time because the game updates this often.
    {&CTimer::mFrameCount, plat::UPDATES_PER_SECOND, &CTimer::mSecondOne},
    {&CTimer::mSecondOne, 10, &CTimer::mSecondTen},
    {&CTimer::mSecondTen, 6, &CTimer::mMinuteOne},
    {&CTimer::mMinuteOne, 10, &CTimer::mMinuteTen},
    {&CTimer::mMinuteTen, 6, &CTimer::mHourOne},
    {&CTimer::mHourOne, 10, &CTimer::mHourTen},
};

}  // namespace

void CTimer::Reset() {
    mFrameCount = 0;
    mHourTen = mHourOne = mMinuteTen = mMinuteOne = mSecondTen = mSecondOne = 0;
    mbStop = false;
}

void CTimer::Update() {
    // The strip has no digit beyond 9, so the count ends at 99:59:59 rather
    // than run into cells that are not digits.
    if (!mbStop && !AtLastSecond()) mFrameCount += 1;
    for (const Carry& carry : kCarries) {
        if (this->*carry.digit == carry.limit) {
            this->*carry.digit = 0;
            this->*carry.next += 1;
        }
    }
    PlaceTimeCells(mCell, TIMER_X, TIMER_Y);
}

bool CTimer::AtLastSecond() const {
    return mHourTen == 9 && mHourOne == 9 && mMinuteTen == 5 &&
           mMinuteOne == 9 && mSecondTen == 5 && mSecondOne == 9;
}

void CTimer::Digits(int32_t (&out)[TIME_DIGITS]) const {
    const int32_t digits[TIME_DIGITS] = {mHourTen,   mHourOne,   mMinuteTen,
                                         mMinuteOne, mSecondTen, mSecondOne};
    for (int32_t i = 0; i < TIME_DIGITS; ++i) out[i] = digits[i];
}

int32_t CTimer::ElapsedUpdates() const {
    const int32_t hours = mHourTen * 10 + mHourOne;
    const int32_t minutes = mMinuteTen * 10 + mMinuteOne;
    const int32_t seconds = mSecondTen * 10 + mSecondOne;
    return ((hours * 60 + minutes) * 60 + seconds) * plat::UPDATES_PER_SECOND +
           mFrameCount;
}

void CTimer::Draw(plat::Sprite* sprite) {
    int32_t digits[TIME_DIGITS];
    Digits(digits);
    DrawTimeCells(sprite, mpTexture, mCell, digits);
}

void CTimer::Release() {
    ReleaseOwned(mpTexture);
}
