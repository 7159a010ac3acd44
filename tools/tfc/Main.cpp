// tfc <source dir> <output dir>: compiles every <language>/<folder>/<Document>.txt below the
// source dir into the tf message files, the project file and the revision text.
#include <cstdio>

#include "tools/tfc/TfCompiler.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tfc <source dir> <output dir>\n");
        return 2;
    }
    tools::TfCompiler compiler;
    const platform::Status status = compiler.CompileTree(argv[1], argv[2]);
    if (!status) {
        // Written whole: an error may quote a source byte that ends a C string.
        std::fwrite(status.error().data(), 1, status.error().size(), stderr);
        return 1;
    }
    return 0;
}
