// The play timer: counts play updates, 60 to the second, shown as HH:MM:SS.
#pragma once

#include <cstdint>

#include "digitstrip.h"
#include "platform/pmatrix.h"
#include "platform/pvideo.h"

class CTimer {
public:
    // Stage start: back to 00:00:00, counting.
    void Reset();
    // Play step, last.
    void Update();
    // Play draw, over the field.
    void Draw(plat::Sprite* sprite);
    // Teardown: the digit texture.
    void Release();
    // The six digits in display order, tens of hours first.
    void Digits(int32_t (&out)[TIME_DIGITS]) const;
    // The time shown, to the update: what the records compare.
    int32_t ElapsedUpdates() const;

    bool mbStop = false;
    plat::Texture* mpTexture = nullptr;
    plat::Matrix mCell[TIME_CELLS] = {};
    int32_t mFrameCount = 0;
    int32_t mHourTen = 0;
    int32_t mHourOne = 0;
    int32_t mMinuteTen = 0;
    int32_t mMinuteOne = 0;
    int32_t mSecondTen = 0;
    int32_t mSecondOne = 0;

private:
    bool AtLastSecond() const;
};
