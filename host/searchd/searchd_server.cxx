/*
 * Answers Solr-style HTTP requests under one core path, turning query parameters into calls on the
 * index and its results into XML. Requests arrive either through the routes set up on an httplib
 * server or through a direct dispatcher; both run the same handlers inside one wrapper that maps
 * exceptions to status codes and then logs. Handlers throw BadRequest for a 400 and write other
 * refusals, such as 403, themselves. Selects build their XML from the returned result, while
 * updates pass a whole document, from the body or from a file under the streaming folder, to the
 * index.
 */
#include "searchd_server.hxx"

#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace kvsearchd {

namespace {

constexpr const char* kCore = "/solr/reuse";
// 64 MiB, or 67,108,864 bytes. It bounds POST bodies through httplib and streamed files through a
// separate check in GetUpdate, so both ways in share one limit.
constexpr std::size_t kMaxPayload = 64u << 20;
// Upper bound for whatever IntParam parses, so it caps start and the facet numbers as well as
// rows.
constexpr int kMaxRows = 1000000;

// The declaration is written by hand and suppressed in save(), otherwise it could appear twice.
// Raw format adds no indentation between elements.
std::string XmlText(const pugi::xml_document& doc) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

// The returned node is a pugixml handle into the caller's document, valid only while that document
// lives. QTime is a constant 0, not a measurement.
pugi::xml_node Header(pugi::xml_node response, int status) {
    pugi::xml_node header = response.append_child("lst");
    header.append_attribute("name") = "responseHeader";
    pugi::xml_node s = header.append_child("int");
    s.append_attribute("name") = "status";
    s.text() = status;
    pugi::xml_node t = header.append_child("int");
    t.append_attribute("name") = "QTime";
    t.text() = 0;
    return header;
}

// The header status is 0 for success and otherwise repeats the HTTP status: a 400 gives status 400
// plus an error block with msg and code 400. The message is ignored for 200.
void Answer(httplib::Response& res, int status, const std::string& message = {}) {
    pugi::xml_document doc;
    pugi::xml_node response = doc.append_child("response");
    Header(response, status == 200 ? 0 : status);
    if (status != 200) {
        pugi::xml_node error = response.append_child("lst");
        error.append_attribute("name") = "error";
        pugi::xml_node msg = error.append_child("str");
        msg.append_attribute("name") = "msg";
        msg.text() = message.c_str();
        pugi::xml_node code = error.append_child("int");
        code.append_attribute("name") = "code";
        code.text() = status;
    }
    res.status = status;
    res.set_content(XmlText(doc), "application/xml; charset=UTF-8");
}

// An absent parameter yields dflt, but a present one must be a whole number from -1 to kMaxRows.
// "rows=" and "12x" are refused, the latter because end stops at the x. Numbers too big for long
// are clamped by strtol and then fail the range test.
int IntParam(const httplib::Request& req, const char* name, int dflt) {
    if (!req.has_param(name)) return dflt;
    const std::string v = req.get_param_value(name);
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end || n < -1 || n > kMaxRows) throw kvsearchd::BadRequest(std::string("bad value for ") + name);
    return static_cast<int>(n);
}

// Only the exact text "true" commits; "1" or "TRUE" count as no commit.
bool Commit(const httplib::Request& q) { return q.has_param("commit") && q.get_param_value("commit") == "true"; }

}  // namespace

// Routes by hand the same paths and methods that Install registers, so a route added to one must
// be added to the other. The 404 branch logs itself because it does not pass through Guard.
void Server::Handle(const httplib::Request& q, httplib::Response& r) {
    const std::string core(kCore);
    if (q.path == core + "/select" && q.method == "GET") {
        Guard(q, r, [&] { Select(q, r); });
    } else if ((q.path == core + "/update" || q.path == core + "/update/") && q.method == "POST") {
        Guard(q, r, [&] { PostUpdate(q, r); });
    } else if ((q.path == core + "/update" || q.path == core + "/update/") && q.method == "GET") {
        Guard(q, r, [&] { GetUpdate(q, r); });
    } else {
        Answer(r, 404, "not found");
        Log(q, r.status);
    }
}

