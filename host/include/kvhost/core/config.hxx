// The product-data-management configuration service: the configuration context
// (revision rule) under which server objects are resolved. Contexts are shared
// pointers and are told apart by identity, never by their contents.
//
// The stand-in server's revision rules, in the order it lists them: "Latest
// Working" (its default), "Any Status; Working", "Latest Released", "Precise Only"
// and "Asking to Select", the rule that asks the user; tests set others.
#pragma once
#include <kvhost/core/session.hxx>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZEV::DataManagement {

// A revision rule of the server.
class RevisionRule {
public:
    RevisionRule(std::string name, bool asksUser) : m_name(std::move(name)), m_asksUser(asksUser) {}
    const std::string& GetName() const { return m_name; }
    // The rule that lets the user choose the revision when a part is loaded.
    bool IsAskingToSelect() const { return m_asksUser; }

private:
    std::string m_name;
    bool m_asksUser = false;
};
using RevisionRulePtr = std::shared_ptr<RevisionRule>;

// One configuration context; the name is the revision rule it applies.
class ConfigurationContext {
public:
    explicit ConfigurationContext(std::string revisionRuleName = {}) : m_revisionRuleName(std::move(revisionRuleName)) {}
    // A context made from a rule (empty allowed: a context without rule).
    explicit ConfigurationContext(RevisionRulePtr rule)
        : m_revisionRuleName(rule ? rule->GetName() : std::string()), m_rule(std::move(rule)) {}
    virtual ~ConfigurationContext() = default;
    const std::string& GetRevisionRuleName() const { return m_revisionRuleName; }
    // The rule the context was made from; empty for a context made by name.
    const RevisionRulePtr& GetRevisionRule() const { return m_rule; }

private:
    std::string m_revisionRuleName;
    RevisionRulePtr m_rule;
};
using ConfigurationContextPtr = std::shared_ptr<ConfigurationContext>;

// What went wrong in a service call; the caller hands it back (ReleaseError).
struct ServiceError {
    std::string message;
};

namespace Services {

class IConfigurationService {
public:
    virtual ~IConfigurationService() = default;
    // The context in effect; empty when none was made current.
    virtual ConfigurationContextPtr GetCurrentConfigurationContext() const = 0;
    // Makes the context (empty allowed) the one in effect.
    virtual void SetCurrentConfigurationContext(const ConfigurationContextPtr& context) = 0;
    // The server's default context (made from its default rule); the same object on
    // every call.
    virtual ConfigurationContextPtr GetDefaultConfigurationContext() = 0;
    // Every revision rule of the server in its order; *error (may be null) gets a
    // new error when the listing went wrong, which the caller hands back.
    virtual std::vector<RevisionRulePtr> GetRevisionRules(ServiceError** error) = 0;
    virtual void ReleaseError(ServiceError* error) = 0;
    // A new context applying the rule.
    virtual ConfigurationContextPtr CreateConfigurationContext(const RevisionRulePtr& rule) = 0;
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
// The server's rules (name, whether it asks the user) in its order; the first is
// the default one. An empty list leaves the server without rules.
void SetRevisionRules(const std::vector<std::pair<std::string, bool>>& rules);
// The next rule listing fills an error with this message (the rules are listed still).
void FailNextRuleListing(const std::string& message);
int RuleListings();
// Errors handed back with ReleaseError, and errors made.
int ReleasedErrors();
int ErrorsMade();
// GetConfigurationService answers null while withdrawn.
void SetServicePresent(bool present);
// No current context, no recorded calls, the stand-in server's rules, the service present.
void Reset();
}  // namespace kvhost::config
