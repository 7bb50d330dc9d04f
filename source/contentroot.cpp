#include "contentroot.h"

#include <filesystem>
#include <system_error>

#include "platform/psystem.h"

namespace {

// Under an install prefix, beside bin/.
constexpr const char* RELOCATED_DATA = "/../share/keldorain";

std::string& Root() {
    static std::string root = CONTENT_FOLDER;
    return root;
}

}  // namespace

std::vector<std::string> ContentPlaces(const std::string& executableFolder,
                                       const std::string& dataFolder) {
    const std::string folder = std::string("/") + CONTENT_FOLDER;
    std::vector<std::string> places = {CONTENT_FOLDER};
    if (!executableFolder.empty()) {
        places.push_back(executableFolder + folder);
        places.push_back(executableFolder + RELOCATED_DATA + folder);
    }
    if (!dataFolder.empty()) places.push_back(dataFolder + folder);
    return places;
}

std::vector<std::string> ContentPlacesHere() {
    return ContentPlaces(plat::ExecutableFolder(), plat::InstalledDataFolder());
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
    if (place != CONTENT_FOLDER) return place;
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    return error ? place : (here / place).u8string();
}

std::string ContentPath(const char* relative) {
    return Root() + "/" + relative;
}
