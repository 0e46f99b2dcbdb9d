#include "search/ToolingUI_IndexDocuments.hxx"

#include "search/ToolingUI_IndexSearchPhrases.hxx"
#include "search/ToolingUI_IndexSearchService.hxx"

#include <kvhost/core/error.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/reuse/kruutils.hxx>
#include <kvhost/search/client.hxx>

#include <cctype>
#include <cstdio>

using ZEV::ToolingUI::IndexSearchQuery;
using ZEV::ToolingUI::IndexSearchService;

namespace {

std::string Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string ForPost(const std::string& s) { return KRUNAV_update_string_for_post(ZEV::UString(s)).str(); }

std::string Int(int v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d", v);
    return buf;
}

std::string Double(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%f", v);
    return buf;
}

class DocWriter {
public:
    explicit DocWriter(XML_node_p doc) : m_doc(doc) {}
    void Field(const char* name, const std::string& value) {
        XML_node_p f = XML_append_element(m_doc, "field");
        XML_set_attribute(f, "name", name);
        XML_append_text(f, value.c_str());
    }
    // One family group: per non-empty list its markers, then its typed fields, the
    // lists in the order int, string, double.
    void Family(const char* marker, const char* prefix, const KRUNAV_index_int_pairs_t& ints,
                const KRUNAV_index_string_pairs_t& strings, const KRUNAV_index_double_pairs_t& doubles) {
        auto markers = [&](const auto& list) {
            for (const auto& [name, value] : list) Field(marker, ForPost(Lower(name.str())));
        };
        auto typed = [&](const char* word, const std::string& name, const std::string& value) {
            Field(ForPost(std::string(prefix) + word + "_" + Lower(name)).c_str(), value);
            m_values += " " + value;
        };
        if (!ints.empty()) {
            markers(ints);
            for (const auto& [name, value] : ints) typed("Int", name.str(), Int(value));
        }
        if (!strings.empty()) {
            markers(strings);
            for (const auto& [name, value] : strings) typed("String", name.str(), ForPost(Lower(value.str())));
        }
        if (!doubles.empty()) {
            markers(doubles);
            for (const auto& [name, value] : doubles) typed("Double", name.str(), Double(value));
        }
    }
    const std::string& Values() const { return m_values; }

private:
    XML_node_p m_doc;
    std::string m_values;
};

std::string Relative(const ZEV::UString& root, const ZEV::UString& path) {
    return Tooling_Search_ask_relative_path(root, path).str();
}

}  // namespace

