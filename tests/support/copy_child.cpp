// Copies one database over another over and over, as Backup and Restore do,
// so a test can kill it at any instant and check what is left on disk.
#include "core/FileCopy.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString destination = QString::fromLocal8Bit(argv[2]);
    const QString scratch = QString::fromLocal8Bit(argv[3]);
    for (long round = 0;; ++round) {
        if (!FileCopy::Copy(source, destination, scratch))
            return 1;
        if (round == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
