#include "cgameframe.h"

#include "colour.h"
#include "contentroot.h"
#include "owned.h"
#include "screensprite.h"
#include "platform/pinput.h"
#include "platform/psound.h"

namespace {

// Where a fade-out leads, by the scene whose step runs when it ends.
constexpr int32_t kFadeOutTarget[] = {
    SCENE_PLAY,    // from SCENE_TITLE
    SCENE_RESULT,  // from SCENE_PLAY
    SCENE_PLAY,    // from SCENE_SELECT
    SCENE_SELECT,  // from SCENE_RESULT
};

// One texture of the game: where it comes from (under the content root), at
// what size and key, who owns it and who else draws it.
struct TextureRow {
    const char* path;
    int32_t width;
    int32_t height;
    uint32_t colourKey;
    plat::Texture** (*owner)(CGameFrame&);
    plat::Texture** (*borrower)(CGameFrame&);
};

constexpr int32_t FILE_SIZE = plat::TEXTURE_SIZE_OF_FILE;

// In load order. The first row is loaded before the sounds, the rest after.
const TextureRow kTextureTable[] = {
    {"texture/Title.png", 1280, 720, 0x00FFFFFF,
     [](CGameFrame& f) { return &f.mTitle.mpBackTexture; }, nullptr},
    {"texture/pTex.png", 64, 192, 0x00FFFFFF,
     [](CGameFrame& f) { return &f.mPlayer.mpTexture; }, nullptr},
    {"texture/mapchip.png", FILE_SIZE, FILE_SIZE, 0xFFFFFFFF,
     [](CGameFrame& f) { return &f.mStage.mpMapChip; }, nullptr},
    {"texture/stamp.png", FILE_SIZE, FILE_SIZE, 0x00FFFFFF,
     [](CGameFrame& f) { return &f.mPlayer.mpFootprintTexture; }, nullptr},
    {"texture/field2.png", FILE_SIZE, FILE_SIZE, 0,
     [](CGameFrame& f) { return &f.mStage.mpField2; }, nullptr},
    {"texture/banner.png", FILE_SIZE, FILE_SIZE, 0,
     [](CGameFrame& f) { return &f.mTitle.mpBannerTexture; },
     [](CGameFrame& f) { return &f.mResult.mpBannerTexture; }},
    {"texture/Fade.png", FILE_SIZE, FILE_SIZE, 0,
     [](CGameFrame& f) { return &f.mpFadeTexture; }, nullptr},
    {"texture/stageSelect.png", FILE_SIZE, FILE_SIZE, 0,
     [](CGameFrame& f) { return &f.mStageSelect.mpBackTexture; }, nullptr},
    {"texture/No.png", FILE_SIZE, FILE_SIZE, 0,
     [](CGameFrame& f) { return &f.mStageSelect.mpNumberTexture; }, nullptr},
    {"texture/RightKey.png", FILE_SIZE, FILE_SIZE, 0xFF000000,
     [](CGameFrame& f) { return &f.mStage.mpRightKey; }, nullptr},
    {"texture/LeftKey.png", FILE_SIZE, FILE_SIZE, 0xFF000000,
     [](CGameFrame& f) { return &f.mStage.mpLeftKey; }, nullptr},
    {"texture/UpKey.png", FILE_SIZE, FILE_SIZE, 0xFF000000,
     [](CGameFrame& f) { return &f.mStage.mpUpKey; }, nullptr},
    {"texture/DownKey.png", FILE_SIZE, FILE_SIZE, 0xFF000000,
     [](CGameFrame& f) { return &f.mStage.mpDownKey; }, nullptr},
    {"texture/time.png", FILE_SIZE, FILE_SIZE, 0x00FFFFFF,
     [](CGameFrame& f) { return &f.mTimer.mpTexture; },
     [](CGameFrame& f) { return &f.mResult.mpDigitTexture; }},
    {"texture/result.png", FILE_SIZE, FILE_SIZE, 0,
     [](CGameFrame& f) { return &f.mResult.mpBackTexture; }, nullptr},
    // The kept records' pieces, last: the game without them is as before.
    {"texture/record.png", FILE_SIZE, FILE_SIZE, 0,
     [](CGameFrame& f) { return &f.mResult.mpRecordTexture; },
     [](CGameFrame& f) { return &f.mStageSelect.mpRecordTexture; }},
};

bool IsDown(int32_t key) { return plat::IsKeyDown(key); }

}  // namespace

