// Screen captures for sharing: the frame's pixels written as a PNG under the data folder
// (the folder of the save file), in screenshots/deepdash-<UTC time>.png.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>

namespace dd {

struct ScreenImage;

// The file a capture taken at `when` goes to in `dataDir`: screenshots/deepdash-<UTC>.png, with
// "-2", "-3"... appended when a capture of the same second is there already.
std::filesystem::path captureFileName(const std::filesystem::path& dataDir, std::time_t when);

// Writes the capture and logs its path; on failure logs why and returns nothing. The data folder
// is that of the shared preference store.
std::optional<std::filesystem::path> saveScreenCapture(const ScreenImage& image);

}  // namespace dd
