// A game started on the fake platform, stepped one update and picture at a
// time the way the main loop runs it.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "cgameframe.h"
#include "fake_platform.h"
#include "gamemain.h"

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::Reset();
        Start();
    }
    void TearDown() override { game.reset(); }

    // Builds and loads a fresh game, as the program does before its loop.
    // Keys held by then are held from before the first scene; a test holds
    // its keys after.
    void Start() {
        game = std::make_unique<CGameFrame>();
        game->Construct();
        game->LoadTextures();
        fake::LookAtHeldKeys();
    }

    // Tears the running game down on the fake it was made on, then starts a
    // fresh one on a fresh fake.
    void Restart() {
        game.reset();
        fake::Reset();
        Start();
    }

    // Runs n frames.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) RunFrame(*game);
    }
    // Holds the keys for n frames, then lets them go.
    void Hold(std::initializer_list<int32_t> keys, int n = 1) {
        for (int32_t k : keys) fake::SetKey(k, true);
        Step(n);
        for (int32_t k : keys) fake::SetKey(k, false);
    }

    std::unique_ptr<CGameFrame> game;
};
