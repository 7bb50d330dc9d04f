#include "ctitle.h"

#include "cgameframe.h"
#include "colour.h"
#include "owned.h"
#include "platform/psound.h"
#include "screensprite.h"

void CTitle::Update() {
    // Playing a sound that already plays changes nothing, so this keeps the
    // title music repeating; RETURN, once seen, keeps it stopped. Which of
    // the two it is is decided first: a play stopped again at once would
    // still be heard, for as long as the mixer ran between the two calls.
    plat::SoundBuffer* music = mpGameFrame->mSound.mpTitle;
    if (plat::IsKeyDown(plat::KEY_RETURN)) mbSoundStop = true;
    if (mbSoundStop) {
        plat::SoundStop(music);
    } else {
        plat::SoundPlay(music);
    }

    mBannerAlpha = NextBannerAlpha(mBannerAlpha);

    plat::MatrixTranslation(&mBackMat, 0.0f, 0.0f, 0.0f);
    plat::MatrixTranslation(&mBannerMat, BANNER_X, BANNER_Y, 0.0f);
}

void CTitle::Draw(plat::Sprite* sprite) {
    DrawScreenSprite(sprite, mBackMat, mpBackTexture, SCREEN_PICTURE_SOURCE,
                     COLOUR_OPAQUE_WHITE);
    DrawScreenSprite(sprite, mBannerMat, mpBannerTexture, BANNER_SOURCE,
                     AlphaColour(mBannerAlpha));
}

void CTitle::Release() {
    ReleaseOwned(mpBackTexture);
    ReleaseOwned(mpBannerTexture);
}
