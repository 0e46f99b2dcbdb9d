// The host's upkeep of the index search server: where it is. No server runs on
// this machine; the address is what the settings name (kvhost::searchserver).
#pragma once
#include <kvhost/core/ustring.hxx>

#include <string>

// Operation 0 writes the server's base URL into text (empty when none is set)
// and answers 0; other operations are not kept and answer 1.
int Tooling_Search_maintain_search_server(int operation, ZEV::UString& text, bool quiet);

namespace kvhost::searchserver {
// The base URL operation 0 answers; at start the environment's KVHOST_SEARCH_SERVER.
void SetBaseUrl(const std::string& url);
void Reset();
}  // namespace kvhost::searchserver
