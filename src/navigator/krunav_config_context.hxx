// Scoped switch of the host's current configuration context.
#pragma once
#include <kvhost/core/config.hxx>

#include <utility>

namespace ZEV::ToolingUI {

// Makes the navigator's context current for the member reads and puts the previous
// one back (an empty one included) however the reads end.
class ScopedConfigurationContext {
public:
    ScopedConfigurationContext(ZEV::DataManagement::Services::IConfigurationService* service,
                               const ZEV::DataManagement::ConfigurationContextPtr& context)
        : m_service(service) {
        if (!m_service || !context) return;
        ZEV::DataManagement::ConfigurationContextPtr current = m_service->GetCurrentConfigurationContext();
        if (current == context) return;
        m_previous = std::move(current);
        m_service->SetCurrentConfigurationContext(context);
        m_switched = true;
    }
    ~ScopedConfigurationContext() {
        if (m_switched) m_service->SetCurrentConfigurationContext(m_previous);
    }
    ScopedConfigurationContext(const ScopedConfigurationContext&) = delete;
    ScopedConfigurationContext& operator=(const ScopedConfigurationContext&) = delete;

private:
    ZEV::DataManagement::Services::IConfigurationService* m_service = nullptr;
    ZEV::DataManagement::ConfigurationContextPtr m_previous;
    bool m_switched = false;
};

}  // namespace ZEV::ToolingUI
