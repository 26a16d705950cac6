#include <QStringList>
#include <iostream>

#include "tools/orvex_pack/pack_tool.h"

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    std::ios::sync_with_stdio(false);
    const int rc = orvex::run_pack_tool(args, std::cout, std::cerr);
    std::cout.flush();
    return rc;
}
