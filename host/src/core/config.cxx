#include <kvhost/core/config.hxx>

namespace {
using ZEV::DataManagement::ConfigurationContextPtr;

class ConfigurationService : public ZEV::DataManagement::Services::IConfigurationService {
public:
    ConfigurationContextPtr GetCurrentConfigurationContext() const override { return m_current; }
    void SetCurrentConfigurationContext(const ConfigurationContextPtr& context) override {
        m_current = context;
        m_setCalls.push_back(context);
    }
    ConfigurationContextPtr m_current;
    std::vector<ConfigurationContextPtr> m_setCalls;
    bool m_precise = false;
    int m_preciseCalls[2] = {0, 0};
};

ConfigurationService& Service() {
    static ConfigurationService service;
    return service;
}
}  // namespace

namespace ZEV::DataManagement::Services {
IConfigurationService* ServiceFactory::GetConfigurationService() { return &Service(); }
}  // namespace ZEV::DataManagement::Services

bool KRU_is_precise(bool precise) {
    ConfigurationService& s = Service();
    ++s.m_preciseCalls[precise ? 1 : 0];
    const bool old = s.m_precise;
    s.m_precise = precise;
    return old;
}

namespace kvhost::config {
std::vector<ConfigurationContextPtr> SetCalls() { return Service().m_setCalls; }
int PreciseCalls(bool precise) { return Service().m_preciseCalls[precise ? 1 : 0]; }
void Reset() {
    ConfigurationService& s = Service();
    s.m_current.reset();
    s.m_setCalls.clear();
    s.m_precise = false;
    s.m_preciseCalls[0] = s.m_preciseCalls[1] = 0;
}
}  // namespace kvhost::config
