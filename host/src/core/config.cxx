/*
 * Keeps one configuration service for the whole process, with its revision rules, its current and
 * default contexts and counters of the calls made to it. Callers reach it through ServiceFactory,
 * which answers null while the service is set as absent; the functions in kvhost::config change
 * its state and read the counts. A failure armed by FailNextRuleListing surfaces once, in the next
 * GetRevisionRules, and the caller gives the error object back through ReleaseError. Reset
 * restores the starting rules, flags and counts.
 */
#include <kvhost/core/config.hxx>

#include <string>
#include <utility>
#include <vector>

namespace {
using ZEV::DataManagement::ConfigurationContext;
using ZEV::DataManagement::ConfigurationContextPtr;
using ZEV::DataManagement::RevisionRule;
using ZEV::DataManagement::RevisionRulePtr;
using ZEV::DataManagement::ServiceError;

std::vector<RevisionRulePtr> StandInRules() {
    return {std::make_shared<RevisionRule>("Latest Working", false),
            std::make_shared<RevisionRule>("Any Status; Working", false),
            std::make_shared<RevisionRule>("Latest Released", false),
            std::make_shared<RevisionRule>("Precise Only", false),
            std::make_shared<RevisionRule>("Asking to Select", true)};
}

class ConfigurationService : public ZEV::DataManagement::Services::IConfigurationService {
public:
    ConfigurationContextPtr GetCurrentConfigurationContext() const override { return m_current; }
    void SetCurrentConfigurationContext(const ConfigurationContextPtr& context) override {
        m_current = context;
        m_setCalls.push_back(context);
    }
    ConfigurationContextPtr GetDefaultConfigurationContext() override {
        // Made on first request from the first rule and then kept, so repeated calls share one
        // context. SetRevisionRules and Reset drop it, which makes the next call build it from the
        // new first rule; with no rules it is built on a null rule.
        if (!m_default) m_default = std::make_shared<ConfigurationContext>(m_rules.empty() ? nullptr : m_rules.front());
        return m_default;
    }
    std::vector<RevisionRulePtr> GetRevisionRules(ServiceError** error) override {
        ++m_listings;
        if (error) *error = nullptr;
        // An armed failure is used up even when the caller passes no error slot; then no error
        // object is made and m_errorsMade stays as it was. The rules are returned in either case.
        if (!m_failMessage.empty()) {
            if (error) {
                *error = new ServiceError{m_failMessage};
                ++m_errorsMade;
            }
            m_failMessage.clear();
        }
        return m_rules;
    }
    // Takes ownership of an error made by GetRevisionRules, so each may be passed once only. Null
    // is ignored and not counted, which keeps m_released comparable with m_errorsMade.
    void ReleaseError(ServiceError* error) override {
        if (!error) return;
        ++m_released;
        delete error;
    }
    ConfigurationContextPtr CreateConfigurationContext(const RevisionRulePtr& rule) override {
        return std::make_shared<ConfigurationContext>(rule);
    }

    ConfigurationContextPtr m_current;
    std::vector<ConfigurationContextPtr> m_setCalls;
    std::vector<RevisionRulePtr> m_rules = StandInRules();
    ConfigurationContextPtr m_default;
    std::string m_failMessage;
    int m_listings = 0, m_released = 0, m_errorsMade = 0;
    bool m_present = true;
    bool m_precise = false;
    int m_preciseCalls[2] = {0, 0};
};

ConfigurationService& Service() {
    static ConfigurationService service;
    return service;
}
}  // namespace

namespace ZEV::DataManagement::Services {
IConfigurationService* ServiceFactory::GetConfigurationService() {
    return Service().m_present ? &Service() : nullptr;
}
}  // namespace ZEV::DataManagement::Services

bool KRU_is_precise(bool precise) {
    ConfigurationService& s = Service();
    // Slot 1 counts the calls with true, slot 0 those with false; PreciseCalls reads them by the
    // same rule.
    ++s.m_preciseCalls[precise ? 1 : 0];
    const bool old = s.m_precise;
    s.m_precise = precise;
    return old;
}

namespace kvhost::config {
std::vector<ConfigurationContextPtr> SetCalls() { return Service().m_setCalls; }
int PreciseCalls(bool precise) { return Service().m_preciseCalls[precise ? 1 : 0]; }
void SetRevisionRules(const std::vector<std::pair<std::string, bool>>& rules) {
    ConfigurationService& s = Service();
    s.m_rules.clear();
    for (const auto& [name, asks] : rules) s.m_rules.push_back(std::make_shared<RevisionRule>(name, asks));
    s.m_default.reset();
}
// An empty m_failMessage means that no failure is armed, so an empty message is replaced by a
// text.
void FailNextRuleListing(const std::string& message) { Service().m_failMessage = message.empty() ? "failed" : message; }
int RuleListings() { return Service().m_listings; }
int ReleasedErrors() { return Service().m_released; }
int ErrorsMade() { return Service().m_errorsMade; }
void SetServicePresent(bool present) { Service().m_present = present; }
void Reset() {
    ConfigurationService& s = Service();
    s.m_rules = StandInRules();
    s.m_default.reset();
    s.m_failMessage.clear();
    s.m_listings = s.m_released = s.m_errorsMade = 0;
    s.m_present = true;
    s.m_current.reset();
    s.m_setCalls.clear();
    s.m_precise = false;
    s.m_preciseCalls[0] = s.m_preciseCalls[1] = 0;
}
}  // namespace kvhost::config
