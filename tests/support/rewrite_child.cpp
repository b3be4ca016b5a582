// Rewrites one database file over and over with two alternating lists, so a
// test can kill it at any instant and check what is left on disk.
#include "core/NoteStore.h"
#include "support/StoreFixtures.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int count = std::atoi(argv[2]);
    NoteList lists[2] = {TestSupport::MakeNotes(count), TestSupport::MakeNotes(count)};
    for (const NotePtr& note : lists[1])
        note->Title += QStringLiteral(" (second)");
    for (long round = 0;; ++round) {
        if (!NoteStore::Rewrite(path, lists[round % 2]))
            return 1;
        if (round == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
