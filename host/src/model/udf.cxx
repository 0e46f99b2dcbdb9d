#include <kvhost/model/udf.hxx>

#include <kvhost/core/callback.hxx>
#include <kvhost/core/error.hxx>
#include <kvhost/core/settings.hxx>
#include <kvhost/core/user.hxx>
#include <kvhost/files/cfi.hxx>
#include <kvhost/model/assembly.hxx>
#include <kvhost/model/copybuffer.hxx>
#include <kvhost/model/gk.hxx>
#include <kvhost/model/scene.hxx>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

namespace {

namespace sc = kvhost::scene;

struct State {
    kvhost::udf::TemplateBehaviour behaviour;
    std::vector<kvhost::udf::Insert> inserts;
    bool failNext = false;
    std::string databaseFile, libraryDirectory;
    int entered = 0;
};
State& S() {
    static auto* s = new State;
    return *s;
}

// The first feature of the type in the loaded part.
tag_t FeatureOfType(tag_t part, const char* type) {
    if (!kvhost::assembly::Find(part)) return NULL_TAG;
    kvhost::gk::EnsurePartEntities(part);
    for (tag_t t : sc::InPart(part, sc::kFeature))
        if (const sc::Entity* e = sc::Find(t); e && e->data.featureType == type) return t;
    return NULL_TAG;
}

tag_t LoadLibraryPart(const char* file, bool native) {
    if (!file || !*file) return NULL_TAG;
    try {
        return KRU_ask_part_of_filename_new(file, native ? 1 : 0);
    } catch (const std::exception& e) {
        ERROR_lprintf("UDF: %s cannot be loaded: %s\n", file, e.what());
        return NULL_TAG;
    }
}

class TemplateStandIn : public ZEV::Features::IUserDefinedTemplateUtils {
public:
    bool IsTemplateLookupEnabled() override { return S().behaviour.lookup; }
    bool IsUdfCheckSkipped() override { return S().behaviour.skipUdfCheck; }
    bool FindTemplate(const char* file, bool native, tag_t* part, tag_t* templateObject) override {
        if (part) *part = NULL_TAG;
        if (templateObject) *templateObject = NULL_TAG;
        const tag_t p = LoadLibraryPart(file, native);
        if (part) *part = p;
        const tag_t t = FeatureOfType(p, "UDT");
        if (templateObject) *templateObject = t;
        return t != NULL_TAG;
    }
    ZEV::UString AskTemplateName(tag_t templateObject) override { return UserObjectName::Get(templateObject); }
    tag_t AskUdfDefinition(tag_t templateObject) override {
        return S().behaviour.asUdf && sc::Find(templateObject) ? templateObject : NULL_TAG;
    }
    ZEV::UString AskHelpUrl(tag_t definition) override {
        return sc::Find(definition) ? ZEV::UString(S().behaviour.helpUrl) : ZEV::UString();
    }
};

class ModelingStandIn : public ZEV::Modeling::IModelingUtils {
public:
    int InsertUdf(const char* name, const char* file, int, const char* helpUrl) override {
        return Insert(true, name, file, helpUrl);
    }
    int InsertTemplate(const char* name, const char* file, int, const char* helpUrl) override {
        return Insert(false, name, file, helpUrl);
    }

private:
    static int Insert(bool udf, const char* name, const char* file, const char* helpUrl) {
        kvhost::udf::Insert call{udf, name ? name : "", file ? file : "", helpUrl ? helpUrl : "",
                                 kvhost::udf::kInsertFailed};
        const tag_t work = CONTEXT_ask_work_part();
        const bool fail = S().failNext;
        S().failNext = false;
        if (!fail && work != NULL_TAG && !call.name.empty()) {
            UNDO_mark_id_t mark = 0;
            UNDO_KV_set_mark(UNDO_visible, "Insert User Defined Feature", &mark);
            if (kvhost::copybuffer::AddFeature(work, call.name, udf ? "UDF" : "UDT") != NULL_TAG) call.status = 0;
        }
        S().inserts.push_back(call);
        return call.status;
    }
};

TemplateStandIn& Templates() {
    static TemplateStandIn t;
    return t;
}
ModelingStandIn& Modeling() {
    static ModelingStandIn m;
    return m;
}

void CopyField(char* field, std::string_view text) {
    std::memcpy(field, text.data(), text.size());
    field[text.size()] = '\0';
}

std::string Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return std::string(text);
}

}  // namespace

