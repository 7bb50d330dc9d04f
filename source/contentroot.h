// Where the game's content folder is: looked for once at start, and every
// texture, map and sound path is built from it.
#pragma once

#include <string>
#include <vector>

// The folder's own name, wherever it lies.
constexpr const char* CONTENT_FOLDER = "GameResource v1.2";

// The places the folder is looked for, in order: the working directory's
// (what the game always did), the executable's own folder, then where the
// game is installed (the platform has a data folder): a relocatable
// install's <executable folder>/../share/games/keldorain (the program lies
// in <prefix>/games) and the data folder the build was configured with. An empty executable folder (the platform
// cannot tell) gives no place.
std::vector<std::string> ContentPlaces(const std::string& executableFolder,
                                       const std::string& dataFolder);

// ContentPlaces for this program, as the platform tells its folders, each
// place once (the working directory may be the program's folder).
std::vector<std::string> ContentPlacesHere();

// Makes the first of the places that is a folder the content root; false,
// and the root left as it was, when none is.
bool FindContentRoot(const std::vector<std::string>& places);

// A place as a player can find it: the working directory's one in full.
std::string ShownPlace(const std::string& place);

// A path under the content root, e.g. ContentPath("sound/title.wav"). Until
// a root is found, under the working directory's folder.
std::string ContentPath(const char* relative);
// The same, written into `path`, whose memory is reused: a stage start
// builds its map's path without allocating once a first one has.
void ContentPathInto(std::string* path, const char* relative);

// Called by the loaders for each piece of content they go without (the game
// plays on without it): one line on standard error, the first time only,
//   keldorain: <kind> "<path>" is not <use>: its file is missing
// or, where the file is there, the loader's `unreadable` in its place.
void ReportUnusedContent(const char* kind, const char* use,
                         const std::string& path, const char* unreadable);