void KRUNAV_write_info_from_parameters(
    XML_node_p* root, XML_document_p* /*document*/, const ZEV::UString& path, const ZEV::UString& parentPath,
    const ZEV::UString& descriptiveName, const ZEV::UString& descriptiveNameDisplay, const ZEV::UString& fileName,
    const ZEV::UString& name, const ZEV::UString& className, const ZEV::UString& catalogName,
    const int& toolingLibraryDataType, const int& wizardType, const ZEV::UString& unit, const ZEV::UString& iconName,
    const ZEV::UString& imageFile, const ZEV::UString& krxFile, const ZEV::UString& type, const ZEV::UString& itemId,
    const ZEV::UString& itemName, const ZEV::UString& itemDesc, const ZEV::UString& itemType,
    const ZEV::UString& itemUIDIn, const ZEV::UString& itemRevisionId, const int& fileType, const int& classType,
    const ZEV::UString& cid, const ZEV::UString& classifiedType, const ZEV::UString& classifiedName,
    const ZEV::UString& classifiedPathId, const ZEV::UString& library, const int& level,
    const KRUNAV_index_string_pairs_t& attributeStrings, const KRUNAV_index_int_pairs_t& attributeInts,
    const KRUNAV_index_double_pairs_t& attributeDoubles, const KRUNAV_index_string_pairs_t& expressionStrings,
    const KRUNAV_index_int_pairs_t& expressionInts, const KRUNAV_index_double_pairs_t& expressionDoubles,
    const KRUNAV_index_string_pairs_t& classNameStrings, const KRUNAV_index_int_pairs_t& classNameInts,
    const KRUNAV_index_double_pairs_t& classNameDoubles, const KRUNAV_index_string_pairs_t& classIdStrings,
    const KRUNAV_index_int_pairs_t& classIdInts, const KRUNAV_index_double_pairs_t& classIdDoubles) {
    if (!root || !*root) return;
    IndexSearchService* service = IndexSearchService::GetInstance();
    XML_node_p doc = XML_append_element(*root, "doc");
    DocWriter w(doc);

    const bool classEntry = classType >= 0 && classType != 3;
    const int sortType = classEntry ? 1 : STR_compare_i(type.c_str(), "Folder") == 0 ? 0 : 2;
    const bool managedPath = KRU_index_is_kvmgr_path(path.c_str());
    const ZEV::UString itemUID = managedPath && itemUIDIn.empty() ? ZEV::UString("itemUID") : itemUIDIn;

    // Paths relative to the library directory, and the document id.
    const ZEV::UString libRoot = service->GetRelativePathFromName(library, managedPath);
    std::string own = path.str(), image = imageFile.str(), krx = krxFile.str();
    if (itemId.empty() && fileType != 16) {
        own = Relative(libRoot, path);
        if (fileType != 14) {
            image = imageFile.empty() ? std::string() : Relative(libRoot, imageFile);
            krx = krxFile.empty() ? std::string() : Relative(libRoot, krxFile);
        }
    }
    if (level != 0 && STR_compare_i(library.c_str(), "CADENAS Library") == 0)
        image = Relative(CadenasConfiguration::GetInstance()->GetSavePath(), imageFile);
    const std::string parent = Relative(libRoot, parentPath);
    std::string id = !itemId.empty()                   ? parent + "|" + own
                     : !itemUID.empty() && level != 0 ? own + "|" + itemUID.str()
                                                      : own;
    if (wizardType >= 1) id += "|" + descriptiveName.str() + "|" + unit.str();
    id += "|" + library.str();

    w.Field("id", ForPost(id));
    if (!parent.empty()) w.Field("path", ForPost(parent));
    const std::string key = Tooling_Search_remove_separator(ZEV::UString(sortType == 2 ? parent : own)).str();
    if (!key.empty()) w.Field("pathWithoutSeparator", ForPost(key));
    w.Family("attr", "solrAttr", attributeInts, attributeStrings, attributeDoubles);
    w.Family("exp", "solrExp", expressionInts, expressionStrings, expressionDoubles);
    if (!name.empty()) w.Field("name", ForPost(name.str()));
    if (!descriptiveName.empty()) {
        w.Field("descriptiveName", ForPost(descriptiveName.str()));
        w.Field("descriptiveNameDisplay", ForPost(descriptiveNameDisplay.str()));
    }
    if (!fileName.empty()) w.Field("fileName", ForPost(fileName.str()));
    if (!className.empty()) w.Field("className", ForPost(className.str()));
    if (!catalogName.empty()) w.Field("catalogName", ForPost(catalogName.str()));
    if (classType >= 0) {
        w.Field("classType", Int(classType));
        if (classType <= 2) {
            std::string cname = descriptiveName.str();
            // Classes carry their member count as " [%d]".
            if (classType >= 1)
                if (std::size_t b = cname.rfind('['); b != std::string::npos) cname.resize(b);
            w.Field("cname", ForPost(cname));
        }
        if (!imageFile.empty()) w.Field("imageFile", ForPost(imageFile.str()));
        if (!iconName.empty()) w.Field("iconName", ForPost(iconName.str()));
        if (!cid.empty()) w.Field("cid", cid.str());
        if (!classifiedType.empty()) w.Field("classifiedType", classifiedType.str());
        if (!classifiedName.empty()) w.Field("classifiedName", ForPost(classifiedName.str()));
        if (!classifiedPathId.empty()) w.Field("classifiedPathId", classifiedPathId.str());
        w.Family("aname", "classAttrName", classNameInts, classNameStrings, classNameDoubles);
        w.Family("aid", "classAttrId", classIdInts, classIdStrings, classIdDoubles);
    }
    w.Field("unit", unit.str());
    if (wizardType >= 1) w.Field("wizardType", Int(wizardType));
    if (wizardType >= 1 || (classType < 0 && !image.empty())) w.Field("imageFile", ForPost(image));
    if (wizardType >= 1) w.Field("toolingLibraryDataType", Int(toolingLibraryDataType));
    w.Field("type", type.str());
    if (!itemId.empty()) w.Field("itemId", itemId.str());
    if (!itemUID.empty()) w.Field("itemUID", itemUID.str());
    if (!itemName.empty()) w.Field("itemName", ForPost(itemName.str()));
    if (!itemDesc.empty()) w.Field("itemDesc", ForPost(itemDesc.str()));
    if (!itemType.empty()) w.Field("itemType", ForPost(itemType.str()));
    if (!itemRevisionId.empty()) w.Field("itemRevisionId", itemRevisionId.str());
    w.Field("sortType", Int(sortType));
    w.Field("type_i", Int(fileType));
    if (!krx.empty()) w.Field("krx", ForPost(krx));
    w.Field("in", ForPost(library.str()));
    w.Field("level", Int(level));
    if (service->GetValueBeSearched()) w.Field("reservedtextgeneralone", ForPost(w.Values()));
}

bool KRUNAV_can_values_be_indexed() {
    IndexSearchService* service = IndexSearchService::GetInstance();
    if (service->GetUpdateIndexOption() == 0) return false;
    std::string unique;
    if (CFI_create_unique_filename(&unique) != 0) return false;
    XML_document_p document = XML_create_document("utf-8");
    if (!document) return false;
    XML_node_p root = XML_create_document_element(document, "add");
    service->SetIndexDataCountInXmlFile(0);
    DocWriter w(XML_append_element(root, "doc"));
    w.Field("id", ForPost(unique));
    w.Field("reservedtextgeneralone", ForPost(unique));
    // POSTed in every update mode: the answer is the same for both.
    Tooling_Search_run_post_command_with_node(root);
    IndexSearchQuery query;
    const bool kept = query.DoSearch(ZEV::UString("id:" + unique)) == 1;
    if (kept) service->DeleteIndexFromPathIds({ZEV::UString(unique)});
    XML_release_document(document);
    return kept;
}
