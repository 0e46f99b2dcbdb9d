#include "libraries/managed/ToolingUI_ContentSync.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>

namespace ZEV::ToolingUI {

ContentSync* ContentSync::GetInstance() {
    static ContentSync* instance = new ContentSync;
    return instance;
}

void ContentSync::SetContainerPath(const ZEV::UString& path) { m_containerPath = path; }

// The server's folders by path are not available in this build: no container resolves.
std::string ContentSync::GetContainerId() { return m_containerId; }

ZEV::UString ContentSync::GetDxMappingFile() { return ZEV::UString(); }

void ContentSync::Load() {}

ZEV::UString ContentSync::GetDxItem(const ZEV::UString& urn) {
    if (RTENV_ask_kvmanager_active() && m_mapping.empty()) Load();
    auto it = m_mapping.find(urn.str());
    return it == m_mapping.end() ? ZEV::UString() : ZEV::UString(it->second);
}

ZEV::UString ContentSync::AddDxItem(const ZEV::UString&, const ZEV::UString&, const ZEV::UString&) {
    ERROR_lprintf("Cloud Library: no server import here\n");
    return ZEV::UString();
}

void ContentSync::UpdateDxMapping() {}

void ContentSync::ResetForTests() {
    m_mapping.clear();
    m_containerId.clear();
    m_containerPath = ZEV::UString(":DravolithLibrary");
    m_unreadable = false;
}

}  // namespace ZEV::ToolingUI