CGameFrame::~CGameFrame() {
    plat::ReleaseSprite(mpSprite);
    mpSprite = nullptr;

    // The sub-objects, last declared first; each releases what it owns.
    mResult.Release();
    mTimer.Release();
    mStageSelect.Release();
    mSound.Release();
    mPlayer.Release();
    mTitle.Release();
    mStage.Release();

    ReleaseOwned(mpFadeTexture);

    // Only now, with nothing made on it left, the device, then the graphics
    // object that made it.
    plat::ReleaseDevice(mpDevice);
    mpDevice = nullptr;
    plat::ReleaseGraphics(mpD3D);
    mpD3D = nullptr;
}

void CGameFrame::LoadTextures() {
    mScene = SCENE_TITLE;

    auto load = [this](const TextureRow& row) {
        const std::string path = ContentPath(row.path);
        plat::Texture* texture = plat::LoadTexture(
            mpDevice, path.c_str(), row.width, row.height, row.colourKey);
        if (texture == nullptr) {
            ReportUnusedContent("picture", "shown", path,
                                "its file holds no picture that can be read");
            return;
        }
        *row.owner(*this) = texture;
        if (row.borrower != nullptr) *row.borrower(*this) = texture;
    };

    // The title's first update plays its music, so the sounds come early.
    load(kTextureTable[0]);
    mSound.Init(mpHwnd);
    for (size_t i = 1; i < sizeof kTextureTable / sizeof kTextureTable[0]; ++i)
        load(kTextureTable[i]);

    mPlayer.mpGameFrame = this;
    mStage.mpGameFrame = this;
    mTitle.mpGameFrame = this;
    mStageSelect.mpGameFrame = this;
    mResult.mpGameFrame = this;

    // The stage select's best times share the timer's digits.
    mStageSelect.mpDigitTexture = mTimer.mpTexture;
    mRecordStore.Load();
    mGhost.Reserve();
}

void CGameFrame::Update() {
    mTitle.Update();
    mRecordStore.Update();
    mbGoal = mStage.mbGoalReached;
    mGhost.ReadToggleKey();

    // Global keys act at once, before the scene's own step. Each ends a
    // running fade-out, which would otherwise carry the game on to where it
    // led; a fade-in runs on.
    if (IsDown(plat::KEY_K)) {
        mScene = SCENE_TITLE;
        mTitle.mbSoundStop = false;
        if (mbFadeOut) CutFadeOut();
    } else if (mScene == SCENE_PLAY && IsDown(plat::KEY_SPACE)) {
        mScene = SCENE_SELECT;
        CutFadeOut();
    }

    // The scene's step, then its start condition; both are tested on every
    // update, also while a fade-out already runs.
    const int32_t scene = mScene;
    switch (scene) {
        case SCENE_TITLE:
            mTitle.Update();
            if (StartKeyHeld()) {
                mbFadeOut = true;
                plat::SoundPlay(mSound.mpOpenDoor);
                StartStage(0);
            }
            break;
        case SCENE_PLAY:
            PlayStep();
            if (mbGoal) {
                mbFadeOut = true;
                plat::SoundPlay(mSound.mpOpenDoor);
            }
            break;
        case SCENE_SELECT:
            mStageSelect.Update();
            if (StartKeyHeld()) {
                mbFadeOut = true;
                plat::SoundPlay(mSound.mpOpenDoor);
                StartStage(mStageSelect.mSelect);
            }
            break;
        case SCENE_RESULT:
            mResult.Update();
            if (StartKeyHeld()) mbFadeOut = true;
            break;
    }
    FadeOutStep(kFadeOutTarget[scene]);
    FadeInStep();

    plat::MatrixTranslation(&mFadeMatrix, 0.0f, 0.0f, 0.0f);
    plat::EndKeyUpdate();
}

bool CGameFrame::StartKeyHeld() const {
    // RETURN is ignored until the scene's fade-in has run out.
    return IsDown(plat::KEY_RETURN) && !mbFadeIn;
}

