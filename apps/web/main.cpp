#include "apps/player/PlayerComponents.h"
#include "apps/web/WebPage.h"
#include "apps/web/XrPose.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

// The page's program: the page's script passes the query's choices as arguments (--test,
// --mono, --no-lens, --viewer-profile v1|v2, --screen-inches D, --captions), learns through
// Module.onPageReady that the scene is loaded (or through Module.onPageError why not), and from
// then on calls the functions below from its event handlers.

namespace {

constexpr const char* kScene = "/assets/ostmere.scene.json";

// Lives as long as the page: the runtime never exits.
std::unique_ptr<WebPage> gPage;

WebPage::Options ReadOptions(int aCount, char** aArguments) {
    WebPage::Options options;
    for (int i = 1; i < aCount; ++i) {
        const std::string argument = aArguments[i];
        if (argument == "--test") {
            options.Test = true;
        } else if (argument == "--mono") {
            options.Stereo = false;
        } else if (argument == "--no-lens") {
            options.Lens = false;
        } else if (argument == "--captions") {
            options.Captions = true;
        } else if (argument == "--viewer-profile" && i + 1 < aCount) {
            const std::string name = aArguments[++i];
            std::string error;
            if (name != "v1" && name != "v2") {
                std::cerr << "ostmere: viewer " << name << " is not v1 or v2 (v2 is used)\n";
            } else {
                options.Profile = *Desktop::ViewerProfile::Find(name, error);
            }
        } else if (argument == "--screen-inches" && i + 1 < aCount) {
            const std::string text = aArguments[++i];
            char* end = nullptr;
            const float inches = std::strtof(text.c_str(), &end);
            if (end == text.c_str() || *end != '\0' || !(inches >= 2.0f && inches <= 20.0f)) {
                std::cerr << "ostmere: screen " << text << " is not a diagonal of 2 to 20 inches ("
                          << options.ScreenDiagonal << " is used)\n";
            } else {
                options.ScreenDiagonal = inches;
            }
        } else {
            std::cerr << "ostmere: unknown page argument " << argument << " (ignored)\n";
        }
    }
    return options;
}

EM_BOOL OnAnimationFrame(double aNowMs, void*) {
    gPage->Frame(aNowMs);
    return EM_TRUE;
}

EM_JS(void, ShowError, (const char* aError), {
    if (Module.onPageError) {
        Module.onPageError(UTF8ToString(aError));
    }
});

EM_JS(void, TellPageReady, (), {
    if (Module.onPageReady) {
        Module.onPageReady();
    }
});

void ReportError(const std::string& aError) {
    std::cerr << "ostmere: " << aError << '\n';
    ShowError(aError.c_str());
}

} // namespace

extern "C" {

// The viewer tapped the start layer and answered what the page asked.
EMSCRIPTEN_KEEPALIVE void ostmere_start() {
    gPage->Start();
}

// The page was hidden (1) or shows again (0).
EMSCRIPTEN_KEEPALIVE void ostmere_pause(int aHidden) {
    gPage->SetPaused(aHidden != 0);
}

// The present heading becomes forward (the start, a double tap).
EMSCRIPTEN_KEEPALIVE void ostmere_recentre() {
    gPage->Device().Recentre();
}

// The page entered (1) or left (0) a WebXR session.
EMSCRIPTEN_KEEPALIVE void ostmere_xr(int aActive) {
    gPage->SetXr(aActive != 0);
}

// One frame of the WebXR session, as the runtime gives it in its own axes: aViewer the viewer's
// position (3 floats) and orientation (x, y, z, w); aViews aViewCount views of 23 floats each,
// the eye's position (3), the projection (16, column-major) and the viewport (left, bottom,
// width, height).
EMSCRIPTEN_KEEPALIVE void ostmere_xr_frame(double aNowMs, const float* aViewer, int aViewCount,
                                           const float* aViews) {
    const glm::vec3 position(aViewer[0], aViewer[1], aViewer[2]);
    const glm::quat orientation(aViewer[6], aViewer[3], aViewer[4], aViewer[5]);
    std::vector<Desktop::SceneRenderer::View> views;
    for (int i = 0; i < aViewCount; ++i) {
        const float* view = aViews + 23 * i;
        Desktop::SceneRenderer::View drawn;
        drawn.Viewport = glm::ivec4(view[19], view[20], view[21], view[22]);
        // The eyes lie along the head's right axis.
        drawn.EyeOffset =
            XrPose::EyeOffset(position, orientation, glm::vec3(view[0], view[1], view[2])).x;
        drawn.Projection = XrPose::Projection(view + 3);
        views.push_back(drawn);
    }
    gPage->XrFrame(aNowMs, XrPose::Orientation(aViewer[3], aViewer[4], aViewer[5], aViewer[6]),
                   views);
}

// The browser gave the lost WebGL context back.
EMSCRIPTEN_KEEPALIVE void ostmere_restore_graphics() {
    std::string error;
    if (!gPage->RestoreGraphics(error)) {
        ReportError(error);
    }
}

// A deviceorientation event: degrees, NaN for a null angle; aScreenAngle from
// screen.orientation.angle.
EMSCRIPTEN_KEEPALIVE void ostmere_orientation(double aAlpha, double aBeta, double aGamma,
                                              double aScreenAngle) {
    gPage->Device().Read(aAlpha, aBeta, aGamma, aScreenAngle);
}

// A drag on the canvas by CSS pixels: right turns right, down looks down.
EMSCRIPTEN_KEEPALIVE void ostmere_drag(double aDeltaX, double aDeltaY) {
    gPage->Mouse().Turn(static_cast<float>(aDeltaX), static_cast<float>(aDeltaY));
}

// The page's audio context runs at aSampleRate (Hz).
EMSCRIPTEN_KEEPALIVE void ostmere_open_audio(int aSampleRate) {
    gPage->Audio().Open(aSampleRate);
}
}

int main(int aCount, char** aArguments) {
    RegisterPlayerComponents();
    const WebPage::Options options = ReadOptions(aCount, aArguments);
    gPage = std::make_unique<WebPage>(options);
    std::string error;
    if (!gPage->Open(kScene, error)) {
        ReportError(error);
        gPage.reset();
        return 1;
    }
    if (options.Test) {
        gPage->Start();
    }
    emscripten_request_animation_frame_loop(OnAnimationFrame, nullptr);
    TellPageReady();
    return 0;
}
