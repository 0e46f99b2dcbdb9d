// The host's reuse-library core: the navigator callback registry (one host reason
// per callback kind), the cached-data service and the root-node service.
#pragma once
#include <kvhost/core/callback.hxx>
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A subscriber of a navigator callback kind: (host reason number, data, user data).
typedef void (*KRU_callback_fn_t)(int reason, void* data, void* userData);

// Kinds 0 to 14; each has a host reason named "KRU:...". Kind 8 is
// "KRU:MEMBER_ITEM_UPDATED", kind 9 "KRU:MEMBER_ITEM_DELETED".
constexpr int KRU_CALLBACK_KIND_COUNT = 15;

// Makes the reasons of every kind (idempotent).
void KRU_init_callbacks();
// Subscribes fn for the kind; the handle of its host registration, null for an
// unknown kind or a null fn (with a log line).
CALLBACK_registered_fn_p KRU_add_callback(int kind, KRU_callback_fn_t fn, void* userData);
// Drops the first subscription of the kind with that fn and user data; none: nothing.
void KRU_remove_callback(int kind, KRU_callback_fn_t fn, void* userData);
// The host reason number of the kind, -1 for an unknown kind.
int KRU_ask_callback_reason(int kind);
// Calls every subscriber of the kind with the data; an unknown kind calls nobody.
void KRU_call_cbs(int kind, void* data);
// The reason name of a core reason number ("KRU:MEMBER_ITEM_DELETED"), null when the
// number is not one of the core's.
const char* KRU_ask_callback_reason_name(int reason);
// The kind of a core reason number, -1 when it is not one of the core's.
int KRU_ask_callback_kind(int reason);

// The application name of an application id: the core's own 100000
// ("Classification"), 100003 ("KV_APP_PMI") and 100007 ("KV_APP_VQ_LAYOUT"), else
// the host's name of the id ("" for an unknown id). *isSpecialApp (may be null)
// tells whether it is one of the tooling applications (100001 to 100008).
ZEV::UString KRU_ask_application_name_from_id(int id, bool* isSpecialApp);

// The journal file a recording writes and what it holds so far: set when the host
// starts recording into the file, turned into the file's text when it ends.
struct _cachedJournalFileData_s {
    ZEV::UString fileName;
    std::vector<ZEV::UString> lines;
    ZEV::UString text;
};

namespace ZEV::Tooling {

// Data the core caches per library path: recognised file-type tokens, preview
// images written to disk, and a pending request to force a navigator selection.
class ReuseLibraryCachedDataService {
public:
    // Null when the service is absent.
    static ReuseLibraryCachedDataService* GetInstance();
    // The decoded form of a server part name: "@DX/<number>/<revision>..." gives
    // "<number>/<revision>"; any other text is answered unchanged.
    static ZEV::UString GetDecodedName(const ZEV::UString& name);

    void AddItem(const ZEV::UString& path, const ZEV::UString& fileTypeToken);
    // The token cached for the path, empty when none.
    ZEV::UString GetFileType(const ZEV::UString& path) const;
    bool HasItem(const ZEV::UString& path) const;
    // Forgets what is cached for the path (its file type and image files).
    void RemoveItem(const ZEV::UString& path);

    // The application that recognised a run-time file type of the path.
    void AddItemAppInfo(const ZEV::UString& path, const ZEV::UString& appName);
    void RemoveItemAppInfo(const ZEV::UString& path);
    // Empty when none is recorded.
    ZEV::UString GetItemAppInfo(const ZEV::UString& path) const;

    // The preview picture of a part: the one registered for the path, else the
    // picture saved next to the part (".bmp", then ".png"). False, with image
    // emptied, when there is none; the last argument (look into the part) has
    // no effect here: the stand-in's part files carry no picture.
    bool GetPreviewImage(const ZEV::UString& path, ZEV::UString& image, bool lookIntoPart) const;
    void AddPreviewImage(const ZEV::UString& path, const ZEV::UString& image);
    // The picture file of a part's preview; empty when the part has none.
    ZEV::UString ExtractPartPreviewToFile(const ZEV::UString& path, const char* directory, bool overwrite);

    // An image file written for the path; deleted by DeleteImageFiles.
    void AddImageFile(const ZEV::UString& path, const std::string& imageFile);
    std::vector<std::string> ImageFiles() const;
    // Deletes every recorded image file from disk; answers how many were removed.
    int DeleteImageFiles();

