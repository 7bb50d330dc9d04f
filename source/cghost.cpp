#include "cghost.h"

#include "colour.h"
#include "cplayer.h"
#include "cstage.h"
#include "platform/pinput.h"

void CGhost::Reserve() {
    // Every path fits its room, so neither a start nor a goal allocates.
    mWalked.reserve(GHOST_MOST_BYTES);
    mBytes.reserve(GHOST_MOST_BYTES);
    mRecording.Reserve();
}

void CGhost::ReadToggleKey() {
    const bool down = plat::IsKeyDown(plat::KEY_G);
    if (down && !mbToggleHeld) mbShown = !mbShown;
    mbToggleHeld = down;
}

void CGhost::Start(int32_t stage, const CRecordStore& store) {
    mRecording.Begin();
    mbActive = false;
    mUpdatesLeft = 0;
    // Has holds only for a stage the records know.
    const CRecords& records = store.Records();
    if (records.Has(stage)) Walk(store.Path(stage), stage, records.Best(stage));
}

void CGhost::Walk(const std::string& path, int32_t stage, const RecordRun& run) {
    // A path that is missing, cut or another record's is no ghost (another
    // copy of the game may have set a better record since); the next
    // record writes it anew.
    if (!IsGhostPathOf(path, stage, run)) return;
    mWalked = path;
    GhostHead head;
    ReadGhostHead(mWalked, &mAt, &head);
    mPose = {head.x, head.y, 0, 0};
    mRun = {};
    mUpdatesLeft = GhostUpdatesOf(head.run);
    mFadeUpdates = 0;
}

void CGhost::Record(const CPlayer& player, const CStage& stage) {
    const plat::Vector2 origin = stage.DrawnOrigin();
    mRecording.Add(player.mPos.x - origin.x, player.mPos.y - origin.y,
                   player.mAngle, player.mWalkFrame);
}

void CGhost::Step(const CStage& stage) {
    if (mUpdatesLeft > 0) {
        // Checked whole at the start, so every run is there.
        if (mRun.count == 0) ReadGhostRun(mWalked, &mAt, &mRun);
        --mRun.count;
        --mUpdatesLeft;
        mPose = {mPose.x + mRun.dx, mPose.y + mRun.dy, mRun.facing, mRun.frame};
        mAlpha = GHOST_ALPHA;
        mbActive = true;
    } else if (mbActive) {
        // At its goal it stands and fades out.
        ++mFadeUpdates;
        mPose.frame = 0;
        mAlpha = GHOST_ALPHA * (GHOST_FADE_UPDATES - mFadeUpdates) /
                 GHOST_FADE_UPDATES;
        if (mFadeUpdates >= GHOST_FADE_UPDATES) mbActive = false;
    }
    if (!mbActive) return;
    const plat::Vector2 origin = stage.DrawnOrigin();
    CPlayer::PlaceFigure(&mWorld, &mRotation, &mTranslation,
                         float(mPose.x) + origin.x, float(mPose.y) + origin.y,
                         float(mPose.facing) * GHOST_DEGREES_PER_FACING);
}

const std::string* CGhost::PathOf(int32_t stage, const RecordRun& run) {
    return mRecording.Encode(stage, run, &mBytes) ? &mBytes : nullptr;
}

void CGhost::Draw(plat::Sprite* sprite, const CPlayer& player) const {
    if (!mbShown || !mbActive) return;
    player.DrawFigure(sprite, mWorld, mPose.frame, AlphaColour(mAlpha));
}
