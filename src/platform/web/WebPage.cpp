// The browser side of the game's loop and save: emscripten's main-loop callback drives the frames,
// changed save files go back to IndexedDB through the page's syncfs, and the page calls in when
// it is hidden or closed. The page's part is web/site/deepdash-page.js.
#include "platform/web/WebPage.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

// The page's side (web/site/deepdash-page.js sets these on Module; each may be missing).
EM_JS(void, pageFirstFrame, (), {
    if (Module.deepdashFirstFrame)
        Module.deepdashFirstFrame();
});
EM_JS(void, pageSaveChanged, (), {
    if (Module.deepdashSaveChanged)
        Module.deepdashSaveChanged();
});
EM_JS(void, pageRunUnderWay, (int on), {
    if (Module.deepdashRunUnderWay)
        Module.deepdashRunUnderWay(on != 0);
});
EM_JS(void, pagePanelOpen, (int on), {
    if (Module.deepdashPanelOpen)
        Module.deepdashPanelOpen(on != 0);
});

namespace dd::web {

namespace {

struct Loop {
    std::function<bool()> frame;
    std::function<void()> done;
};

std::function<void()>& onHidden() {
    static std::function<void()> hidden;
    return hidden;
}

// The save folder and what its files looked like when they were last written back. Reading the
// folder costs more than the rest of a frame's web work, so the frames look at it a few times a
// second; the page hidden or closed and the last frame look at once.
struct SaveWatch {
    std::filesystem::path folder;
    std::uint64_t seen = 0;
    bool watching = false;
    double lookedAt = 0.0;  // ms on the page's clock
};

constexpr double kSaveLookMs = 250.0;

SaveWatch& saveWatch() {
    static SaveWatch w;
    return w;
}

// A fingerprint of the folder's files: their names, sizes and change times.
std::uint64_t fingerprint(const std::filesystem::path& folder) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        for (char c : it->path().filename().string()) {
            mix(static_cast<unsigned char>(c));
        }
        std::error_code e2;
        mix(static_cast<std::uint64_t>(it->file_size(e2)));
        mix(static_cast<std::uint64_t>(it->last_write_time(e2).time_since_epoch().count()));
    }
    return h;
}

// The work of the last frames, in milliseconds, for the page's figures.
struct FrameWork {
    std::array<float, 512> ms{};
    std::size_t count = 0;
};

FrameWork& frameWork() {
    static FrameWork w;
    return w;
}

void step(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    const double t0 = emscripten_get_now();
    bool more = loop->frame();
    FrameWork& work = frameWork();
    work.ms[work.count % work.ms.size()] = static_cast<float>(emscripten_get_now() - t0);
    ++work.count;
    static bool first = true;
    if (first) {
        first = false;
        pageFirstFrame();
    }
    if (SaveWatch& w = saveWatch(); emscripten_get_now() - w.lookedAt >= kSaveLookMs) {
        syncSaveIfChanged();
    }
    if (!more) {
        emscripten_cancel_main_loop();
        if (loop->done) {
            loop->done();
        }
        syncSaveIfChanged();
        delete loop;
    }
}

bool runState = false;
bool panelState = false;

WidgetLocator& widgetLocator() {
    static WidgetLocator locate;
    return locate;
}

}  // namespace

void runFrames(std::function<bool()> frame, std::function<void()> done) {
    auto* loop = new Loop{std::move(frame), std::move(done)};
    // 0 frames a second: the browser's animation-frame rate; no simulated infinite loop, so
    // main returns normally and the loop owns everything the frames use.
    emscripten_set_main_loop_arg(&step, loop, 0, 0);
}

void setOnHidden(std::function<void()> hidden) {
    onHidden() = std::move(hidden);
}

void watchSave(const std::filesystem::path& folder) {
    SaveWatch& w = saveWatch();
    w.folder = folder;
    w.seen = fingerprint(folder);
    w.watching = true;
}

void syncSaveIfChanged() {
    SaveWatch& w = saveWatch();
    if (!w.watching) {
        return;
    }
    w.lookedAt = emscripten_get_now();
    std::uint64_t now = fingerprint(w.folder);
    if (now == w.seen) {
        return;
    }
    w.seen = now;
    // The page owns the IndexedDB side (and queues a write that comes while one is going on).
    pageSaveChanged();
}

void setRunUnderWay(bool underWay) {
    if (underWay == runState) {
        return;
    }
    runState = underWay;
    pageRunUnderWay(underWay ? 1 : 0);
}

void setPanelOpen(bool open) {
    if (open == panelState) {
        return;
    }
    panelState = open;
    pagePanelOpen(open ? 1 : 0);
}

void setWidgetLocator(WidgetLocator locate) {
    widgetLocator() = std::move(locate);
}

}  // namespace dd::web

// The page's checks: where the named button is, in drawing pixels (x, y), or (-1, -1) when it is
// not shown. The two numbers stay valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const float* deepdash_widget_at(const char* name) {
    static std::array<float, 2> at{};
    at = {-1.0f, -1.0f};
    if (auto& locate = dd::web::widgetLocator(); locate && name != nullptr) {
        float x = 0.0f, y = 0.0f;
        if (locate(name, x, y)) {
            at = {x, y};
        }
    }
    return at.data();
}

// The figures of the page's benchmark: the q-quantile (0.5: the median) of the work of the last
// frames, in milliseconds, and the frames run so far.
extern "C" EMSCRIPTEN_KEEPALIVE double deepdash_frame_work_ms(double q) {
    const dd::web::FrameWork& work = dd::web::frameWork();
    std::size_t n = std::min(work.count, work.ms.size());
    if (n == 0) {
        return 0.0;
    }
    std::array<float, 512> sorted = work.ms;
    auto* end = sorted.data() + n;
    auto k = static_cast<std::size_t>(std::clamp(q, 0.0, 1.0) * static_cast<double>(n - 1));
    std::nth_element(sorted.data(), sorted.data() + k, end);
    return sorted[k];
}

extern "C" EMSCRIPTEN_KEEPALIVE double deepdash_frame_count() {
    return static_cast<double>(dd::web::frameWork().count);
}

// Called by the page on visibilitychange (hidden) and pagehide.
extern "C" EMSCRIPTEN_KEEPALIVE void deepdash_page_hidden() {
    if (auto& hidden = dd::web::onHidden()) {
        hidden();
    }
    dd::web::syncSaveIfChanged();
}
