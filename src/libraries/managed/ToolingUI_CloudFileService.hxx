// The cloud content service of the companion design library, looked up for every
// operation: the library may come and go with the session, and a test may swap it.
#pragma once
#include <kvhost/reuse/cloud.hxx>

namespace ZEV::ToolingUI {
// The service, or null when the companion library is not loaded; then the system
// log receives one line naming the caller, and every caller does nothing.
ZEV::Tooling::ICloudFileService* GetCloudFileService(const char* caller = nullptr);
}  // namespace ZEV::ToolingUI
