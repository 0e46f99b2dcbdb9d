// Objects of the product-data-management server by database identifier, as the
// host's object services answer them: the stand-in answers from the store
// (kvhost/model/pdmstore.hxx). An item uid is an item (class type 116), a
// revision uid a revision (117); an item of type "CollaborativeDesign" is a
// collaborative design (57), one of type "DesignElement" a design element (75).
//
// Names: a revision is "@DX/<item id>/<revision id>/<type>/<item name>"; an item is
// named by the revision the revision rule selects (the last one listed), and has
// no name without revisions. Those names decode to "<item id>/<revision id>".
#pragma once
#include <kvhost/core/ustring.hxx>
#include <kvhost/model/partattrs.hxx>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace ZEV::DataManagement {

// A server object: what the reuse library reads of it.
class IPropertyQuery {
public:
    std::string uid;
    int classType = 0;          // 116 item, 117 revision, 57, 75, 0 other
    std::string objectType;     // "Mat1Material", "Mat1MaterialRevision", ...
    std::string displayName;
    std::string itemId;
    std::string revisionId;     // a revision's own id; empty for an item
    std::string itemUid;        // the item a revision belongs to (an item: its own uid)

    const std::string& GetUid() const { return uid; }
    int GetClassType() const { return classType; }
    const std::string& GetObjectType() const { return objectType; }
    const std::string& GetDisplayName() const { return displayName; }
    // The type and its supertypes: "<type>" then "Item" (a revision: "<type>Revision",
    // "ItemRevision").
    std::vector<std::string> GetTypeChain() const;
};
using DatabaseObjectPtr = std::shared_ptr<IPropertyQuery>;

}  // namespace ZEV::DataManagement

// The server object of the identifier; null for a null identifier or one the store
// does not hold.
ZEV::DataManagement::DatabaseObjectPtr PDM_ask_database_object(const ZEV::DataManagement::DatabaseIdentifier& id);

// Longest managed-mode part name the host writes into the caller's name buffer,
// which holds KRU_CLI_NAME_BUFFER bytes.
inline constexpr std::size_t KRU_CLI_NAME_BUFFER = 3469;

// The managed-mode part name of the object (SM_alloc'd, the caller frees it; null
// for an object the store does not hold), with the object, the name also copied
// into nameBuffer (KRU_CLI_NAME_BUFFER bytes, cut to fit), the revision id, the
// object's type name and its display name. Every out pointer may be null.
char* KRU_get_cli_name_from_database_object(const ZEV::DataManagement::DatabaseIdentifier& id,
                                            ZEV::DataManagement::DatabaseObjectPtr* object, char* nameBuffer,
                                            int* reserved, ZEV::UString* revisionId, ZEV::UString* objectType,
                                            ZEV::UString* displayName);

// The revision of an item the current revision rule selects: the last revision
// the store lists; null for an item without revisions or an object that is no item.
ZEV::DataManagement::DatabaseObjectPtr KRU_DX_GetItemRevFromItemBySetting(
    const ZEV::DataManagement::DatabaseObjectPtr& item);

// The part files and the part forms of the server objects (uids) made ready on
// this machine after a preload; the stand-in records the lists it is given.
void KRU_ResolvePartFilesForWSO(const std::vector<ZEV::UString>& uids);
void KRU_GetKVPartFormsForWSO(const std::vector<ZEV::UString>& uids);

namespace kvhost::dbobject {
// The part a store name ("@DX/<item id>/<revision id>/..." or "<item id>/<revision
// id>") stands for: its revision's uid; empty when the store holds none.
std::string RevisionUidOfName(const std::string& name);
// "<item id>/<revision id>" of a full store name; empty when it names none.
std::string DecodeStoreName(const std::string& name);
// Writes the revision's dataset of the kind ("KRX") to $KVHOST_HOME/export under
// the display name; false when the store has none.
bool ExportStoreDataset(const std::string& serverName, const std::string& kind, const std::string& displayName,
                        std::string* file);
// The revision rule in effect (the current configuration context's) at each
// KRU_DX_GetItemRevFromItemBySetting, in order.
std::vector<std::string> RuleLookups();
// The lists given to KRU_ResolvePartFilesForWSO and KRU_GetKVPartFormsForWSO, in order.
std::vector<std::vector<std::string>> ResolvedPartFiles();
std::vector<std::vector<std::string>> AskedPartForms();
void Reset();
}  // namespace kvhost::dbobject
