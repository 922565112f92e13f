// The call's connection, kept open while the engines play. Each side's
// program says goodbye on it when its game ends; a connection that ends
// without one (the program killed, the link gone or no longer answering)
// was cut during the game. Engines go on alone when their peer goes, and
// say so only in their own output: this is how the player is told.
#pragma once

enum class LinkNews { none, friendLeft, cut };

class CallLink {
public:
    CallLink() = default;
    ~CallLink();
    CallLink(const CallLink&) = delete;
    CallLink& operator=(const CallLink&) = delete;

    // Keeps the connection of a call that was made and agreed (-1: none).
    void adopt(int fd);
    // What to wait on for news; -1 when there is none to wait for.
    int fd() const { return fd_; }
    // Reads what came, once fd() can be read: the other side's goodbye, or
    // its end. The link is not waited on after either.
    LinkNews take();

private:
    int fd_ = -1;
};
