// Naming and writing screen captures in the data folder.
#include "menus/ScreenCapture.h"

#include <array>
#include <string>
#include <system_error>

#include "platform/Log.h"
#include "platform/media/Png.h"
#include "platform/media/Screen.h"
#include "platform/store/PreferenceStore.h"

namespace dd {

// Turns a frame into a PNG file. saveScreenCapture gets the data folder from the shared preference
// store, makes sure screenshots/ exists, asks captureFileName for a name not yet taken and passes
// it to writePng; a step that fails logs its reason and ends the save with an empty optional.
// captureFileName creates nothing on disk.
std::filesystem::path captureFileName(const std::filesystem::path& dataDir, std::time_t when) {
    std::tm utc{};
    gmtime_r(&when, &utc);
    std::array<char, 32> stamp{};
    std::strftime(stamp.data(), stamp.size(), "%Y%m%dT%H%M%SZ", &utc);
    const std::filesystem::path folder = dataDir / "screenshots";
    const std::string base = std::string("deepdash-") + stamp.data();
    std::filesystem::path file = folder / (base + ".png");
    std::error_code ec;
    // The plain name counts as the first, so three captures in one second end in "Z.png",
    // "Z-2.png" and "Z-3.png". With ec, a failed query returns false instead of throwing and ends
    // the loop.
    for (int n = 2; std::filesystem::exists(file, ec); ++n) {
        file = folder / (base + "-" + std::to_string(n) + ".png");
    }
    return file;
}

std::optional<std::filesystem::path> saveScreenCapture(const ScreenImage& image) {
    PreferenceStore* store = PreferenceStore::shared();
    if (store == nullptr) {
        Log::error("screen capture not saved: there is no data folder");
        return std::nullopt;
    }
    std::filesystem::path dataDir = store->file().parent_path();
    std::error_code ec;
    std::filesystem::create_directories(dataDir / "screenshots", ec);
    // create_directories also returns false when the folder already exists, so only ec tells a
    // failure.
    if (ec) {
        Log::error("screen capture not saved: cannot make %s: %s",
                   (dataDir / "screenshots").c_str(), ec.message().c_str());
        return std::nullopt;
    }
    std::filesystem::path file = captureFileName(dataDir, std::time(nullptr));
    std::string error;
    if (!writePng(file, image, PngFormat::FastRgb, &error)) {
        Log::error("screen capture not saved: %s", error.c_str());
        return std::nullopt;
    }
    Log::info("screen capture saved to %s", file.c_str());
    return file;
}

}  // namespace dd
