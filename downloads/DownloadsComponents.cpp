/*
 * Registers the framework's components first, then pulls in the download control center's
 * registrations through its link function.
 */
#include "downloads/DownloadsComponents.h"

#include "framework/FrameworkComponents.h"

void LinkDownloadControlCenterRegistrations();

void RegisterDownloadsComponents() {
    RegisterFrameworkComponents();
    LinkDownloadControlCenterRegistrations();
}
