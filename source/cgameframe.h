// The one game object: owns the window, the device and every sub-object, runs
// the scenes and the fades between them.
#pragma once

#include <cstdint>
#include <string>

#include "cghost.h"
#include "cplayer.h"
#include "crecordstore.h"
#include "cresult.h"
#include "csound.h"
#include "cstage.h"
#include "cstageselect.h"
#include "ctimer.h"
#include "ctitle.h"
#include "platform/pinput.h"
#include "platform/pmatrix.h"
#include "platform/pvideo.h"

constexpr int32_t SCENE_TITLE = 0;
constexpr int32_t SCENE_PLAY = 1;
constexpr int32_t SCENE_SELECT = 2;
constexpr int32_t SCENE_RESULT = 3;

// The caption of every error box the game shows.
constexpr const char* ERROR_CAPTION = "ERROR";

// The fade overlay's alpha moves by this much per update.
constexpr int32_t FADE_STEP = 3;
// A running fade-in plays the closing door when its alpha falls to this.
constexpr int32_t FADE_CLOSE_DOOR_ALPHA = 180;

// The start-up question (UTF-8). A page, which cannot wait inside the
// construction, puts it up before the game starts.
constexpr const char* PROMPT_CAPTION = "確認";
constexpr const char* PROMPT_TEXT = "フルスクリーンにしますか？";

class CGameFrame {
public:
    CGameFrame() = default;
    ~CGameFrame();
    CGameFrame(const CGameFrame&) = delete;
    CGameFrame& operator=(const CGameFrame&) = delete;

    // Window, full-screen question, device and sprite.
    void Construct();
    void InitDirect3D();
    // The first scene, the fifteen textures and the sounds, then the back
    // pointers.
    void LoadTextures();

    // One step of the game and one picture.
    void Update();
    void Draw();
    void StartStage(int32_t stageNo);

    int32_t mWidth = 1280;
    int32_t mHeight = 720;
    std::string mClassName = "KELDORAIN";
    bool mbFullScreen = false;
    plat::Window* mpHwnd = nullptr;
    plat::Graphics* mpD3D = nullptr;
    plat::Device* mpDevice = nullptr;
    plat::Sprite* mpSprite = nullptr;
    plat::Texture* mpFadeTexture = nullptr;
    plat::Matrix mFadeMatrix = {};
    int32_t mFadeAlpha = 0;
    bool mbFadeIn = false;
    bool mbFadeOut = false;
    CStage mStage;
    CTitle mTitle;
    CPlayer mPlayer;
    CSound mSound;
    CStageSelect mStageSelect;
    CTimer mTimer;
    CResult mResult;
    bool mbGoal = false;
    int32_t mScene = SCENE_TITLE;
    // The best run of every stage, kept between games.
    CRecordStore mRecordStore;
    // The stage's best run walked again beside the player.
    CGhost mGhost;
    // This stage's run was offered to the records (at its goal), and it set
    // the stage's record.
    bool mbRunRecorded = false;
    bool mbNewRecord = false;

private:
    static constexpr int32_t STAGE_NONE = -1;

    bool StartKeyHeld() const;
    void CutFadeOut();
    void PlayStep();
    void FadeOutStep(int32_t target);
    void FadeInStep();
    void KeepRun();

    // The stage last started and not played since: its map is in mStage.
    int32_t mUnplayedStage = STAGE_NONE;
};
