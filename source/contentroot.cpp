#include "contentroot.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/psystem.h"

namespace {

// Under an install prefix, from the program's folder: the build tells where
// it installs the two.
constexpr const char* RELOCATED_DATA = "/" KELDORAIN_DATA_FROM_PROGRAM;

// A local static is built on the first call, so it is ready however early a path is asked for.
std::string& Root() {
    static std::string root = CONTENT_FOLDER;
    return root;
}

}  // namespace

std::vector<std::string> ContentPlaces(const std::string& executableFolder,
                                       const std::string& dataFolder) {
    const std::string folder = std::string("/") + CONTENT_FOLDER;
    // With "/opt/games" and no data folder the list is the bare folder name, then the one under
    // "/opt/games".
    std::vector<std::string> places = {CONTENT_FOLDER};
    if (!executableFolder.empty()) places.push_back(executableFolder + folder);
    // The installed layouts, only where the game is installed at all.
    if (dataFolder.empty()) return places;
    if (!executableFolder.empty())
        places.push_back(executableFolder + RELOCATED_DATA + folder);
    places.push_back(dataFolder + folder);
    return places;
}

std::vector<std::string> ContentPlacesHere() {
    // Started from its own folder (a double click), the working directory's
    // place is the program's: it is looked in, and named, once.
    std::vector<std::string> places;
    std::vector<std::string> shown;
    for (const std::string& place :
         ContentPlaces(plat::ExecutableFolder(), plat::InstalledDataFolder())) {
        const std::string name = ShownPlace(place);
        if (std::find(shown.begin(), shown.end(), name) != shown.end()) continue;
        shown.push_back(name);
        places.push_back(place);
    }
    return places;
}

bool FindContentRoot(const std::vector<std::string>& places) {
    for (const std::string& place : places) {
        if (plat::IsFolder(place.c_str())) {
            Root() = place;
            return true;
        }
    }
    return false;
}

std::string ShownPlace(const std::string& place) {
    std::filesystem::path shown = std::filesystem::u8path(place);
    if (place == CONTENT_FOLDER) {
        std::error_code error;
        // The error_code form does not throw; on failure the relative name is shown.
        const std::filesystem::path here = std::filesystem::current_path(error);
        if (!error) shown = here / shown;
    }
    // In the system's own separators.
    return shown.make_preferred().u8string();
}

std::string ContentPath(const char* relative) {
    std::string path;
    ContentPathInto(&path, relative);
    return path;
}

void ContentPathInto(std::string* path, const char* relative) {
    // The assign overwrites the old text first, so `relative` must not point into `path`.
    path->assign(Root()).append("/").append(relative);
}

void ReportUnusedContent(const char* kind, const char* use,
                         const std::string& path, const char* unreadable) {
    // A map missing is met at every start of its stage: it is said once.
    static std::vector<std::string> told;
    if (std::find(told.begin(), told.end(), path) != told.end()) return;
    told.push_back(path);
    std::error_code error;
    const bool there = std::filesystem::exists(std::filesystem::u8path(path), error);
    std::fprintf(stderr, "keldorain: %s \"%s\" is not %s: %s\n", kind,
                 path.c_str(), use, there ? unreadable : "its file is missing");
}
