#include "apps/player/Viewer.h"

#include "apps/player/AutoViewer.h"
#include "apps/player/ScriptedViewer.h"

namespace {
// Nobody looks around: the head stays where the scene put the camera.
class NoViewer : public Viewer {
public:
    void Update(double, float) override {}
};
} // namespace

std::unique_ptr<Viewer> Viewer::Make(const std::string& aKind, std::string& aError) {
    if (aKind == "auto") {
        return std::make_unique<AutoViewer>();
    }
    if (aKind == "none") {
        return std::make_unique<NoViewer>();
    }
    return ScriptedViewer::Read(aKind, aError);
}
