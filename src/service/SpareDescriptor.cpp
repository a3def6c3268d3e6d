/*
 * Holds one descriptor open on /dev/null to be given up when the process runs out, and lifts the
 * soft descriptor limit.
 */
#include "SpareDescriptor.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int OpenSpare() {
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

}  // namespace

SpareDescriptor::SpareDescriptor() : descriptor_(OpenSpare()) {}

SpareDescriptor::~SpareDescriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

void SpareDescriptor::Shed(int listener) {
    // Closed first, because accept4() needs a free descriptor; closing the caller then frees one
    // for reopening the spare.
    if (descriptor_ >= 0) ::close(descriptor_);
    const int caller = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (caller >= 0) ::close(caller);
    descriptor_ = OpenSpare();
}

void RaiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}
