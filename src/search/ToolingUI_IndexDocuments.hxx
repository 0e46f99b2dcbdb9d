// The index documents: one "doc" of an "add" update document per library object,
// its fields and document id, and the probe of the combined value field.
#pragma once
#include <kvhost/core/ustring.hxx>
#include <kvhost/files/xml.hxx>

#include <utility>
#include <vector>

using KRUNAV_index_string_pairs_t = std::vector<std::pair<ZEV::UString, ZEV::UString>>;
using KRUNAV_index_int_pairs_t = std::vector<std::pair<ZEV::UString, int>>;
using KRUNAV_index_double_pairs_t = std::vector<std::pair<ZEV::UString, double>>;

// Appends one "doc" with the object's index values to the add root element.
void KRUNAV_write_info_from_parameters(
    XML_node_p* root, XML_document_p* document, const ZEV::UString& path, const ZEV::UString& parentPath,
    const ZEV::UString& descriptiveName, const ZEV::UString& descriptiveNameDisplay, const ZEV::UString& fileName,
    const ZEV::UString& name, const ZEV::UString& className, const ZEV::UString& catalogName,
    const int& toolingLibraryDataType, const int& wizardType, const ZEV::UString& unit, const ZEV::UString& iconName,
    const ZEV::UString& imageFile, const ZEV::UString& krxFile, const ZEV::UString& type, const ZEV::UString& itemId,
    const ZEV::UString& itemName, const ZEV::UString& itemDesc, const ZEV::UString& itemType,
    const ZEV::UString& itemUID, const ZEV::UString& itemRevisionId, const int& fileType, const int& classType,
    const ZEV::UString& cid, const ZEV::UString& classifiedType, const ZEV::UString& classifiedName,
    const ZEV::UString& classifiedPathId, const ZEV::UString& library, const int& level,
    const KRUNAV_index_string_pairs_t& attributeStrings, const KRUNAV_index_int_pairs_t& attributeInts,
    const KRUNAV_index_double_pairs_t& attributeDoubles, const KRUNAV_index_string_pairs_t& expressionStrings,
    const KRUNAV_index_int_pairs_t& expressionInts, const KRUNAV_index_double_pairs_t& expressionDoubles,
    const KRUNAV_index_string_pairs_t& classNameStrings, const KRUNAV_index_int_pairs_t& classNameInts,
    const KRUNAV_index_double_pairs_t& classNameDoubles, const KRUNAV_index_string_pairs_t& classIdStrings,
    const KRUNAV_index_int_pairs_t& classIdInts, const KRUNAV_index_double_pairs_t& classIdDoubles);

// Whether the server keeps and finds the value field "reservedtextgeneralone": a probe
// document is POSTed, searched for and deleted again. False under update option 0.
bool KRUNAV_can_values_be_indexed();
