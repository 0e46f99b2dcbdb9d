// User-defined features (UDFs) and user-defined templates of the host: the template
// interface of the user-defined-template library and the modelling interface that
// inserts them, both published by library name and interface type name; the UDF
// service's configuration, debug output and information files; finding the UDF of
// a library part.
//
// In the stand-in's part files a user-defined feature is a feature of type "UDF"
// and a user-defined template one of type "UDT" (host/README.md). The modelling
// stand-in inserts a UDF or template as a new feature of that type named after it
// into the work part, under the undo mark "Insert User Defined Feature"; the
// insert dialog it would open is not shown (the help URL it would offer is
// recorded). Install publishes both stand-ins (the shell does at start).
#pragma once
#include <kvhost/core/om.hxx>
#include <kvhost/core/ustring.hxx>

#include <cstddef>
#include <string>
#include <vector>

namespace ZEV::Features {
// The user-defined-template library's interface (positions as the host numbers them).
class IUserDefinedTemplateUtils {
public:
    virtual ~IUserDefinedTemplateUtils() = default;
    // 1st: the UDF of a part is found through templates (FindTemplate).
    virtual bool IsTemplateLookupEnabled() = 0;
    // 2nd: the UDF check of a template (AskUdfDefinition) is skipped.
    virtual bool IsUdfCheckSkipped() = 0;
    // 3rd: the part of the file (loaded when needed) and its template; false when none.
    virtual bool FindTemplate(const char* file, bool native, tag_t* part, tag_t* templateObject) = 0;
    // 11th: the template's name.
    virtual ZEV::UString AskTemplateName(tag_t templateObject) = 0;
    // 16th: the UDF definition the template is made of; 0 for a plain template.
    virtual tag_t AskUdfDefinition(tag_t templateObject) = 0;
    // 37th: the help URL of a definition (a template or a UDF definition).
    virtual ZEV::UString AskHelpUrl(tag_t definition) = 0;
};
}  // namespace ZEV::Features

namespace ZEV::Modeling {
// The modelling library's insert operations; each answers 0, or 670419 when nothing
// could be inserted.
class IModelingUtils {
public:
    virtual ~IModelingUtils() = default;
    // 9th: insert the user-defined feature of the part file.
    virtual int InsertUdf(const char* name, const char* file, int option, const char* helpUrl) = 0;
    // 10th: insert the user-defined template of the part file.
    virtual int InsertTemplate(const char* name, const char* file, int option, const char* helpUrl) = 0;
};
}  // namespace ZEV::Modeling

namespace kvhost::udf {
inline constexpr const char* kTemplateLibrary = "libudtemplate";
inline constexpr const char* kTemplateInterfaceType = "ZEV::Features::IUserDefinedTemplateUtils";
inline constexpr const char* kModelingLibrary = "libmodeling";
inline constexpr const char* kModelingInterfaceType = "ZEV::Modeling::IModelingUtils";
inline constexpr int kInsertFailed = 670419;
// The fields of one entry of a UDF information file.
inline constexpr std::size_t kInfoFieldSize = 400;
// Information files longer than this are not read.
inline constexpr std::size_t kInfoFileMaxBytes = 1 << 20;

// Publishes (or withdraws) the stand-ins of both interfaces.
void Install();
void Uninstall();

// How the template stand-in answers.
struct TemplateBehaviour {
    bool lookup = false;       // 1st operation
    bool skipUdfCheck = false; // 2nd operation
    bool asUdf = false;        // 16th: a template answers itself as its UDF definition
    std::string helpUrl;       // 37th, for every definition
};
void SetTemplateBehaviour(const TemplateBehaviour& behaviour);

// One insert the modelling stand-in was asked for.
struct Insert {
    bool udf;                  // 9th (true) or 10th operation
    std::string name, file, helpUrl;
    int status;
};
std::vector<Insert> Inserts();
// The next insert answers 670419 and inserts nothing.
void FailNextInsert();

// The UDF service's configuration: its database file and library directory.
void SetConfig(const std::string& databaseFile, const std::string& libraryDirectory);
int Entered();                 // UDFS_enter_function calls
void Reset();
}  // namespace kvhost::udf

// Enters the UDF service (counted).
void UDFS_enter_function();
// The UDF service's database file and library directory (empty when unset).
void UDFS_get_config(std::string* databaseFile, std::string* libraryDirectory);
// Whether the UDF debug output is on (the host debug flag "UDF_debug").
bool UDFS_dumpDebugData();
// Reads the entry of the part (its name without folder and extension, letter case
// ignored) from a UDF information file into three fields of kInfoFieldSize bytes
// (name, description, help URL; each terminated). Answers 0 when found, 1 when the
// file has no entry for the part, 2 when the file cannot be read, 3 when the file
// is longer than kInfoFileMaxBytes or a field of the part's entry does not fit; the
// fields are emptied unless it answers 0. The file format is in host/README.md.
int UDFS_findUDFInfoFrmDBFileByPrtName(const char* file, const char* partName, char name[400],
                                       char description[400], char url[400]);

// The part of a UDF library file (loaded when needed; managed names decoded) and
// its user-defined feature (the first feature of type "UDF"); 0 when found, 1 when
// the part cannot be loaded, 2 when it holds no UDF (*part is still set).
int KRU_get_udf_feat_from_filename(const char* file, bool native, tag_t* part, tag_t* feature);

namespace UserObjectName {
// The name of a model object; empty for a tag that is none.
ZEV::UString Get(tag_t object);
}  // namespace UserObjectName

// Prints a host error: its text goes to the system log and to the user as a notice
// titled "Error".
void CMERR_print_error(int code);
