#pragma once

#include "core/Result.h"

#include <QString>

#include <functional>

class WorkProgress;

// A file descriptor, closed when this goes.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    const int fd;
};

// The bytes copied so far out of all that is to be copied.
struct ByteCount {
    WorkProgress* progress = nullptr;
    qint64 total = 0;
    qint64 done = 0;
};

// What a failed write to the copy means, from the system's error number.
using WriteFailure = std::function<Failure(int error)>;

// Copies all of the file at `from` to `out`, counting the bytes into count
// and stopping once its progress is cancelled.
Result<void> CopyBytes(const QString& from, int out, ByteCount& count, const WriteFailure& writeFailure);

// The size of the file at path; 0 when there is none.
qint64 FileSize(const QString& path);
