// The reuse-library core's search-server client: where the server is (a real one
// named in $KVHOST_HOME/search.json, or the stand-in kvsearchd that the host
// starts on first use), the HTTP transport (libcurl), temporary files, frequent
// terms, and the text rewrites of search texts and index paths. The rules of the
// rewrites are listed in host/README.md.
#pragma once
#include <kvhost/core/ustring.hxx>

#include <optional>
#include <string>
#include <vector>

// The base address of the search server ("http://127.0.0.1:PORT/solr/reuse" for the
// stand-in) into url; false and "" when index search is off or no server can be had.
// With start true the stand-in is started when none runs and none is configured.
bool Tooling_Search_maintain_search_server(int mode, ZEV::UString& url, bool start);
// GET url into file. True only when the transfer completed with an HTTP 2xx answer;
// on failure the file is removed and one log line says why. The connect timeout is
// short, so a missing server answers at once.
bool Tooling_Search_download_http_file(const ZEV::UString& url, const ZEV::UString& file, bool binary, int retries,
                                       const std::vector<ZEV::UString>& headers);
// POSTs body as an XML update ("Content-Type: text/xml; charset=utf-8"); true on 2xx.
bool Tooling_Search_post_fields(const ZEV::UString& url, const ZEV::UString& body);
// One folder per process ("kvhost-index-PID" in $TMPDIR, else in /dev/shm, else in
// /tmp), removed at exit; its path holds none of " &#+%".
ZEV::UString Tooling_Search_ask_temporary_directory_for_index();
// The add ("solr_add.xml") or delete ("solr_delete.xml") update document in that folder.
ZEV::UString Tooling_Search_ask_solr_temp_xml_file(bool forDelete);
// At most count most frequent values of fields[0] among the hits of query (null or
// empty: every document), most frequent first; false when the server does not answer.
bool Tooling_Search_get_frequent_terms(const char* query, const char* secondQuery, int count, const char* text,
                                       const std::vector<ZEV::UString>& fields, std::vector<ZEV::UString>& terms);
// Percent-encoding of every byte but A-Z a-z 0-9 - _ . ~ (a blank is %20).
ZEV::UString Tooling_Search_convert_url_string(const ZEV::UString& text);

// Search-text rewrites.
// Renames the field oldName of a search text to newName: "oldName:" at the start of
// a term (after a blank, "(", "!", "+", "-" or at the start).
ZEV::UString Tooling_Search_update_string_by_field_name(const ZEV::UString& text, const char* newName,
                                                        const char* oldName);
// The index's key syntax and the hierarchy names are the index's own field names
// here: both answer the text unchanged.
ZEV::UString Tooling_Search_update_key_string(const ZEV::UString& text);
ZEV::UString Tooling_Search_update_name_to_hierarchy_name(const ZEV::UString& text);
// The index stores names as written: the text unchanged.
ZEV::UString Tooling_Search_replace_string_for_index(const ZEV::UString& text);
// The key form of a relative path: "/" and "\" become "||", a blank "|".
ZEV::UString Tooling_Search_remove_separator(const ZEV::UString& path);
// Joins the words from one that opens a double-quoted phrase to the one that closes
// it (escaped quotes do not count), with one blank between them.
void Tooling_Search_merge_vector_for_quotation(std::vector<ZEV::UString>& words);
// Joins a field term whose value is a range ("f:[a", "TO", "b]") into one word.
void Tooling_Search_merge_vector_for_space_in_attr(std::vector<ZEV::UString>& words);
// True for a bare term: not empty, no field (unescaped ":"), no double quote, not an
// operator (AND, OR, NOT, &&, ||), not starting with a bracket, "+" or "-". A leading
// "!" is looked past.
bool Tooling_Search_is_string_for_all_type(const ZEV::UString& word);

