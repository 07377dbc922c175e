#include "apps/player/PlayerComponents.h"
#include "apps/web/WebPage.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <iostream>
#include <memory>
#include <string>

// The page's program: the page's script passes the query's choices as arguments (--test,
// --mono, --no-lens), learns through Module.onPageReady that the scene is loaded (or through
// Module.onPageError why not), and from then on calls the functions below from its event
// handlers.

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
