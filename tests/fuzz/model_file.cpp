// Fuzz target: the model-file reader of the stand-in host. Any bytes either
// load, with every model's name one that a select can name, and then dump to
// a text that loads back to the same dump, or are
// refused whole with one error line, the models left as they were. A file
// with a NUL byte never loads: the parser would stop reading at it.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "models.h"
#include "session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const std::string default_dump = [] {
        host::ModelStore store;
        store.load_default();
        return store.to_json();
    }();
    host::ModelStore store;
    store.load_default();
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::string error;
    if (!store.load_text(text, "fuzz.json", &error)) {
        FUZZ_CHECK(!error.empty(), "refused without a reason");
        FUZZ_CHECK(error.find('\n') == std::string::npos, "an error of more than one line");
        FUZZ_CHECK(error.rfind("fuzz.json", 0) == 0, "an error that does not name the file");
        FUZZ_CHECK(store.to_json() == default_dump, "a refused file changed the models");
        return 0;
    }
    // JSON holds no NUL byte: a file that has one is not read in part.
    FUZZ_CHECK(text.find('\0') == std::string::npos, "a file with a NUL byte loaded");
    // Every model loaded can be named by a select: its name, as a script's
    // line reads it, is the same name and one step of a component path.
    for (ProMdl handle : store.all()) {
        const std::string &name = store.find(handle)->name;
        const host::ScriptLine line = host::parse_script_line("select " + name, "fuzz", 1);
        FUZZ_CHECK(line.event && line.event->text == name,
                   "a model whose name a select line does not keep: " + name);
        FUZZ_CHECK(name.find_first_of("/#") == std::string::npos,
                   "a model whose name is no step of a component path: " + name);
    }
    const std::string dump = store.to_json();
    host::ModelStore again;
    FUZZ_CHECK(again.load_text(dump, "dump.json", &error), "a dump that does not load: " + error);
    FUZZ_CHECK(again.to_json() == dump, "a dump that does not load back the same");
    return 0;
}