// The lambdas capture this, so this object must outlive the serving of requests by svr.
void Server::Install(httplib::Server& svr) {
    svr.set_payload_max_length(kMaxPayload);
    svr.set_read_timeout(10, 0);
    svr.set_write_timeout(10, 0);
    // An idle kept-alive connection occupies a worker thread, so it is dropped after one second.
    svr.set_keep_alive_timeout(1);
    svr.set_tcp_nodelay(true);   // answers go out whole at once, not after a delayed ACK
    svr.Get(std::string(kCore) + "/select", [this](const httplib::Request& q, httplib::Response& r) {
        Guard(q, r, [&] { Select(q, r); });
    });
    // httplib matches the whole path, so the form with a trailing slash needs its own route.
    for (const char* path : {"/update", "/update/"}) {
        svr.Post(std::string(kCore) + path, [this](const httplib::Request& q, httplib::Response& r) {
            Guard(q, r, [&] { PostUpdate(q, r); });
        });
        svr.Get(std::string(kCore) + path, [this](const httplib::Request& q, httplib::Response& r) {
            Guard(q, r, [&] { GetUpdate(q, r); });
        });
    }
    // Requests no route answered (a route's own refusals carry their body).
    svr.set_error_handler([this](const httplib::Request& q, httplib::Response& r) {
        // Guard has already logged such an answer; going on would replace its message and log the
        // request twice.
        if (!r.body.empty()) return;
        // The status set by httplib is kept: a body over the payload limit stays 413, with the
        // message "refused".
        Answer(r, r.status, r.status == 404 ? "not found" : "refused");
        Log(q, r.status);
    });
}

// Runs a handler and logs once, after the status is final, whether it returned or threw.
// BadRequest derives from std::exception, so its catch must stay first or refusals would become
// 500. The template is defined here, so only code in this source file can instantiate it.
template <class F>
void Server::Guard(const httplib::Request& q, httplib::Response& r, F f) {
    try {
        f();
    } catch (const kvsearchd::BadRequest& e) {
        Answer(r, 400, e.what());
    } catch (const std::exception& e) {
        Answer(r, 500, e.what());
    } catch (...) {
        // The index library's own errors are no std::exception.
        Answer(r, 500, "internal error of the index");
    }
    Log(q, r.status);
}

void Server::Log(const httplib::Request& q, int status) {
    if (m_options.requestLog.empty()) return;
    // Requests can run on several threads; the lock keeps their lines from mixing. The file is
    // reopened in append mode for each line, and a failed open loses the line without failing the
    // request.
    std::lock_guard<std::mutex> lock(m_logMutex);
    std::ofstream log(m_options.requestLog, std::ios::app);
    log << q.method << ' ' << q.target << ' ' << status << '\n';
}

