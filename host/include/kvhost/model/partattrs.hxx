// The reuse-library core's part-attribute reading, the host's update lock, the
// database identifiers of server objects and the managed-name decoding the
// recognition of part kinds relies on.
//
// Attributes of a native part come from its part file (kvhost/model/partfile.hxx).
// Managed names and server objects have no file here: their attributes, and the
// names the server would answer, come from tables that tests (or the shell) fill.
#pragma once
#include <kvhost/core/ustring.hxx>

#include <string>
#include <utility>
#include <vector>

namespace ZEV::DataManagement {
// Identifies an object on the product-data-management server; a default one is null.
class DatabaseIdentifier {
public:
    DatabaseIdentifier() = default;
    explicit DatabaseIdentifier(std::string uid) : m_uid(std::move(uid)) {}
    bool IsNull() const { return m_uid.empty(); }
    const std::string& Uid() const { return m_uid; }
private:
    std::string m_uid;
};
}  // namespace ZEV::DataManagement

// The host's update lock. UPDATE_lock takes it and answers the state it had
// before (0 free, 1 taken); UPDATE_set_lock_state puts a state back.
int UPDATE_lock();
void UPDATE_set_lock_state(int state);
int UPDATE_ask_lock_state();

// The command-line name of a server object ("@DX/<number>/<revision>"); empty for
// a null identifier or an object the server does not know.
ZEV::UString KRU_get_cli_name_from_database_object(const ZEV::DataManagement::DatabaseIdentifier& object);
// The part name an encoded managed name stands for; empty when the server knows
// no such part. Text that is no encoded managed name is answered unchanged.
ZEV::UString KRU_DX_decode_cli_part_file(const char* name);

// The attributes of a part, as two parallel lists (title i goes with value i),
// replacing what the lists held. A name in the server's table is answered from
// it; a managed name or a server object otherwise has none. A file is read when
// it is a part file (".prt"); other files
// and missing ones have no attributes. Throws std::runtime_error, naming the file,
// for a part file that cannot be read. allowCached tells whether an earlier read
// of the same name may answer; the stand-in keeps none and reads every time.
void KRU_read_part_attributes(const char* name, const ZEV::DataManagement::DatabaseIdentifier& object,
                              std::vector<ZEV::UString>& titles, std::vector<ZEV::UString>& values,
                              bool allowCached);

// One attribute of a part: the host's attribute type (5 text, 1 logical, 2
// integer, 3 real), the title and the value as the host shows it.
struct KRU_part_attribute_s {
    int type;
    ZEV::UString title;
    ZEV::UString value;
};
// The part file's own attributes, in file order; empty for a missing file or one
// that is not a part file. Throws std::runtime_error for an unreadable part file.
std::vector<KRU_part_attribute_s> KRU_ask_part_attrs(const char* path);

// The part's attributes as the index takes them, by value type: texts, whole numbers
// (logical values as 0 and 1) and reals, each list in file order and replaced. A
// name that is no part file (a managed name, another file, a missing one) has none;
// a part file that cannot be read has none and logs one line naming it.
void KRU_read_part_attributes_for_index(const char* part, std::vector<std::pair<ZEV::UString, ZEV::UString>>& texts,
                                        std::vector<std::pair<ZEV::UString, int>>& ints,
                                        std::vector<std::pair<ZEV::UString, double>>& doubles);
// The same of the part's expressions (their stored values; one without a value is
// left out), and the part's unit code: 0 for "mm", 1 for "inch", 2 when the part
// gives none.
void KRU_read_part_expressions_for_index(const char* part, std::vector<std::pair<ZEV::UString, ZEV::UString>>& texts,
                                         std::vector<std::pair<ZEV::UString, int>>& ints,
                                         std::vector<std::pair<ZEV::UString, double>>& doubles, int& units);

// The preview picture saved next to a part: the part's path with ".bmp" in place
// of its extension, else with ".png", when that file exists; empty otherwise.
std::string KRU_ask_part_preview_file(const char* path);

namespace kvhost::partattrs {
// Attributes the server answers for a name (replaces earlier ones).
void SetServerAttributes(const std::string& name, const std::vector<std::pair<std::string, std::string>>& attrs);
// The next attribute read of the name throws std::runtime_error(message).
void ThrowOnRead(const std::string& name, const std::string& message);
// The command-line name of a server object, and the part an encoded name decodes to.
void SetDatabaseObjectName(const std::string& uid, const std::string& cliName);
void SetDecodedName(const std::string& encoded, const std::string& partName);
// How often attributes were read (KRU_read_part_attributes and KRU_ask_part_attrs),
// the lock state seen during the last read, and the allowCached of the last
// KRU_read_part_attributes (-1 before the first, else 0 or 1).
int ReadCount();
int LockStateAtLastRead();
int AllowCachedAtLastRead();
// Tables, counters and the lock back to the start.
void Reset();
}  // namespace kvhost::partattrs
