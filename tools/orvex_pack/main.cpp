#include <QStringList>
#include <iostream>

#include "tools/orvex_pack/pack_tool.h"

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    std::ios::sync_with_stdio(false);
    const int rc = orvex::run_pack_tool(args, std::cout, std::cerr);
    // What stays in the buffer is written only now: a failure here (a full
    // disk, a closed pipe) fails the command too.
    if (!std::cout.flush() && rc == 0) {
        std::cerr << "orvex-pack: cannot write the output\n";
        return 1;
    }
    return rc;
}
