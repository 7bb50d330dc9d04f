#include "ctitle.h"

#include "cgameframe.h"
#include "colour.h"
#include "owned.h"
#include "platform/psound.h"
#include "screensprite.h"

void CTitle::Update() {
    // Playing a sound that already plays changes nothing, so this keeps the
    // title music repeating; RETURN, once seen, keeps stopping it again.
    plat::SoundBuffer* music = mpGameFrame->mSound.mpTitle;
    plat::SoundPlay(music);
    if (plat::IsKeyDown(plat::KEY_RETURN)) {
        mbSoundStop = true;
        plat::SoundStop(music);
    } else if (mbSoundStop) {
        plat::SoundStop(music);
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
