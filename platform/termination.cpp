/*
 * Ignores SIGPIPE and carries termination signals to the event loop: the signal handler only
 * writes a byte to a socket pair, and a notifier on the other end drains it before calling the
 * handler.
 */
#include "platform/real.h"

#include <QSocketNotifier>

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace zok {

namespace {

// The writing end of the pipe from the signal handler to the event loop.
int signalPipe = -1;

void onSignal(int)
{
    const char byte = 1;
    // The socket is non-blocking: when its buffer is full the byte is dropped, and the bytes
    // already unread still wake the loop.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe, &byte, 1);
}

} // namespace

void ignoreBrokenPipes()
{
    ::signal(SIGPIPE, SIG_IGN);
}

TerminationSignals::TerminationSignals(std::function<void()> handler)
    : handler_(std::move(handler))
{
    int ends[2];
    // On failure no signal handler is installed, and the signals keep their default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0)
        return;
    signalPipe = ends[0];
    readEnd_ = ends[1];
    auto* notifier = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(readEnd_, bytes, sizeof bytes) > 0) {
        }
        handler_();
    });

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

} // namespace zok
