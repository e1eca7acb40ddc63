// Which renderer draws the window: the software one on a machine with no GPU (no GL loaded for
// it), the accelerated one with a GPU, the player's DEEPDASH_RENDERER above both; and a window the
// software renderer draws shows the same pixels as a screenshot of the same frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Registration.h"
#include "art/Art.h"
#include "core/LevelManager.h"
#include "platform/files/SceneLoader.h"
#include "platform/scene/World.h"
#include "platform/sdl/RendererChoice.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/store/PreferenceStore.h"

namespace dd {
namespace {

// The first two tests hand plain facts and strings to the choosing functions, so they need neither
// a window nor a GPU. The last one really draws: drawnFrame makes a backend, runs the fixture
// scene through a fixed number of frames and returns the pixels with the renderer's name. It is
// called once offscreen and once for a window, both in a child process, which reports its verdict
// through its exit code and a line on stderr.
TEST(RendererChoice, SoftwareWithoutAGpuAndThePlayersWordFirst) {
    struct Case {
        const char* what;
        // In the rows' braces: the player's word, whether SDL_RENDER_DRIVER is set, whether there
        // is a GPU, whether Mesa is told to draw on the CPU.
        RendererFacts facts;
        WindowRenderer renderer;
        // Expected only where the automatic choice lands on the GPU; a Gpu that the player or
        // SDL_RENDER_DRIVER asked for goes unchecked.
        bool checkGl;
        // False only for a word that is not understood; an empty word is as well known as "auto".
        bool knownAsk;
    };
    const Case cases[] = {
        {"no GPU: the software renderer, no GL loaded",
         {"", false, false, false},
         WindowRenderer::Software,
         false,
         true},
        {"a GPU: the accelerated renderer, its GL checked",
         {"", false, true, false},
         WindowRenderer::Gpu,
         true,
         true},
        {"auto is the default",
         {"auto", false, false, false},
         WindowRenderer::Software,
         false,
         true},
        {"Mesa told to draw on the CPU",
         {"", false, true, true},
         WindowRenderer::Software,
         false,
         true},
        {"asked for software with a GPU",
         {"software", false, true, false},
         WindowRenderer::Software,
         false,
         true},
        {"asked for the GPU without one",
         {"gpu", false, false, true},
         WindowRenderer::Gpu,
         false,
         true},
        {"SDL_RENDER_DRIVER set: SDL's choice",
         {"", true, false, false},
         WindowRenderer::Gpu,
         false,
         true},
        {"the player's word over SDL_RENDER_DRIVER",
         {"software", true, true, false},
         WindowRenderer::Software,
         false,
         true},
        {"an unknown word counts as auto",
         {"fast", false, false, false},
         WindowRenderer::Software,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RendererChoice got = chooseRenderer(c.facts);
        EXPECT_EQ(got.renderer, c.renderer);
        EXPECT_EQ(got.checkGl, c.checkGl);
        EXPECT_EQ(got.knownAsk, c.knownAsk);
    }
}

TEST(RendererChoice, TellsAGlThatDrawsOnTheCpu) {
    EXPECT_TRUE(isSoftwareGl("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(isSoftwareGl("softpipe"));
    EXPECT_TRUE(isSoftwareGl("Mesa DRI Software Rasterizer"));
    EXPECT_FALSE(isSoftwareGl("NVIDIA GeForce RTX 3060/PCIe/SSE2"));
    // The name holds "LLVM" just as llvmpipe's does, so a match on that word alone would wrongly
    // send this GPU to the software renderer.
    EXPECT_FALSE(isSoftwareGl("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)"));
    EXPECT_FALSE(isSoftwareGl("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
    EXPECT_FALSE(isSoftwareGl(""));

    EXPECT_TRUE(asksSoftwareGl("1"));
    EXPECT_TRUE(asksSoftwareGl("true"));
    EXPECT_FALSE(asksSoftwareGl("0"));
    EXPECT_FALSE(asksSoftwareGl("false"));
    EXPECT_FALSE(asksSoftwareGl(""));
    // std::getenv returns null for an unset variable, so null has to be accepted and mean no.
    EXPECT_FALSE(asksSoftwareGl(nullptr));
}

// A frame of the run fixture two seconds into its run, drawn by a backend of its own.
ScreenImage drawnFrame(bool offscreen, std::string* renderer) {
    SdlOptions o;
    o.catalogue = &art::catalogue();
    o.offscreen = offscreen;
    o.mute = true;
    o.vsync = false;
    std::string why;
    auto backend = SdlBackend::create(o, &why);
    if (!backend) {
        // A gtest ASSERT cannot leave a function that returns a value, so failures end the
        // process, with 2 to tell them from the 1 of differing pixels.
        std::fprintf(stderr, "no backend: %s\n", why.c_str());
        std::exit(2);
    }
    *renderer = backend->rendererName();
    ScreenImage img;
    {
        // The inner block destroys the world before the backend it points to.
        World world;
        world.setBackend(backend.get());
        auto loaded = SceneLoader::load(
            world, std::filesystem::path(DEEPDASH_SOURCE_DIR) / "tests/fixtures/RunLayers.json");
        if (!loaded) {
            std::fprintf(stderr, "%s\n", loaded.error.c_str());
            std::exit(2);
        }
        world.frame(1.0f / 60.0f);
        world.findObjectOfType<LevelManager>()->StartLevel();
        // 120 frames of 1/60 s are the two seconds, counted from StartLevel.
        for (int i = 0; i < 120; ++i) {
            world.frame(1.0f / 60.0f);
        }
        // Taken while the scene is still loaded; the image is returned by value and outlives both
        // world and backend.
        img = backend->capture(world);
        world.unloadScene();
    }
    return img;
}

// In a child process of its own: each backend starts and ends SDL, which the other tests of this
// process may be using.
TEST(RendererChoice, AWindowWithNoGpuDrawsTheScreenshotsPixels) {
    auto same = [] {
        // The drivers are set before any backend exists, because SDL reads them when it starts.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // A value left in the developer's shell would otherwise decide the renderer in place of
        // the automatic choice.
        unsetenv("SDL_RENDER_DRIVER");
        unsetenv("DEEPDASH_RENDERER");
        registerGameTypes();
        auto dir = std::filesystem::temp_directory_path() /
                   ("deepdash-renderer-" + std::to_string(::getpid()));
        int status = 0;
        {
            // std::exit does not destroy local objects, so this block closes the store before its
            // folder is removed.
            PreferenceStore store(dir / "save.db");
            PreferenceStore::setShared(&store);
            std::string shotRenderer, windowRenderer;
            ScreenImage shot = drawnFrame(true, &shotRenderer);
            ScreenImage window = drawnFrame(false, &windowRenderer);
            PreferenceStore::setShared(nullptr);
            // Checked before the pixels: a match between two frames proves nothing here unless the
            // software renderer drew both.
            if (windowRenderer != "software" || shotRenderer != "software") {
                std::fprintf(stderr, "drawn by %s and %s\n", windowRenderer.c_str(),
                             shotRenderer.c_str());
                status = 1;
            } else if (window.width != shot.width || window.height != shot.height ||
                       window.rgb != shot.rgb) {
                std::fprintf(stderr, "the window's pixels differ from the screenshot's\n");
                status = 1;
            } else {
                // EXPECT_EXIT looks for this text on stderr as well as for exit code 0.
                std::fprintf(stderr, "same pixels\n");
            }
        }
        std::filesystem::remove_all(dir);
        std::exit(status);
    };
    // This style starts the test binary afresh for the child instead of only forking, so no SDL
    // state or threads of the parent come along.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(same(), ::testing::ExitedWithCode(0), "same pixels");
}

}  // namespace
}  // namespace dd
