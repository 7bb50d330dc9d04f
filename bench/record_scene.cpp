// Writes what the game draws in one scene, frame by frame, for
// keldorain_bench_ideal to show: the game logic runs on the recording
// platform, so the list holds the game's draws and nothing of any backend.
//
//   keldorain_bench_record <scene> <frames> <out file>
//   keldorain_bench_record --scenes     (the names, one a line)
//
// The file: a line "texture <n> <colour key> <path>" for each texture, then
// for each frame a line "frame", and a line per draw:
// "draw <texture n> <left> <top> <right> <bottom> <centre x> <centre y>
// <ARGB colour> <m00> <m01> <m10> <m11> <m30> <m31>".
// Run from the repository root, where the maps are.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "cgameframe.h"
#include "fake_platform.h"
#include "gamemain.h"
#include "play_scene.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--scenes") == 0) {
        for (const bench::Scene& scene : bench::SCENES) {
            std::printf("%s\n", scene.name);
        }
        return 0;
    }
    const bench::Scene* scene = argc == 4 ? bench::FindScene(argv[1]) : nullptr;
    if (scene == nullptr) {
        std::fprintf(stderr, "usage: %s <scene> <frames> <out file>\n",
                     argv[0]);
        return 2;
    }
    const long frames = std::atol(argv[2]);
    std::FILE* out = std::fopen(argv[3], "w");
    if (out == nullptr) return 1;

    fake::Reset();
    auto game = std::make_unique<CGameFrame>();
    game->Construct();
    game->LoadTextures();
    bench::Enter(*game, *scene);

    std::map<const plat::Texture*, int> numbers;
    int32_t held = 0;
    for (long update = 0; update < frames; ++update) {
        bench::StayInScene(*game, *scene);
        const int32_t key = bench::SceneKey(*scene, update);
        if (key != held) {
            if (held != 0) fake::SetKey(held, false);
            if (key != 0) fake::SetKey(key, true);
            held = key;
        }
        fake::Recorded().soundCalls.clear();
        RunFrame(*game);
        std::fprintf(out, "frame\n");
        for (const fake::DrawRecord& d : fake::Recorded().frameDraws) {
            auto found = numbers.find(d.texture);
            if (found == numbers.end()) {
                found = numbers.emplace(d.texture, int(numbers.size())).first;
                std::fprintf(out, "texture %d %08x %s\n", found->second,
                             d.texture->colourKey, d.texture->path.c_str());
            }
            const plat::Matrix& m = d.transform;
            std::fprintf(out,
                         "draw %d %d %d %d %d %.9g %.9g %08x %.9g %.9g %.9g "
                         "%.9g %.9g %.9g\n",
                         found->second, d.source.left, d.source.top,
                         d.source.right, d.source.bottom, d.centre.x,
                         d.centre.y, d.colour, m.m[0][0], m.m[0][1],
                         m.m[1][0], m.m[1][1], m.m[3][0], m.m[3][1]);
        }
    }
    std::fclose(out);
    return 0;
}
