/*
 * Finds the file-type id of a member by asking the registered types in turn, with the cached-data
 * service in front. KRUNAV_get_file_type looks in the cache, settles which name to examine, runs
 * Recognise and stores a usable answer. Recognise makes two passes, so the attribute read is paid
 * for only when the database pass gave no answer. The imported-item switch decides whether a
 * cached plain part is accepted or examined again.
 */
#include "navigator/krunav_file_types.hxx"

#include "navigator/krunav_rules.hxx"
#include "navigator/krunav_utils.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/reuse/krucore.hxx>
#include <kvhost/core/session.hxx>
#include <kvhost/core/settings.hxx>

#include <exception>
#include <optional>
#include <string>

namespace {

// Severe errors of recognition name this source, as the rest of the registries do.
const char* const kSourceFile = "krunav_rules";
const char* const kImportedItemVariable = "KVII_REUSE_LIBRARY_ENABLE_IMPORTED_ITEM";

// An empty optional means the environment has not been asked yet, which is the state the reset
// goes back to.
std::optional<bool>& ImportedItemEnabled() {
    static std::optional<bool> enabled;
    return enabled;
}

// Puts the update lock back on every way out, also for exceptions that pass on.
class UpdateLockScope {
public:
    UpdateLockScope() : m_previous(UPDATE_lock()) {}
    ~UpdateLockScope() { UPDATE_set_lock_state(m_previous); }
    UpdateLockScope(const UpdateLockScope&) = delete;
    UpdateLockScope& operator=(const UpdateLockScope&) = delete;
private:
    int m_previous;
};

int CachedFileType(const ZEV::UString& path) {
    auto* cache = ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance();
    if (!cache) return KRUNAV_FILE_TYPE_NOT_RECOGNISED;
    return KRUNAV_ask_file_type_id(cache->GetFileType(path));   // an empty token gives -1
}

void RememberFileType(const ZEV::UString& path, int result) {
    auto* cache = ZEV::Tooling::ReuseLibraryCachedDataService::GetInstance();
    if (!cache) return;
    cache->AddItem(path, KRUNAV_ask_registered_file_type_token(result));
    // Runtime ids keep the current application's name beside the cached type; for other ids a name
    // left by an earlier answer is removed.
    if (result >= KRUNAV_FILE_TYPE_RUNTIME_BASE)
        cache->AddItemAppInfo(path, APP_ask_current_app_name());
    else
        cache->RemoveItemAppInfo(path);
}

// The database pass, then (when it found nothing) the attribute read and the
// path and attribute recognisers. Exceptions pass to the caller.
int Recognise(const std::string& name, ZEV::DataManagement::DatabaseIdentifier& object,
              const ZEV::UString& typeName, int result, bool allowCachedAttributes) {
    const std::vector<KRUNAV_file_type_s*> types = KRUNAV__ask_registered_file_types();
    for (KRUNAV_file_type_s* type : types) {
        if (!type->database_recogniser) continue;
        result = type->database_recogniser(name.c_str(), object, typeName.c_str());
        if (result != KRUNAV_FILE_TYPE_NOT_RECOGNISED) break;
    }
    if (result != KRUNAV_FILE_TYPE_NOT_RECOGNISED) return result;

    KRUNAV_text_list_t titles, values;
    {
        // The inner block ends the lock right after the attribute read, before the recognisers
        // below run.
        UpdateLockScope lock;
        KRU_read_part_attributes(name.c_str(), object, titles, values, allowCachedAttributes);
    }
    for (KRUNAV_file_type_s* type : types) {
        // A type with a path recogniser is asked through that one alone, even if it has an
        // attribute recogniser too.
        if (type->path_recogniser)
            result = type->path_recogniser(name.c_str(), titles, values);
        else if (type->attribute_recogniser)
            result = type->attribute_recogniser(titles, values);
        else
            continue;
        if (result != KRUNAV_FILE_TYPE_NOT_RECOGNISED) break;
    }
    return result;
}

}  // namespace

bool KRUNAV__is_imported_item_recognition_enabled() {
    std::optional<bool>& enabled = ImportedItemEnabled();
    if (!enabled) enabled = kvhost::settings::GetEnv(kImportedItemVariable).has_value();
    return *enabled;
}

void KRUNAV__reset_file_type_environment_for_tests() { ImportedItemEnabled().reset(); }

int KRUNAV_get_file_type(const char* path, ZEV::DataManagement::DatabaseIdentifier& object,
                         const ZEV::UString& typeName) {
    if (!path || !*path) return KRUNAV_FILE_TYPE_NOT_RECOGNISED;
    const ZEV::UString pathText(path);
    const int cached = CachedFileType(pathText);
    // A plain part (0) is looked at again only while imported items are re-examined.
    const bool reexamine = KRUNAV_IsRescanImportedItem() || KRUNAV__is_imported_item_recognition_enabled();
    // With re-examination on, a cached 0 goes on to the recognisers while a cached 7 is returned
    // here.
    if (cached != KRUNAV_FILE_TYPE_NOT_RECOGNISED && (cached != KRUNAV_FILE_TYPE_PART || !reexamine)) return cached;

    std::string name;
    // The name of the database object comes first, then the decoded form of a managed name, then
    // the path itself.
    if (!object.IsNull()) name = KRU_get_cli_name_from_database_object(object).str();
    if (name.empty()) {
        if (RTENV_ask_kvmanager_active() && KVMGR_is_hookup_full_name(path)) {
            name = KRU_DX_decode_cli_part_file(path).str();
            if (name.empty()) return cached;
        } else {
            name = path;
        }
    }

    int result = cached;
    try {
        result = Recognise(name, object, typeName, cached, !reexamine);
    } catch (const std::exception& e) {
        ZEV::Error::Severe(e, kSourceFile, __LINE__).Report();
        return KRUNAV_FILE_TYPE_RECOGNITION_FAILED;
    }
    // The answer is stored under the path as it was passed in, the key the lookup above used, and
    // not under the decoded name.
    if (result != KRUNAV_FILE_TYPE_NOT_RECOGNISED && result != KRUNAV_FILE_TYPE_RECOGNITION_FAILED)
        RememberFileType(pathText, result);
    return result;
}

// The object parameter is a non-const reference, so a named null identifier has to be passed.
int KRUNAV_get_file_type(const char* path) {
    ZEV::DataManagement::DatabaseIdentifier none;
    return KRUNAV_get_file_type(path, none, ZEV::UString());
}
