// Recognising the member kind (file-type id) of a part file or a server object by
// asking the recognisers of the registered file types. Answers are remembered in
// the reuse-library core's cached-data service, so each part is examined once.
#pragma once
#include "navigator/krunav_types.hxx"

#include <kvhost/model/partattrs.hxx>
#include <kvhost/core/ustring.hxx>

// The file-type id of the part: an id, -1 (KRUNAV_FILE_TYPE_NOT_RECOGNISED) or -2
// (KRUNAV_FILE_TYPE_RECOGNITION_FAILED: a recogniser or the attribute read raised
// a standard exception, which is reported as a severe error). typeName is the
// server object's type name, empty for files. -1 and -2 are never cached.
int KRUNAV_get_file_type(const char* path, ZEV::DataManagement::DatabaseIdentifier& object,
                         const ZEV::UString& typeName);
// The same for a file: a null identifier and no type name.
int KRUNAV_get_file_type(const char* path);

// Whether "KVII_REUSE_LIBRARY_ENABLE_IMPORTED_ITEM" is set; read once per process.
bool KRUNAV__is_imported_item_recognition_enabled();
// Lets the next ask read the environment again.
void KRUNAV__reset_file_type_environment_for_tests();
