// What the fuzz targets share: a scratch folder of the process with the host's
// settings folder in it, file helpers, a copy of the sample library, the host shell
// run in process, and a check that stops the run with a report libFuzzer keeps.
#pragma once
#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace fuzzsup {

// Once per process: the scratch folder ($TMPDIR/tess-fuzz-XXXXXX, removed at exit)
// with KVHOST_HOME inside it, the object-model schemas registered, the shell's
// and the system's standard output silenced. The support's LLVMFuzzerInitialize
// calls it for every target.
void Init();
const std::string& Scratch();
// A fresh start of host and system for one input: an empty settings folder, an
// empty system log, the sample library as it was.
void Reset();

std::string ReadFile(const std::string& file);   // "" when it cannot be read
void WriteFile(const std::string& file, std::string_view bytes);
bool Exists(const std::string& file);

// An XML document as its readers take it, printed without layout (the declaration and
// the whitespace in texts go) and without every node that
// drop answers true for, asked children first; "(not XML)" when it does not parse.
std::string XmlOutline(const std::string& bytes, const std::function<bool(pugi::xml_node)>& drop);

// The sample library and the parts its shortcut reaches, copied into the scratch
// folder on first use; answers the library folder. Restored when a run changed it.
std::string SampleLibrary();

// Runs shell commands, one a line, as `kvhost --script` does; false when one failed.
bool Shell(const std::string& script);

// Stops the run: the reader broke a promise. libFuzzer saves the input that did it;
// the replay form prints "failed FILE: WHAT" and exits 1.
[[noreturn]] void Fail(const char* what, const std::string& detail = {});
// The replay form names the input it runs (Fail reports it).
void SetReplayInput(const std::string& file);

}  // namespace fuzzsup

#define FUZZ_CHECK(cond, detail)                                    \
    do {                                                            \
        if (!(cond)) ::fuzzsup::Fail(#cond, (detail));              \
    } while (0)