void CGameFrame::CutFadeOut() {
    mbFadeOut = false;
    mFadeAlpha = 0;
}

void CGameFrame::PlayStep() {
    // Once played, the stage is read afresh by its next start.
    mUnplayedStage = STAGE_NONE;
    mPlayer.Update();
    mStage.mScrollX = mPlayer.mVelocity.x;
    mStage.mScrollY = mPlayer.mVelocity.y;
    mStage.HitCheck();
    if (!mStage.mbGoalReached) mStage.ShiftField();
    mStage.UpdateBackdrop();
    if (mStage.mStageNo == 0) mStage.UpdateKeyHint();
    mPlayer.Settle();
    mPlayer.UpdateFootprints();
    mTimer.Update();
    if (!mbRunRecorded) mGhost.Record(mPlayer, mStage);
    mGhost.Step(mStage);
    // Saved the moment the goal is reached, not later, so nothing that
    // happens after it can lose the run.
    if (mStage.mbGoalReached && !mbRunRecorded) KeepRun();
}

void CGameFrame::KeepRun() {
    mbRunRecorded = true;
    if (!mStage.mbMapLoaded) return;  // played on another stage's map
    const RecordRun run = {mTimer.ElapsedUpdates(), mPlayer.StepCount()};
    // Its path goes with it, kept with the records when it is a record.
    mbNewRecord = mRecordStore.Save(mStage.mStageNo, run,
                                    mGhost.PathOf(mStage.mStageNo, run));
}

void CGameFrame::FadeOutStep(int32_t target) {
    if (!mbFadeOut) return;
    // A fade-out that starts while a fade-in runs (a goal reached early in a
    // stage) takes over; otherwise the two would cancel and freeze the game.
    mbFadeIn = false;
    mFadeAlpha += FADE_STEP;
    if (mFadeAlpha > 255) {
        mScene = target;
        mbFadeIn = true;
        mbFadeOut = false;
        mFadeAlpha = 255;
    }
}

void CGameFrame::FadeInStep() {
    if (!mbFadeIn) return;
    mFadeAlpha -= FADE_STEP;
    if (mScene != SCENE_RESULT && mFadeAlpha == FADE_CLOSE_DOOR_ALPHA) {
        plat::SoundPlay(mSound.mpCloseDoor);
    } else if (mFadeAlpha < 0) {
        mbFadeIn = false;
        mFadeAlpha = 0;
    }
}

void CGameFrame::StartStage(int32_t stageNo) {
    mPlayer.Reset();
    mStage.mStageNo = stageNo;
    if (stageNo == 0) mStage.UpdateKeyHint();
    mStage.mbGoalReached = false;
    mbRunRecorded = false;
    mbNewRecord = false;
    // RETURN held through a fade-out starts the same stage on every update;
    // its map is already read.
    if (stageNo != mUnplayedStage) mStage.LoadMap();
    mUnplayedStage = stageNo;
    mStage.LayOutTiles();
    mStage.SetUpBackdrop();
    mTimer.Reset();
    mGhost.Start(stageNo, mRecordStore);
}

void CGameFrame::Draw() {
    plat::SpriteBegin(mpSprite);
    switch (mScene) {
        case SCENE_TITLE:
            mTitle.Draw(mpSprite);
            break;
        case SCENE_PLAY:
            mStage.DrawBackdrop(mpSprite);
            mGhost.Draw(mpSprite, mPlayer);
            mPlayer.Draw(mpSprite);
            mStage.DrawTiles(mpSprite);
            if (mStage.mStageNo == 0) mStage.DrawKeyHint(mpSprite);
            mTimer.Draw(mpSprite);
            break;
        case SCENE_SELECT:
            mStageSelect.Draw(mpSprite);
            break;
        case SCENE_RESULT:
            mResult.Draw(mpSprite);
            break;
    }
    // The overlay goes over every picture, also when it is clear.
    DrawScreenSprite(mpSprite, mFadeMatrix, mpFadeTexture,
                     SCREEN_PICTURE_SOURCE, AlphaColour(mFadeAlpha));
    plat::SpriteEnd(mpSprite);
}