namespace kvhost::udf {
void Install() {
    ZEV::System::LibraryCallbackRegistrant::RegisterInterface(kTemplateLibrary, kTemplateInterfaceType, &Templates());
    ZEV::System::LibraryCallbackRegistrant::RegisterInterface(kModelingLibrary, kModelingInterfaceType, &Modeling());
}
void Uninstall() {
    ZEV::System::LibraryCallbackRegistrant::RegisterInterface(kTemplateLibrary, kTemplateInterfaceType, nullptr);
    ZEV::System::LibraryCallbackRegistrant::RegisterInterface(kModelingLibrary, kModelingInterfaceType, nullptr);
}
void SetTemplateBehaviour(const TemplateBehaviour& behaviour) { S().behaviour = behaviour; }
std::vector<Insert> Inserts() { return S().inserts; }
void FailNextInsert() { S().failNext = true; }
void SetConfig(const std::string& databaseFile, const std::string& libraryDirectory) {
    S().databaseFile = databaseFile;
    S().libraryDirectory = libraryDirectory;
}
int Entered() { return S().entered; }
void Reset() { S() = State{}; }
}  // namespace kvhost::udf

void UDFS_enter_function() { ++S().entered; }

void UDFS_get_config(std::string* databaseFile, std::string* libraryDirectory) {
    if (databaseFile) *databaseFile = S().databaseFile;
    if (libraryDirectory) *libraryDirectory = S().libraryDirectory;
}

bool UDFS_dumpDebugData() { return kvhost::settings::DebugFlag("UDF_debug") != 0; }

int UDFS_findUDFInfoFrmDBFileByPrtName(const char* file, const char* partName, char name[400], char description[400],
                                       char url[400]) {
    char* fields[3] = {name, description, url};
    for (char* f : fields)
        if (f) f[0] = '\0';
    if (!file || !*file || !partName || !name || !description || !url) return 2;
    std::ifstream in(file, std::ios::binary);
    if (!in) return 2;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) return 2;
    if (static_cast<std::size_t>(size) > kvhost::udf::kInfoFileMaxBytes) return 3;
    in.seekg(0);
    std::string line;
    while (std::getline(in, line)) {
        const std::string trimmed = Trimmed(line);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        std::vector<std::string> parts;
        std::size_t from = 0;
        for (;;) {
            const std::size_t at = trimmed.find('|', from);
            parts.push_back(Trimmed(std::string_view(trimmed).substr(from, at == std::string::npos ? std::string::npos
                                                                                                  : at - from)));
            if (at == std::string::npos) break;
            from = at + 1;
        }
        if (parts.empty() || STR_compare_i(parts[0].c_str(), partName) != 0) continue;
        parts.resize(4);
        for (std::size_t i = 1; i < 4; ++i)
            if (parts[i].size() >= kvhost::udf::kInfoFieldSize) return 3;
        for (std::size_t i = 0; i < 3; ++i) CopyField(fields[i], parts[i + 1]);
        return 0;
    }
    return 1;
}

int KRU_get_udf_feat_from_filename(const char* file, bool native, tag_t* part, tag_t* feature) {
    if (part) *part = NULL_TAG;
    if (feature) *feature = NULL_TAG;
    const tag_t p = LoadLibraryPart(file, native);
    if (p == NULL_TAG) return 1;
    if (part) *part = p;
    const tag_t f = FeatureOfType(p, "UDF");
    if (feature) *feature = f;
    return f != NULL_TAG ? 0 : 2;
}

ZEV::UString UserObjectName::Get(tag_t object) {
    const sc::Entity* e = sc::Find(object);
    return e ? ZEV::UString(e->data.name) : ZEV::UString();
}

void CMERR_print_error(int code) {
    const std::string text = ERROR_decode(code);
    ERROR_lprintf("Error %d: %s\n", code, text.c_str());
    kvhost::user::Ask("CMERR_print_error", kvhost::user::Kind::Notice, "Error", text);
}
