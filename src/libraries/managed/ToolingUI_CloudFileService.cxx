/*
 * Looks up the design library's service object by its type name at each call and asks it for the
 * cloud file service, keeping no pointer between calls.
 */
#include "libraries/managed/ToolingUI_CloudFileService.hxx"

#include <kvhost/core/callback.hxx>
#include <kvhost/core/error.hxx>

#include <typeinfo>

namespace ZEV::ToolingUI {

ZEV::Tooling::ICloudFileService* GetCloudFileService(const char* caller) {
    auto* utils = static_cast<ZEV::Tooling::ServiceUtils*>(
        ZEV::System::LibraryCallbackRegistrant::GetInterfaceInternal(typeid(ZEV::Tooling::ServiceUtils).name()));
    // Null either when the library is not registered or when it has no service to give.
    ZEV::Tooling::ICloudFileService* service = utils ? utils->GetCloudFileService() : nullptr;
    // Also reached from the download workers: the thread-safe log.
    if (!service) ERROR_lprintf_ts("Cloud Library: no cloud file service%s%s\n", caller ? " for " : "", caller ? caller : "");
    return service;
}

}  // namespace ZEV::ToolingUI
