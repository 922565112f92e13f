/*
 * Talks to the other side first with a fixed greeting, compared byte by byte, then in frames of a
 * type, a length and a payload. exchangeDescriptions comes after the greetings have matched and
 * agreeToPlay after that, since each takes only the frames of its own stage and fails on others.
 * Reads take exactly the bytes they need, so whatever follows stays in the socket for the next
 * stage or the game.
 */
#include "tools/call/exchange.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "tools/toolkit/playerkeys.h"

namespace {

using Clock = std::chrono::steady_clock;

enum Frame : char { description = 'D', ping = 'P', pong = 'Q', go = 'G', hangUp = 'H' };
constexpr std::size_t frameHeaderBytes = 3;

// Stops at 0 because poll takes a negative timeout as no limit at all.
int msLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool sendAll(int fd, const void* data, std::size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        // MSG_NOSIGNAL turns a closed link into an error return, where a SIGPIPE could end the
        // program. send may take only part of the data, hence the loop.
        const ssize_t sent = send(fd, at, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        at += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// The length is two bytes, high byte first: 300 goes out as 1 and 44. A payload must stay within
// descriptionMaxBytes, or readFrame on the other side gives up the link.
bool sendFrame(int fd, char type, const std::string& payload) {
    std::string frame;
    frame += type;
    frame += static_cast<char>(payload.size() >> 8);
    frame += static_cast<char>(payload.size() & 0xFF);
    frame += payload;
    return sendAll(fd, frame.data(), frame.size());
}

// Waits for fd to be readable; 1 readable, 0 time is up, -1 failed.
int waitReadable(int fd, Clock::time_point deadline) {
    for (;;) {
        pollfd waiting{fd, POLLIN, 0};
        // The time left is worked out again on each pass, so a wait broken by signals still ends
        // at the deadline.
        const int ready = poll(&waiting, 1, msLeft(deadline));
        if (ready < 0 && errno == EINTR) continue;
        return ready < 0 ? -1 : ready;
    }
}

// Exactly size bytes, never more, before the deadline.
enum class Read { done, timedOut, lost };
// A size of 0 is done at once without touching the link, which is how the empty go and hangUp
// frames get through. recv giving 0 means the other side closed, and counts as lost.
Read readExactly(int fd, char* out, std::size_t size, Clock::time_point deadline) {
    while (size > 0) {
        const int ready = waitReadable(fd, deadline);
        if (ready == 0) return Read::timedOut;
        if (ready < 0) return Read::lost;
        const ssize_t got = recv(fd, out, size, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return Read::lost;
        out += got;
        size -= static_cast<std::size_t>(got);
    }
    return Read::done;
}

struct ReadFrame {
    Read status = Read::lost;
    char type = 0;
    std::string payload;
};

ReadFrame readFrame(int fd, Clock::time_point deadline) {
    ReadFrame frame;
    char header[frameHeaderBytes];
    frame.status = readExactly(fd, header, sizeof header, deadline);
    if (frame.status != Read::done) return frame;
    frame.type = header[0];
    // The casts keep a length byte of 128 or more from turning negative where char is signed.
    const std::size_t size = static_cast<unsigned char>(header[1]) << 8 | static_cast<unsigned char>(header[2]);
    if (size > descriptionMaxBytes) {
        frame.status = Read::lost;
        return frame;
    }
    frame.payload.resize(size);
    frame.status = readExactly(fd, frame.payload.data(), size, deadline);
    return frame;
}

}  // namespace

bool sendGreeting(int fd) { return sendAll(fd, callGreeting, sizeof callGreeting); }

// Stops at the first byte that differs. On a difference or a timeout, ours and lost both stay
// false and received holds everything taken so far, the differing byte included, for runCall to
// hand on.
Greeting readGreeting(int fd, int waitMs) {
    Greeting greeting;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    while (greeting.received.size() < sizeof callGreeting) {
        char byte;
        const Read read = readExactly(fd, &byte, 1, deadline);
        if (read == Read::timedOut) return greeting;
        if (read == Read::lost) {
            greeting.lost = true;
            return greeting;
        }
        greeting.received += byte;
        if (static_cast<unsigned char>(byte) != callGreeting[greeting.received.size() - 1]) return greeting;
    }
    greeting.ours = true;
    greeting.received.clear();
    return greeting;
}

Descriptions exchangeDescriptions(int fd, const GameDescription& mine, int waitMs) {
    Descriptions result;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    const Clock::time_point pinged = Clock::now();
    const std::string token = std::to_string(pinged.time_since_epoch().count());
    if (!sendFrame(fd, description, encodeDescription(mine)) || !sendFrame(fd, ping, token)) {
        result.problem = "the link went down";
        return result;
    }
    std::optional<GameDescription> theirs;
    // Both sides send description and ping before any pong, so their ping arrives ahead of the
    // pong awaited here. Leaving the loop therefore means their ping was answered, and none is
    // left over for agreeToPlay, which would take it for a lost link.
    while (!theirs || result.roundTripMs < 0) {
        const ReadFrame frame = readFrame(fd, deadline);
        if (frame.status != Read::done) {
            result.problem = frame.status == Read::timedOut ? "your friend's side did not say its game in time"
                                                            : "the link went down";
            return result;
        }
        if (frame.type == description && !theirs) {
            theirs = decodeDescription(frame.payload);
            if (!theirs) {
                result.problem = "your friend's side said its game in a form this program does not read";
                return result;
            }
        } else if (frame.type == ping) {
            if (!sendFrame(fd, pong, frame.payload)) {
                result.problem = "the link went down";
                return result;
            }
        } else if (frame.type == pong && frame.payload == token && result.roundTripMs < 0) {
            // Cut to whole milliseconds: less than 1 gives 0, which still counts as measured
            // because the loop tests for below 0.
            result.roundTripMs =
                static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pinged).count());
        } else {
            // A second description, a pong with another token and an early go or hangUp all end
            // here.
            result.problem = "your friend's side said something out of turn";
            return result;
        }
    }
    result.theirs = theirs;
    return result;
}

CallEnd agreeToPlay(int fd, const CallReport& report, int input, std::FILE* out) {
    for (const std::string& line : report.lines) std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);

