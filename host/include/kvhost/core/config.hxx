// The product-data-management configuration service: the configuration context
// (revision rule) under which server objects are resolved. Contexts are shared
// pointers and are told apart by identity, never by their contents.
#pragma once
#include <kvhost/core/session.hxx>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZEV::DataManagement {

// One configuration context; the name is the revision rule it applies.
class ConfigurationContext {
public:
    explicit ConfigurationContext(std::string revisionRuleName = {}) : m_revisionRuleName(std::move(revisionRuleName)) {}
    virtual ~ConfigurationContext() = default;
    const std::string& GetRevisionRuleName() const { return m_revisionRuleName; }

private:
    std::string m_revisionRuleName;
};
using ConfigurationContextPtr = std::shared_ptr<ConfigurationContext>;

namespace Services {

class IConfigurationService {
public:
    virtual ~IConfigurationService() = default;
    // The context in effect; empty when none was made current.
    virtual ConfigurationContextPtr GetCurrentConfigurationContext() const = 0;
    // Makes the context (empty allowed) the one in effect.
    virtual void SetCurrentConfigurationContext(const ConfigurationContextPtr& context) = 0;
};

// ServiceFactory::GetConfigurationService() (kvhost/core/session.hxx) answers the
// process's service.

}  // namespace Services
}  // namespace ZEV::DataManagement

// The reuse-library core's precision switch for the member reads that follow; the
// stand-in only counts the calls. The answer is the previous setting.
bool KRU_is_precise(bool precise);

namespace kvhost::config {
// Every SetCurrentConfigurationContext in order (the contexts as given).
std::vector<ZEV::DataManagement::ConfigurationContextPtr> SetCalls();
// KRU_is_precise calls with true / false.
int PreciseCalls(bool precise);
// No current context, no recorded calls.
void Reset();
}  // namespace kvhost::config
