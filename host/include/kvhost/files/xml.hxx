// The host's XML function table: documents read from and written to files,
// walked and edited element by element. Text between elements (layout) is
// kept as text nodes, and comments, processing instructions and the document
// type are kept too, so a file read and saved again keeps its form. No outside
// entity or DTD is ever read.
#pragma once
#include <string>

struct XML_document_s;   // one document
struct XML_node_s;       // an element or text node of a document

typedef XML_document_s* XML_document_p;
typedef XML_node_s* XML_node_p;

// Makes the XML support ready; a repeat does nothing.
void XML_initialize();

// A new empty document for the encoding ("utf-8"; anything else is refused: null).
XML_document_p XML_create_document(const char* encoding);
// Replaces the document's contents by the parsed file; 0 on success, else non-zero
// with one log line naming the file and the parser's complaint.
int XML_parse_file(XML_document_p doc, const char* file);
// Writes the document with the declared encoding ("UTF-8"); 0 on success.
int XML_save_file(XML_document_p doc, const char* file, const char* encoding);
// An element as a serialiser writes it: the declaration
// <?xml version="1.0" encoding="utf-8"?>, then the element without added layout
// ("" for null).
std::string XML_write_node_to_string(XML_node_p node);
// Frees the document; its nodes are gone with it. Null does nothing.
void XML_release_document(XML_document_p doc);

// The document element, null when there is none.
XML_node_p XML_ask_document_element(XML_document_p doc);
// Makes the document element; null when the document already has one.
XML_node_p XML_create_document_element(XML_document_p doc, const char* name);

// Walking: null past the last one.
XML_node_p XML_ask_first_child(XML_node_p node);
XML_node_p XML_ask_next_sibling(XML_node_p node);
bool XML_is_element(XML_node_p node);
// The first child element and the next sibling element, text between them skipped;
// null when there is none.
XML_node_p XML_ask_first_element(XML_node_p node);
XML_node_p XML_ask_next_element(XML_node_p node);
// The text of an element's first text child ("" when it has none, or for null).
const char* XML_ask_element_text(XML_node_p element);
bool XML_is_text(XML_node_p node);
// A text node of white space only (the layout between elements).
bool XML_is_layout_text(XML_node_p node);
// An element's name ("" for a text node or null).
const char* XML_ask_name(XML_node_p node);
// A text node's text ("" for an element or null).
const char* XML_ask_text(XML_node_p node);
// The attribute's value, null when the element has no such attribute.
const char* XML_ask_attribute(XML_node_p element, const char* name);

// Editing: each answers the new node, null on a null parent or name.
XML_node_p XML_append_element(XML_node_p parent, const char* name);
XML_node_p XML_append_text(XML_node_p parent, const char* text);
bool XML_set_attribute(XML_node_p element, const char* name, const char* value);
// Removes a child with its subtree; false when it is not a child of parent.
bool XML_remove_child(XML_node_p parent, XML_node_p child);