    bool theyAnswered = false, theyPlay = false;
    // Their answer, which may come at any time: true when it came.
    auto takeAnswer = [&](Clock::time_point deadline) -> std::optional<CallEnd> {
        const ReadFrame frame = readFrame(fd, deadline);
        if (frame.status != Read::done || (frame.type != go && frame.type != hangUp)) return CallEnd::lost;
        theyAnswered = true;
        theyPlay = frame.type == go;
        return std::nullopt;
    };
    // A day is 86400000 ms, which still fits the int that msLeft returns.
    const Clock::time_point forever = Clock::now() + std::chrono::hours(24);

    if (report.ask) {
        SingleKeys keys(input);
        for (;;) {
            pollfd waiting[2] = {{input, POLLIN, 0}, {fd, theyAnswered ? short(0) : short(POLLIN), 0}};
            if (poll(waiting, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return CallEnd::lost;
            }
            // Their answer is read while the question stands: a hang-up ends it without a key,
            // while a go is only noted and the key is still awaited.
            if (waiting[1].revents != 0 && !theyAnswered) {
                if (std::optional<CallEnd> failed = takeAnswer(forever)) return *failed;
                if (!theyPlay) return CallEnd::theyHungUp;
            }
            if (waiting[0].revents != 0) {
                const Key key = readKey(input);
                if (key != Key::other) {
                    sendFrame(fd, hangUp, "");
                    return CallEnd::weHungUp;
                }
                break;
            }
        }
    }
    // Sent even when their go is already in, since their side waits for ours before it plays.
    if (!sendFrame(fd, go, "")) return CallEnd::lost;
    if (!theyAnswered) {
        pollfd waiting{fd, POLLIN, 0};
        // Gives an answer already on its way half a second before the waiting line is shown. Any
        // other result of poll goes on to takeAnswer, which does its own waiting and reports a
        // lost link.
        if (poll(&waiting, 1, 500) == 0) {
            std::fprintf(out, "Waiting for your friend's answer...\n");
            std::fflush(out);
        }
        if (std::optional<CallEnd> failed = takeAnswer(forever)) return *failed;
    }
    return theyPlay ? CallEnd::play : CallEnd::theyHungUp;
}

const char* callEndLine(CallEnd end) {
    switch (end) {
    case CallEnd::play: return "";
    case CallEnd::weHungUp: return "You hung up; the game was not started.";
    case CallEnd::theyHungUp: return "Your friend hung up; the game was not started.";
    case CallEnd::lost: return "The link went down before the game; it was not started.";
    }
    return "";
}
