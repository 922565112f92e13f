#include "tools/engine/calllink.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "tools/bridge/listener.h"

namespace {

// The one byte said on the link once the game is under way.
constexpr char goodbye = 'B';

}  // namespace

CallLink::~CallLink() {
    if (fd_ < 0) return;
    send(fd_, &goodbye, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    close(fd_);
}

void CallLink::adopt(int fd) {
    fd_ = fd;
    if (fd_ >= 0) failWhenUnanswered(fd_);
}

LinkNews CallLink::take() {
    char bytes[64];
    ssize_t got;
    while ((got = recv(fd_, bytes, sizeof bytes, 0)) < 0 && errno == EINTR) {
    }
    if (got > 0) {
        // Bytes a later version may say are passed over.
        for (ssize_t i = 0; i < got; ++i) {
            if (bytes[i] == goodbye) {
                close(fd_);
                fd_ = -1;
                return LinkNews::friendLeft;
            }
        }
        return LinkNews::none;
    }
    close(fd_);
    fd_ = -1;
    return LinkNews::cut;
}
