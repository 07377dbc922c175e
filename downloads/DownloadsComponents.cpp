#include "downloads/DownloadsComponents.h"

#include "framework/FrameworkComponents.h"
#include "downloads/DownloadableListConfig.h"
#include "engine/core/FieldBinding.h"
#include "engine/scenefile/FieldCodec.h"
#include "downloads/DownloadControlCenter.h"

void RegisterDownloadsComponents() {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    RegisterFrameworkComponents();
    Engine::RegisterFieldCodec<
        std::shared_ptr<Korvel::DownloadManagement::DownloadableListConfig>>();
    Engine::ComponentRegistry::Register<Korvel::DownloadManagement::DownloadControlCenter>(
        "DownloadControlCenter");
}