    // Writes the cached items to ExportFile(); false (with a log line) when it cannot.
    bool ExportXmlFile();
    static std::string ExportFile();   // $KVHOST_HOME/ReuseLibraryCachedData.xml

    bool IsForceToSelectNavNode() const { return m_forceToSelect; }
    void SetForceToSelectNavNode(bool on) { m_forceToSelect = on; }

    // The reusable-object description file (.krx) registered for an application
    // name (exact name); empty when none is registered.
    ZEV::UString GetRegisterKrxByAppName(const ZEV::UString& appName) const;
    // Registers (an empty file: forgets) the description file of an application.
    void RegisterKrxForAppName(const ZEV::UString& appName, const ZEV::UString& krxFile);

    // Distinct attribute values the search dialog offers, under a key of its own.
    void AddAttributeValueList(const ZEV::UString& key, const std::vector<ZEV::UString>& values);
    std::vector<ZEV::UString> GetAttributeValueList(const ZEV::UString& key) const;

    // Forgets every cached item.
    void Clear();
    _cachedJournalFileData_s GetCachedJournalFileData() const { return m_journal; }
    void SetCachedJournalFileData(const _cachedJournalFileData_s& data) { m_journal = data; }

    // What few items have: kept apart, as a fill caches the file type of every member.
    struct Extra {
        std::vector<std::string> images;
        std::string appInfo;   // application of a run-time file type; empty for none
        std::string preview;   // registered preview picture; empty for none
    };
    struct Item {
        std::string_view path;          // in m_paths, followed by a NUL
        const std::string* fileType;    // one of the few tokens, held once for all items
        std::unique_ptr<Extra> extra;   // null: none of it
        Extra& Extras() {
            if (!extra) extra = std::make_unique<Extra>();
            return *extra;
        }
    };
    bool m_forceToSelect = false;
    std::vector<std::pair<std::string, std::string>> m_registeredKrx;   // (application, file)
    _cachedJournalFileData_s m_journal;
    std::map<std::string, std::vector<ZEV::UString>> m_attributeValues;

private:
    Item& ItemOf(const ZEV::UString& path);   // made on first use
    const Item* FindItem(const ZEV::UString& path) const;
    Item* FindItem(std::string_view path);
    long PositionOf(std::string_view path) const;   // -1 when the path has no item
    void Index(std::size_t position);   // enters m_items[position] in m_slots
    void Reindex();

    // A copy of the path among the kept ones; they never move.
    std::string_view KeepPath(std::string_view path);

    // In insertion order, as the export writes them (a deque: no spare room).
    std::deque<Item> m_items;
    // The items' paths packed in blocks, each path once: no allocation of its own.
    std::vector<std::unique_ptr<char[]>> m_paths;
    char* m_pathsEnd = nullptr;    // the first free byte of the last block
    std::size_t m_pathsLeft = 0;   // and the room left after it
    // Where each path's item is: open addressing by the path's hash over positions
    // in m_items (0 empty, else position + 1). A member-view fill caches the file
    // type of every member: a few bytes an item rather than a node each.
    std::vector<std::uint32_t> m_slots;
};

// Library root items the core keeps for the session (held by pointer, as the host does).
class ReuseLibraryRootNodeService {
public:
    // Null when the service is absent.
    static ReuseLibraryRootNodeService* GetInstance();

    void AddSavedRootItem(ZEV::OM::Object* item);   // once per item
    // Forgets the item (its registration ends with it).
    void RemoveRegisteredFn(ZEV::OM::Object* item);
    // All saved root items: count and an SM_alloc array the caller frees with SM_free
    // (null when there are none).
    void AskAllSavedRootItems(int* count, ZEV::OM::Object*** items) const;

    bool IsAllowRefreshRootNode() const { return m_allowRefresh; }
    void SetAllowRefreshRootNode(bool allow) { m_allowRefresh = allow; }

    std::vector<ZEV::OM::Object*> m_items;
    bool m_allowRefresh = true;
};

}  // namespace ZEV::Tooling

// Shows the host message of an error code in an error box (key "KRU_display_error";
// the text names the code, the host's own texts are not known here).
void KRU_display_error(int code);
// The same with the host's text of the code, its "%s" filled with the argument.
void KRU_display_error_message(int code, const char* argument);

namespace kvhost::krucore {
// Whether the two services exist (both do by default).
void SetServicesPresent(bool cachedData, bool rootNode);
bool CallbacksInitialised();
int ExportCount();   // ExportXmlFile calls that wrote the file
// Drops every subscription, the services' contents and the settings above.
void Reset();
}  // namespace kvhost::krucore
