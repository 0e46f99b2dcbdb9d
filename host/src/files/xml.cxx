#include <kvhost/files/xml.hxx>
#include <kvhost/core/error.hxx>

#include <pugixml.hpp>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <strings.h>

// Handles are pugixml's own document and node records.
struct XML_document_s {
    pugi::xml_document doc;
};

namespace {

pugi::xml_node Node(XML_node_p p) { return pugi::xml_node(reinterpret_cast<pugi::xml_node_struct*>(p)); }
XML_node_p Handle(pugi::xml_node n) { return reinterpret_cast<XML_node_p>(n.internal_object()); }

bool IsUtf8(const char* encoding) {
    return encoding && (strcasecmp(encoding, "utf-8") == 0 || strcasecmp(encoding, "utf8") == 0);
}

}  // namespace

void XML_initialize() {}

XML_document_p XML_create_document(const char* encoding) {
    if (!IsUtf8(encoding)) {
        ERROR_lprintf("XML_create_document: encoding %s not supported\n", encoding ? encoding : "(null)");
        return nullptr;
    }
    return new XML_document_s;
}

int XML_parse_file(XML_document_p doc, const char* file) {
    if (!doc || !file) return 1;
    // Whitespace between elements stays: it is the file's layout; comments, processing
    // instructions and the document type stay too, so that a save keeps them. The
    // parser reads no outside entity and no DTD: the document type is kept as text. The
    // declaration is parsed so that a malformed one is an error, as it is to the other
    // readers of the file.
    constexpr unsigned kOptions = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments |
                                  pugi::parse_pi | pugi::parse_doctype | pugi::parse_declaration;
    pugi::xml_parse_result r = doc->doc.load_file(file, kOptions, pugi::encoding_utf8);
    if (!r) {
        ERROR_lprintf("XML_parse_file: %s: %s at offset %lld\n", file, r.description(),
                      static_cast<long long>(r.offset));
        doc->doc.reset();
        return 1;
    }
    return 0;
}

std::string XML_write_node_to_string(XML_node_p node) {
    if (!node) return {};
    std::ostringstream body;
    body << "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    Node(node).print(body, "", pugi::format_raw, pugi::encoding_utf8);
    return body.str();
}

int XML_save_file(XML_document_p doc, const char* file, const char* encoding) {
    if (!doc || !file || !IsUtf8(encoding)) return 1;
    // Written beside the file and moved over it, so a failed write leaves the old file.
    // The nodes are printed straight into the file; layout between elements is the
    // document's own text nodes.
    const std::string temp = std::string(file) + ".tmp";
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    bool ok = out != nullptr;
    if (ok) {
        std::setvbuf(out, nullptr, _IOFBF, 1 << 16);
        pugi::xml_writer_file writer(out);
        std::fprintf(out, "<?xml version=\"1.0\" encoding=\"%s\"?>\n", encoding);
        for (pugi::xml_node n = doc->doc.first_child(); n; n = n.next_sibling())
            if (n.type() != pugi::node_declaration) n.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
        std::fputc('\n', out);
        ok = !std::ferror(out);
        ok = std::fclose(out) == 0 && ok;
    }
    std::error_code ec;
    if (ok) std::filesystem::rename(temp, file, ec);
    if (!ok || ec) {
        std::filesystem::remove(temp, ec);
        ERROR_lprintf("XML_save_file: cannot write %s\n", file);
        return 1;
    }
    return 0;
}

void XML_release_document(XML_document_p doc) { delete doc; }

XML_node_p XML_ask_document_element(XML_document_p doc) {
    if (!doc) return nullptr;
    pugi::xml_node e = doc->doc.document_element();
    return e ? Handle(e) : nullptr;
}

XML_node_p XML_create_document_element(XML_document_p doc, const char* name) {
    if (!doc || !name || doc->doc.document_element()) return nullptr;
    return Handle(doc->doc.append_child(name));
}

XML_node_p XML_ask_first_child(XML_node_p node) {
    pugi::xml_node c = Node(node).first_child();
    return c ? Handle(c) : nullptr;
}

XML_node_p XML_ask_next_sibling(XML_node_p node) {
    pugi::xml_node s = Node(node).next_sibling();
    return s ? Handle(s) : nullptr;
}

bool XML_is_element(XML_node_p node) { return Node(node).type() == pugi::node_element; }

XML_node_p XML_ask_first_element(XML_node_p node) {
    for (pugi::xml_node c = Node(node).first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) return Handle(c);
    return nullptr;
}

XML_node_p XML_ask_next_element(XML_node_p node) {
    for (pugi::xml_node c = Node(node).next_sibling(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) return Handle(c);
    return nullptr;
}

const char* XML_ask_element_text(XML_node_p element) {
    for (pugi::xml_node c = Node(element).first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) return c.value();
    return "";
}

bool XML_is_text(XML_node_p node) {
    pugi::xml_node_type t = Node(node).type();
    return t == pugi::node_pcdata || t == pugi::node_cdata;
}

bool XML_is_layout_text(XML_node_p node) {
    if (!node || Node(node).type() != pugi::node_pcdata) return false;
    for (const char* p = Node(node).value(); *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') return false;
    return true;
}

const char* XML_ask_name(XML_node_p node) { return node && XML_is_element(node) ? Node(node).name() : ""; }

const char* XML_ask_text(XML_node_p node) { return node && XML_is_text(node) ? Node(node).value() : ""; }

const char* XML_ask_attribute(XML_node_p element, const char* name) {
    if (!element || !name) return nullptr;
    pugi::xml_attribute a = Node(element).attribute(name);
    return a ? a.value() : nullptr;
}

XML_node_p XML_append_element(XML_node_p parent, const char* name) {
    if (!parent || !name) return nullptr;
    pugi::xml_node n = Node(parent).append_child(name);
    return n ? Handle(n) : nullptr;
}

XML_node_p XML_append_text(XML_node_p parent, const char* text) {
    if (!parent || !text) return nullptr;
    pugi::xml_node n = Node(parent).append_child(pugi::node_pcdata);
    if (!n) return nullptr;
    n.set_value(text);
    return Handle(n);
}

bool XML_set_attribute(XML_node_p element, const char* name, const char* value) {
    if (!element || !name) return false;
    pugi::xml_node e = Node(element);
    pugi::xml_attribute a = e.attribute(name);
    if (!a) a = e.append_attribute(name);
    return a.set_value(value ? value : "");
}

bool XML_remove_child(XML_node_p parent, XML_node_p child) {
    if (!parent || !child || Node(child).parent() != Node(parent)) return false;
    return Node(parent).remove_child(Node(child));
}
