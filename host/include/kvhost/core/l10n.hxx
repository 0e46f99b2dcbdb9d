// Localisation: texts are looked up by key in the catalogs, else the default text.
#pragma once
#include <kvhost/core/ustring.hxx>

#include <string>
#include <vector>

namespace ZEV::System::L10N {
// The catalog text of key, else defaultText (else the key). Catalogs, first match wins:
// $KVHOST_HOME/l10n/libtessalor.json, then <KVII_BASE_DIR>/l10n/<catalog>.json for
// each registered catalog ("libtessalor" always among them). Each file is a JSON object
// key -> text; a malformed one logs one line and is ignored.
ZEV::UString Localize(const char* sourceFile, const char* key, const char* defaultText, const char* context);
// The same as a plain string that lives for the rest of the process.
const char* LocalizeText(const char* key, const char* defaultText);

// Registers a catalog for as long as it lives (a library keeps one in a static).
class LibraryRegistrant {
public:
    explicit LibraryRegistrant(const char* catalog);
    ~LibraryRegistrant();
    LibraryRegistrant(const LibraryRegistrant&) = delete;
    LibraryRegistrant& operator=(const LibraryRegistrant&) = delete;
private:
    std::string m_catalog;
};
}  // namespace ZEV::System::L10N

namespace kvhost::l10n {
std::vector<std::string> Catalogs();  // registered catalog names, in registration order
void Reset();                         // forget the loaded catalog files (read again when next asked)
}