// The titles a search text names, for the columns of a search over every field
// (each list replaced, without repeats, in the order named): the value of an
// "attr:", "exp:", "aname:" or "aid:" term and the name in a typed field
// ("solrAttrString_", "solrAttrInt_", "solrAttrDouble_", the "solrExp",
// "classAttrName" and "classAttrId" families alike) go to the attribute, expression,
// classification-name and classification-id list; a bare word goes to all four when
// the default field is "all", to one when it is "attr", "exp", "aname" or "aid".
void Tooling_Search_get_attribute_expression_titles_for_search(const ZEV::UString& defaultField,
                                                               const ZEV::UString& searchString,
                                                               std::vector<ZEV::UString>& attributeTitles,
                                                               std::vector<ZEV::UString>& expressionTitles,
                                                               std::vector<ZEV::UString>& classNameTitles,
                                                               std::vector<ZEV::UString>& classIdTitles);

// Replaces every occurrence of from in text (an empty from changes nothing).
void KRU_replace_ustring(ZEV::UString& text, const char* from, const char* to);
// The path relative to the library directory, host-allocated (SM_free): "" for the
// directory itself, the rest after directory + separator for a path below it, the path
// unchanged for an empty directory or a path outside it.
char* KRU_ask_relative_path_to_lib_for_index(const char* directory, const char* path);
// The path of a relative index path under the library directory: the directory,
// the separator and the relative path (no "." or ".." resolved). False, with nothing
// made, for an empty directory or relative path and for a relative path that is
// absolute already.
bool KRU_get_path_from_relative_path_for_index(const ZEV::UString& directory, const ZEV::UString& relative,
                                               ZEV::UString* path);
// The path ids of the classification classes above a classification entry (class
// type, id, name), the top class first, nearest class last: for a class id the
// classes above it; for an object (class type 3) whose id is no class, the class of
// the first object of that identifier and the classes above it. False and none
// without a classification service or classes above.
bool Tooling_search_get_classification_parent_path_id(int classType, const ZEV::UString& id,
                                                      const ZEV::UString& name, std::vector<ZEV::UString>* parents);
// Whether a path names an object of the product-data-management server (a managed
// name, starting with "@").
bool KRU_index_is_kvmgr_path(const char* path);

namespace kvhost::search {

// $KVHOST_HOME/search.json.
std::string ConfigFile();
// A programmatic address over $KVHOST_SEARCH_SERVER's, which is over the file's: a
// URL, "off", or nullopt for the next.
void SetServerAddress(std::optional<std::string> address);

// The stand-in server's switches.
struct StandInOptions {
    std::string indexDir;      // empty: $KVHOST_HOME/search-index
    bool post = true;          // updates by POST accepted
    std::string streamRoot;    // empty: remote streaming off; else stream.file only below it
    bool valueField = true;    // the index keeps "reservedtextgeneralone"
    std::string requestLog;    // empty: none; else one line per request
};

// One kvsearchd process: started on 127.0.0.1 on a free port, ended (and waited
// for) by Stop or the destructor; it also ends when this process ends.
class StandInServer {
public:
    StandInServer() = default;
    ~StandInServer() { Stop(); }
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    // False, with one log line, when the program is missing, does not start or the
    // index is locked by another server.
    bool Start(const StandInOptions& options);
    void Stop();
    bool Running() const { return m_pid > 0; }
    int Port() const { return m_port; }
    int Pid() const { return m_pid; }
    std::string BaseUrl() const;

private:
    int m_pid = -1;
    int m_port = 0;
    int m_lifeline = -1;   // write end of the server's standard input
};

// The stand-in the host started on first use (null when none); StopStandIn ends it.
StandInServer* StartedStandIn();
void StopStandIn();
// The program the host starts: $KVHOST_SEARCHD, else kvsearchd in the "bin" folder
// beside the folder of libkvhost.
std::string StandInProgram();

// The next update POSTed whose root element has that name ("add", "delete") is
// refused as a server refuses it, before it is sent (tests).
void RefuseNextUpdate(const std::string& rootName);

// The verdict on the answer to an update (a POST, or a GET with stream.file):
// taken only for an HTTP 2xx answer that is a response whose header status is 0.
// Otherwise false, with why ("HTTP 500", "empty answer", "not XML", "status 1", ...).
bool ReadUpdateReply(long httpStatus, const std::string& body, std::string* why);

// Drops the programmatic address and the cached configuration; a started stand-in
// keeps running (tests of one program share it).
void Reset();

}  // namespace kvhost::search