// Parameters are checked before the index is asked, so a bad one costs no search. Those left out
// keep the defaults of SelectRequest.
void Server::Select(const httplib::Request& q, httplib::Response& r) {
    kvsearchd::SelectRequest s;
    if (q.has_param("wt") && q.get_param_value("wt") != "xml")
        throw kvsearchd::BadRequest("only wt=xml is answered");
    if (q.has_param("q")) s.q = q.get_param_value("q");
    if (q.has_param("df")) s.defaultField = q.get_param_value("df");
    if (q.has_param("q.op")) {
        const std::string op = q.get_param_value("q.op");
        if (op != "AND" && op != "OR") throw kvsearchd::BadRequest("q.op must be AND or OR");
        s.andOperator = op == "AND";
    }
    if (q.has_param("sort")) s.sort = q.get_param_value("sort");
    s.start = IntParam(q, "start", 0);
    s.rows = IntParam(q, "rows", 10);
    // IntParam lets -1 through, which facet.limit may use, so start and rows need this check of
    // their own.
    if (s.start < 0 || s.rows < 0) throw kvsearchd::BadRequest("start and rows must not be negative");
    if (q.has_param("facet") && q.get_param_value("facet") == "true" && q.has_param("facet.field")) {
        // get_param_value returns just the first value, so a second facet.field would otherwise be
        // dropped silently.
        if (q.get_param_value_count("facet.field") > 1)
            throw kvsearchd::BadRequest("one facet.field is counted");
        s.facetField = q.get_param_value("facet.field");
        s.facetLimit = IntParam(q, "facet.limit", 100);
        s.facetMinCount = IntParam(q, "facet.mincount", 0);
    }
    kvsearchd::SelectResult result = m_index.Select(s);

    pugi::xml_document doc;
    pugi::xml_node response = doc.append_child("response");
    Header(response, 0);
    pugi::xml_node res = response.append_child("result");
    res.append_attribute("name") = "response";
    res.append_attribute("numFound") = result.numFound;
    res.append_attribute("start") = s.start;
    const kvsearchd::Schema& schema = m_index.GetSchema();
    for (const kvsearchd::StoredDoc& d : result.docs) {
        pugi::xml_node docNode = res.append_child("doc");
        // One map per document, from a multi-valued field to its arr element. Values (a,1), (b,x),
        // (a,2) with a multi-valued give arr a holding 1 and 2, then b, even though the values of
        // a were not adjacent.
        std::map<std::string, pugi::xml_node> arrays;
        for (const auto& [name, value] : d) {
            auto def = schema.Lookup(name);
            const char* tag = !def ? "str"
                              : def->type == kvsearchd::FieldType::Int    ? "int"
                              : def->type == kvsearchd::FieldType::Double ? "double"
                                                                          : "str";
            pugi::xml_node parent = docNode;
            if (def && def->multiValued) {
                pugi::xml_node& arr = arrays[name];
                // operator[] creates a null handle for a new name, which marks the first value of
                // the field. Since arr is a reference, the assignment below is kept in the map.
                if (!arr) {
                    arr = docNode.append_child("arr");
                    arr.append_attribute("name") = name.c_str();
                }
                parent = arr;
            }
            pugi::xml_node v = parent.append_child(tag);
            // Inside an arr the name sits on the array, so only a direct child of doc carries its
            // own.
            if (parent == docNode) v.append_attribute("name") = name.c_str();
            v.text() = value.c_str();
        }
    }
    if (!s.facetField.empty()) {
        pugi::xml_node counts = response.append_child("lst");
        counts.append_attribute("name") = "facet_counts";
        counts.append_child("lst").append_attribute("name") = "facet_queries";
        pugi::xml_node fields = counts.append_child("lst");
        fields.append_attribute("name") = "facet_fields";
        pugi::xml_node field = fields.append_child("lst");
        field.append_attribute("name") = s.facetField.c_str();
        for (const auto& [term, n] : result.facets) {
            pugi::xml_node c = field.append_child("int");
            c.append_attribute("name") = term.c_str();
            c.text() = n;
        }
    }
    r.status = 200;
    r.set_content(XmlText(doc), "application/xml; charset=UTF-8");
}

void Server::PostUpdate(const httplib::Request& q, httplib::Response& r) {
    if (!m_options.post) {
        // Answered directly, since throwing BadRequest would make Guard turn the 403 into a 400.
        Answer(r, 403, "updates by POST are not accepted by this server");
        return;
    }
    if (q.has_param("stream.file")) throw kvsearchd::BadRequest("Remote Streaming is disabled.");
    m_index.Update(q.body, Commit(q));
    Answer(r, 200);
}

void Server::GetUpdate(const httplib::Request& q, httplib::Response& r) {
    if (!q.has_param("stream.file")) {
        // Without a file there is no document to apply; the call carries just the commit flag.
        m_index.Update("", Commit(q));
        Answer(r, 200);
        return;
    }
    if (m_options.streamRoot.empty()) throw kvsearchd::BadRequest("Remote Streaming is disabled.");
    namespace fs = std::filesystem;
    std::error_code ec;
    // Resolves ".." and symbolic links before the comparison. The weak form accepts a path that
    // does not exist, so a missing file inside the folder gets as far as the open below and is
    // answered 400, not 403.
    const fs::path file = fs::weakly_canonical(q.get_param_value("stream.file"), ec);
    const fs::path root = fs::weakly_canonical(m_options.streamRoot, ec);
    const std::string f = file.string(), rt = root.string() + "/";
    if (ec || f.rfind(rt, 0) != 0) {
        Answer(r, 403, "stream.file outside the streaming folder");
        return;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) throw kvsearchd::BadRequest("cannot read stream.file " + f);
    std::ostringstream body;
    body << in.rdbuf();
    // httplib's payload limit covers request bodies only, so the file's size is compared here,
    // before the index sees the text.
    if (body.str().size() > kMaxPayload) throw kvsearchd::BadRequest("stream.file too large");
    m_index.Update(body.str(), Commit(q));
    Answer(r, 200);
}

}  // namespace kvsearchd
