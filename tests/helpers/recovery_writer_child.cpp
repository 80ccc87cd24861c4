// A writer of recovery copies for a test to kill halfway:
//
//   recovery_writer_child FOLDER PAUSE
//
// writes a first copy of a criteria list whole, then a second one of a
// changed list; at rename number PAUSE of the second (1: the copy's, 2: the
// record's) it prints "paused" and waits there until it is killed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/listfile.h"
#include "files/recovery.h"
#include "model/tree.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    using namespace qv::recovery;
    Store store(argv[1]);
    const int pauseAt = std::atoi(argv[2]);
    const std::string token = "child";

    qv::Tree list;
    list.addChild(list.addRoot("first"), "value");
    Record record;
    record.kind = ListKind::Criteria;
    record.owner = currentOwner();
    record.changedMs = 1;
    if (!store.save(token, record, qv::formatListFile(list))) return 3;
    std::puts("first");
    std::fflush(stdout);

    list.addRoot("second");
    int renames = 0;
    store.beforeRename = [&](const std::string&) {
        if (++renames != pauseAt) return;
        std::puts("paused");
        std::fflush(stdout);
        for (;;) ::pause();
    };
    record.changedMs = 2;
    store.save(token, record, qv::formatListFile(list));
    return 4;  // never reached: the test kills the writer at the pause
}
