// The host's search criteria kept per library: the key attributes and expressions
// the search dialog offers for each library, in one JSON file of the settings
// folder (library name to {"attributes": [...], "expressions": [...]}).
#pragma once
#include <kvhost/core/ustring.hxx>

// $KVHOST_HOME/"index_key_attributes_expressions.json".
ZEV::UString Tooling_Search_ask_key_attributes_expressions_file();

namespace ZEV::Tooling {

class IndexSearchCriteria {
public:
    // Moves the entry of oldName to newName in the file, which is written whole
    // through a temporary file. True when the file holds the entry under the new
    // name afterwards or holds none of oldName (a missing file included). False, with
    // a log line and the file as it was, for a file that cannot be read or parsed,
    // a newName that has an entry of its own, or a file that cannot be written.
    static bool RenameLibraryName(const ZEV::UString& file, const ZEV::UString& oldName, const ZEV::UString& newName);
};

}  // namespace ZEV::Tooling
