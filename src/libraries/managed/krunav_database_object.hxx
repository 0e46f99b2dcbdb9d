// The member item that stands for one object of the product-data-management
// server: the part a classification object classifies and the elements of the
// product-data-management libraries.
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>
#include <kvhost/model/partattrs.hxx>

// Makes the member item(s) of the server object (count 0 and no array first; the
// array is SM_alloc'd and freed by the caller). The owner's filter-out flag is
// written. Answers the revision id when an item has no revision under the
// revision rule in force (no item is made then), otherwise an empty string.
ZEV::UString KRUNAV_create_database_object(ZEV::OM::Object* owner, ZEV::DataManagement::DatabaseIdentifier id,
                                           int* count, ZEV::OM::Object*** objects);

// "KRU_ENABLE_CUSTOMIZED_DESCRIPTIVE_NAME" is read once per process: the next call
// reads it again.
void KRUNAV__reset_customized_descriptive_name_for_tests();
