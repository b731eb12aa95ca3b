// genmodel: writes a generated model file (bench/generated_model.h says what
// it holds) to standard output.
//
//   genmodel COMPONENTS CSYS
#include <cstdio>
#include <cstdlib>
#include <string>

#include "generated_model.h"

namespace {

// A whole number from 2 (components) or 1 (csys) up to a million.
bool read_count(const char *text, int least, int *out) {
    char *end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < least || value > 1000000) return false;
    *out = int(value);
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    int components = 0, csys = 0;
    if (argc != 3 || !read_count(argv[1], 2, &components) || !read_count(argv[2], 1, &csys)) {
        std::fprintf(stderr,
                     "usage: genmodel COMPONENTS CSYS\n"
                     "  COMPONENTS from 2 and CSYS from 1, each at most 1000000\n");
        return 2;
    }
    host::ModelStore models;
    bench::build_generated_model(models, components, csys);
    std::string text = models.to_json();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
