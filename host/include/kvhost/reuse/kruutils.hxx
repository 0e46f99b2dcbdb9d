// Small services of the reuse-library core: the translation map of descriptive
// names, member file names and the write-access test of library members.
#pragma once
#include <kvhost/core/ustring.hxx>
#include <kvhost/reuse/cadenas.hxx>

#include <string>

// (Re)reads the translation map: $KVHOST_HOME/ReuseLibraryTranslations.json, an
// object of descriptive name -> translated name (strings). A missing file is an
// empty map; a malformed one logs one line and counts as empty.
void KRU_initialize_translation_map();
// True with the translation of the name (the map is read on first use).
bool KRU_get_translated_descriptive_name(const ZEV::UString& name, ZEV::UString* translated);
// The name a translation stands for ("" when the name is no translation of any).
ZEV::UString KRU_get_untranslated_descriptive_name(const ZEV::UString& name);
// Whether custom symbols are kept on the product-data-management server: the test
// switch, else the customer default "KVHOST_SYMBOLS_IN_DORVEX" (off unless set).
bool KRU_is_symbol_in_dorvex();

// The file name of a path without directory and extension ("/lib/a.b.prt" -> "a.b").
ZEV::UString KRU_get_filename_noext(const ZEV::UString& path);

// Whether a library member may be changed (moved, renamed, deleted): for a native
// member its file and the folder holding it must be writable, and so must its
// description file when it has one. A managed member's access is the server's,
// which the stand-in does not model: refused.
bool KRU_is_write_access_permitted(const ZEV::UString& path, const ZEV::UString& descriptionFile, bool native);

// The product-data-management UID of a library folder; empty for a folder the
// server does not know (every folder on this machine, unless a test names one).
ZEV::UString KRU_AskUidOfFolderPath(const ZEV::UString& path);

// The outside parts catalog's configuration (kvhost/reuse/cadenas.hxx).
using ZEV::Tooling::CadenasConfiguration;

// The placeholders of a text: every "<...>" and "{...}" (delimiters included, up
// to the first matching closer; an unclosed opener is no placeholder), in order.
// *vars is an SM_alloc'd array of SM_alloc'd texts the caller frees; 0 always.
int KRU_ask_var_in_str(const char* text, int* count, char*** vars);
// The text with every occurrence of from replaced by to (SM_alloc'd); null for a
// null text; an empty from changes nothing.
char* KRU_replace_substr(const char* text, const char* from, const char* to);

namespace kvhost::kruutils {
std::string TranslationFile();
// Programmatic translations over the file's (tests).
void SetTranslation(const std::string& name, const std::string& translated);
int TranslationMapLoads();   // KRU_initialize_translation_map calls, first-use loads included
void SetFolderUid(const std::string& path, const std::string& uid);
int FolderUidQueries();
void SetSymbolsInDorvex(bool on);
void Reset();
}  // namespace kvhost::kruutils
