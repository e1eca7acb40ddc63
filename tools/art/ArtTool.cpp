// deepdash_art: writes the game's desktop icon, or a sheet of every sprite, from the art code.
//   deepdash_art icon FILE.png [SIZE]     deepdash_art sheet FILE.png [SCALE]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "art/Art.h"
#include "platform/media/Png.h"

// Paints sprites from the art code and writes them as one PNG, or prints how long each takes to
// paint. The first argument picks the command: icon scales a single sprite, times only prints, and
// sheet paints every sprite, places them in rows and then blends them onto one picture. The sheet
// works in that order because its height is known only after the last picture has its place. The
// exit code is 2 for wrong usage, 1 for a failed write and 0 otherwise.
int main(int argc, char** argv) {
    using namespace dd::art;
    if (argc < 3) {
        std::fprintf(stderr, "usage: deepdash_art icon|sheet FILE.png [SIZE|SCALE]\n");
        return 2;
    }
    std::string what = argv[1];
    std::string error;
    if (what == "icon") {
        float size = argc > 3 ? std::strtof(argv[3], nullptr) : 256.0f;
        const SpriteArt* icon = findSprite("app-icon");
        // The scale is the wanted size over the sprite's own width: a width of 128 at the default
        // 256 would give 2.
        Picture pic = paintSprite(*icon, size / icon->width);
        if (!dd::writePng(argv[2], dd::rgbaWords(pic.width, pic.height, pic.pixels),
                          dd::PngFormat::SmallRgba, &error)) {
            std::fprintf(stderr, "deepdash_art: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (what == "times") {
        // How long each sprite takes to paint at scale 1, slowest first.
        std::vector<std::pair<double, std::string_view>> times;
        for (const SpriteArt& s : sprites()) {
            auto t0 = std::chrono::steady_clock::now();
            Picture p = paintSprite(s, 1.0f);
            times.emplace_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count(),
                s.name);
        }
        // Sorting through reverse iterators puts the largest time first.
        std::sort(times.rbegin(), times.rend());
        for (const auto& [ms, name] : times) {
            // A string_view need not end in a null character, so the length is passed along, as
            // the int that %.*s expects.
            std::printf("%8.2f ms  %.*s\n", ms, static_cast<int>(name.size()), name.data());
        }
        return 0;
    }
    if (what != "sheet") {
        std::fprintf(stderr, "deepdash_art: unknown command '%s'\n", what.c_str());
        return 2;
    }
    // Every sprite on a dark grey ground, in rows, big backgrounds shrunk to fit the width.
    float scale = argc > 3 ? std::strtof(argv[3], nullptr) : 1.0f;
    const int sheetWidth = 1400;
    Picture sheet;
    sheet.width = sheetWidth;
    std::vector<Picture> pics;
    for (const SpriteArt& s : sprites()) {
        float k = scale;
        // The 20 are the margins of 10 on both sides. A sprite 2760 pixels wide at scale 1 gets
        // 1380 / 2760 = 0.5; the others keep the asked scale.
        if (s.width * s.density * k > sheetWidth - 20) {
            k = (sheetWidth - 20) / (s.width * s.density);
        }
        pics.push_back(paintSprite(s, k));
    }
    int x = 10, y = 10, rowH = 0;
    std::vector<std::pair<int, int>> at;
    for (const Picture& p : pics) {
        // A picture of 1380 still fits at x = 10, as it ends exactly at 1390. After one of 700, x
        // is 720, and a second of 700 would end at 1420, so it starts a new row below the tallest
        // picture of this one.
        if (x + p.width > sheetWidth - 10) {
            x = 10;
            y += rowH + 10;
            rowH = 0;
        }
        at.emplace_back(x, y);
        x += p.width + 10;
        rowH = std::max(rowH, p.height);
    }
    // y is the top of the last row, so that row's height is still to be added.
    sheet.height = y + rowH + 10;
    sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * sheet.height, 0xFF403830u);
    for (std::size_t i = 0; i < pics.size(); ++i) {
        const Picture& p = pics[i];
        for (int py = 0; py < p.height; ++py) {
            for (int px = 0; px < p.width; ++px) {
                std::uint32_t s = p.pixels[static_cast<std::size_t>(py) * p.width + px];
                std::uint32_t& d =
                    sheet.pixels[static_cast<std::size_t>(at[i].second + py) * sheet.width +
                                 at[i].first + px];
                // The top byte is alpha, and colours are not premultiplied by it. With alpha 128,
                // a channel of 200 over 56 gives about 100.4 + 27.9, stored as 128.
                float a = static_cast<float>(s >> 24) / 255.0f;
                std::uint32_t out = 0xFF000000u;
                for (int c = 0; c < 3; ++c) {
                    float sv = static_cast<float>((s >> (8 * c)) & 0xFF);
                    float dv = static_cast<float>((d >> (8 * c)) & 0xFF);
                    // The blend stays between the two channel values, so it fits its 8 bits and
                    // cannot spill into the next channel.
                    out |= static_cast<std::uint32_t>(sv * a + dv * (1 - a)) << (8 * c);
                }
                d = out;
            }
        }
    }
    if (!dd::writePng(argv[2], dd::rgbaWords(sheet.width, sheet.height, sheet.pixels),
                      dd::PngFormat::SmallRgba, &error)) {
        std::fprintf(stderr, "deepdash_art: %s\n", error.c_str());
        return 1;
    }
    std::printf("%zu sprites\n", pics.size());
    return 0;
}
