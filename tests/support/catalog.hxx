// A small outside parts catalog for tests: two shown vendors and a hidden one, a
// folder of parts and a document, a folder whose listing fails, and a project with
// one variant. Written into a scratch directory of the test's own.
#pragma once
#include "support/images.hxx"
#include "support/files.hxx"

#include <kvhost/reuse/cadenas.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kvtest {

inline std::string CatalogPart() { return R"({"kvhostPart": 1, "units": "mm"})"; }

// The fixture file; `extra` goes into the top-level object (",\"event\": 1").
inline std::filesystem::path WriteCatalog(const std::filesystem::path& dir, const std::string& extra = "") {
    WriteFile(dir / "parts/hex_m6x20.prt", CatalogPart());
    WriteFile(dir / "docs/sheet.pdf", "%PDF-1.4");
    WriteFile(dir / "docs/run.sh", "#!/bin/sh\n");
    WritePicture(dir / "img/screws.png", CFI_TYPE_PNG, {9, 9, 9});
    const std::string json = R"({"libraryDirectory": "lib",
 "vendors": [{"name": "ACME", "path": "ACME", "projects": ["ACME"]},
             {"name": "Bolts Inc", "path": "BOLTS", "downloaded": true, "projects": ["BOLTS"]},
             {"name": "Hidden Co", "path": "HIDDEN", "shown": false, "projects": ["HIDDEN"]}],
 "nodes": {"ACME": [{"kind": 1, "name": "Screws", "virtPath": "ACME/screws", "hasFolderChild": true,
                     "preview": "img/screws.png", "previewUrl": "u/screws.png"},
                    {"kind": 1, "name": "Broken", "virtPath": "ACME/broken"}],
           "ACME/screws": [{"kind": 2, "name": "Hex bolt", "virtPath": "ACME/screws/hex", "previewUrl": "u/hex.png"},
                           {"kind": 1, "name": "Metric", "virtPath": "ACME/screws/metric"},
                           {"kind": 3, "name": "Socket screw", "virtPath": "ACME/screws/socket"},
                           {"kind": 7, "name": "Odd", "virtPath": "ACME/screws/odd"},
                           {"kind": 2, "name": "Datasheet", "virtPath": "ACME/screws/sheet",
                            "document": "docs/sheet.pdf"},
                           {"kind": 2, "name": "Script", "virtPath": "ACME/screws/script", "document": "docs/run.sh"}],
           "ACME/screws/metric": [{"kind": 2, "name": "M8", "virtPath": "ACME/screws/metric/m8"}],
           "BOLTS": [{"kind": 2, "name": "Carriage", "virtPath": "BOLTS/carriage"}],
           "HIDDEN": [{"kind": 2, "name": "Secret", "virtPath": "HIDDEN/secret"}]},
 "errors": {"ACME/broken": "The catalog server does not answer."},
 "projects": [{"path": "ACME/screws/hex", "attributes": ["THREAD", "LENGTH"],
               "variants": [{"text": "M6x20", "part": "parts/hex_m6x20.prt"}]},
              {"path": "ACME/screws/socket", "attributes": [], "variants": []}])" +
                             extra + "}";
    WriteFile(dir / "cat.json", json);
    return dir / "cat.json";
}

// The fixture in use; fails the test when it is refused.
inline void UseCatalog(const std::filesystem::path& dir, const std::string& extra = "") {
    std::string why;
    ASSERT_TRUE(kvhost::cadenas::Use(WriteCatalog(dir, extra).string(), &why)) << why;
}

}  // namespace kvtest
